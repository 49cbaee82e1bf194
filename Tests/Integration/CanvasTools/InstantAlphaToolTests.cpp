// The instant alpha tool from the Format menu, on a picture of a red square on blue,
// driven as the user drives it: a drag from the blue makes the blue transparent and is
// stored as the element's edited picture in one undo step; Return or a press off the
// picture ends the tool; the command needs a selected image.
#include <QImage>
#include <gtest/gtest.h>

#include "Integration/CanvasTools/ComicToolFixture.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKInstantAlphaTool.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHandle.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Dozoruzidov/ZVImageFilterKit/Processors/ZVInstantAlphaProcessor.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Support/ImageFixtures.h"

namespace vg {
namespace {

class InstantAlphaToolTest : public test::ComicToolFixture {
 protected:
  void SetUp() override {
    ComicToolFixture::SetUp();
    // 200 x 150 pixels: blue, with a red square in the middle and a green corner at the
    // bottom left (which tells the picture's way up).
    QImage picture(200, 150, QImage::Format_RGB32);
    picture.fill(qRgb(20, 40, 200));
    for (int y = 50; y < 100; ++y)
      for (int x = 75; x < 125; ++x) picture.setPixel(x, y, qRgb(220, 20, 20));
    for (int y = 130; y < 150; ++y)
      for (int x = 0; x < 20; ++x) picture.setPixel(x, y, qRgb(20, 200, 40));
    const QString path = m_folder.file(QStringLiteral("Square.png"));
    ASSERT_TRUE(test::writeBytes(path, test::encodeQImage(picture, "png")));
    Ref<ImageHandle> handle = comic()->imageManager()->trackImageAtLocation(path);
    m_image = controller()->addImageHandleAtPointResizeImageToFit(handle.get(), {300, 300}, false);
    ASSERT_TRUE(m_image);
    settle();
    undo()->removeAllActions();
  }
  MenuItem* instantAlphaItem() const {
    return Menu::mainMenu()->itemWithTitle(QStringLiteral("Format"))->submenu()->itemWithTitle(QStringLiteral("Instant Alpha"));
  }
  ZCKInstantAlphaAppKitTool* start() {
    MenuItem* item = instantAlphaItem();
    EXPECT_NE(item, nullptr);
    if (!item || !item->performAction()) return nullptr;
    return dynamic_cast<ZCKInstantAlphaAppKitTool*>(controller()->activeTool());
  }
  // The alpha of the element's edited picture at a pixel.
  int alphaAt(int x, int y) const {
    ImageHandle* edited = m_image->editedImageHandle();
    Ref<ZVImage> picture = edited ? edited->image() : nullptr;
    if (!picture || !picture->CGImage()) return -1;
    return qAlpha(picture->CGImage()->image().convertToFormat(QImage::Format_ARGB32).pixel(x, y));
  }
  // A page point of the picture's pixel (the element is the picture's size, unrotated).
  Point at(double x, double y) const { return {m_image->frame().origin.x + x, m_image->frame().origin.y + y}; }

  Ref<Image> m_image;
};

TEST_F(InstantAlphaToolTest, ADragFromTheBackgroundClearsItAndIsStoredInOneUndoStep) {
  ZCKInstantAlphaAppKitTool* tool = start();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->image(), m_image.get());
  EXPECT_EQ(tool->imageSize(), (Size{200, 150}));
  ASSERT_NE(tool->infoWindow(), nullptr);
  expectPaletteHelpWhole(tool->infoWindow(), QStringLiteral("Press Return when done."), QStringLiteral("instant-alpha-palette.png"));
  // 150 points of drag: a tolerance of 0.5, which takes the blue and leaves the red.
  drag({at(10, 10), at(60, 10), at(160, 10)});
  ASSERT_NE(m_image->editedImageHandle(), nullptr);
  EXPECT_EQ(alphaAt(10, 10), 0);
  EXPECT_EQ(alphaAt(190, 140), 0);
  EXPECT_EQ(alphaAt(100, 75), 255);
  EXPECT_FALSE(tool->processing());
  EXPECT_EQ(undo()->undoCount(), 1u);
  undo()->undo();
  EXPECT_EQ(m_image->editedImageHandle(), nullptr);
  undo()->redo();
  ASSERT_NE(m_image->editedImageHandle(), nullptr);
  // A second drag, from the red, goes on from the first: nothing is left.
  ImageHandle* first = m_image->editedImageHandle();
  drag({at(100, 75), at(100, 90)});
  ASSERT_NE(m_image->editedImageHandle(), first);
  EXPECT_EQ(alphaAt(100, 75), 0);
  EXPECT_EQ(alphaAt(10, 10), 0);
  // Return ends the tool, and the palette goes.
  Ref<Event> enter = Event::keyEvent(EventType::KeyDown, 0, window(), QStringLiteral("\r"), QStringLiteral("\r"), false, 36);
  window()->sendEvent(*enter);
  EXPECT_EQ(controller()->activeTool(), controller()->selectionTool());
}

// Escape, mid-stroke or after one, ends the tool: the red preview is dropped with what it
// had not yet stored, and the palette goes.
TEST_F(InstantAlphaToolTest, EscapeEndsTheToolDroppingThePreviewAndThePalette) {
  for (bool midStroke : {true, false}) {
    SCOPED_TRACE(midStroke ? "mid-stroke" : "between strokes");
    ZCKInstantAlphaAppKitTool* tool = start();
    ASSERT_NE(tool, nullptr);
    Ref<ZCKInstantAlphaAppKitTool> hold(tool);
    Ref<Window> palette(tool->infoWindow());
    ASSERT_TRUE(palette && palette->isVisible());
    if (midStroke) {
      ASSERT_TRUE(tool->hit(controller()->convertPointFromPage(at(10, 10), page())));
      tool->drag(controller()->convertPointFromPage(at(70, 10), page()));
      ASSERT_TRUE(tool->processing());
    }
    Ref<Event> escape = Event::keyEvent(EventType::KeyDown, 0, window(), QString(QChar(27)), QString(QChar(27)), false, 9);
    window()->sendEvent(*escape);
    EXPECT_EQ(controller()->activeTool(), controller()->selectionTool());
    EXPECT_FALSE(tool->processing());
    EXPECT_EQ(m_image->editedImageHandle(), nullptr);
    EXPECT_FALSE(palette->isVisible());
    EXPECT_EQ(undo()->undoCount(), 0u);
  }
}

TEST_F(InstantAlphaToolTest, APressOffThePictureEndsTheToolAndAPressWithoutDragChangesNothing) {
  ZCKInstantAlphaAppKitTool* tool = start();
  ASSERT_NE(tool, nullptr);
  click(at(10, 10));
  EXPECT_EQ(m_image->editedImageHandle(), nullptr);
  EXPECT_EQ(controller()->activeTool(), tool);
  // Other keys do nothing.
  Ref<Event> key = Event::keyEvent(EventType::KeyDown, 0, window(), QStringLiteral("x"), QStringLiteral("x"), false, 7);
  window()->sendEvent(*key);
  EXPECT_EQ(controller()->activeTool(), tool);
  click(at(-40, 10));
  EXPECT_EQ(controller()->activeTool(), controller()->selectionTool());
  EXPECT_EQ(m_image->editedImageHandle(), nullptr);
  EXPECT_EQ(undo()->undoCount(), 0u);
}

TEST_F(InstantAlphaToolTest, TheCommandNeedsASelectedImage) {
  Menu* format = Menu::mainMenu()->itemWithTitle(QStringLiteral("Format"))->submenu();
  format->update();
  EXPECT_TRUE(instantAlphaItem()->isEnabled());
  dvc()->deselectAll();
  format->update();
  EXPECT_FALSE(instantAlphaItem()->isEnabled());
  // With a mixed selection the tool takes the last selected image.
  Ref<Shape> shape = addShape({{50, 50}, {40, 40}});
  dvc()->selectElements({m_image.get(), shape.get()}, false);
  format->update();
  EXPECT_TRUE(instantAlphaItem()->isEnabled());
  ZCKInstantAlphaAppKitTool* tool = start();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->image(), m_image.get());
}

TEST_F(InstantAlphaToolTest, WhileDraggingTheRemovedPartShowsRedAndTheCircleFollows) {
  ZCKInstantAlphaAppKitTool* tool = start();
  ASSERT_NE(tool, nullptr);
  const Point press = at(10, 10);
  ASSERT_TRUE(tool->hit(controller()->convertPointFromPage(press, page())));
  tool->drag(controller()->convertPointFromPage(at(70, 10), page()));
  EXPECT_TRUE(tool->processing());
  EXPECT_NEAR(tool->processor()->tolerance(), 0.2f, 1e-6);
  // The circle's diameter is twice the distance from the press.
  const Rect circle = tool->editedCircleFrame();
  EXPECT_NEAR(circle.size.width, 120, 1e-3);
  EXPECT_NEAR(RectGetMidX(circle), m_image->convertPointToElement(press).x, 1e-6);
  canvas()->display();
  const QImage shown = window()->widget()->grab().toImage();
  if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR")) shown.save(qEnvironmentVariable("VG_UI_GRAB_DIR") + "/instant-alpha.png");
  const double ratio = shown.devicePixelRatio();
  auto pixel = [&](Point pagePoint) {
    const Point base = inWindow(pagePoint);
    return shown.pixelColor(int(base.x * ratio), int((window()->widget()->height() - base.y) * ratio));
  };
  // The blue away from the press and its circle is cleared: the red underneath shows.
  const QColor cleared = pixel(at(30, 130));
  EXPECT_GT(cleared.red(), 150) << cleared.name().toStdString();
  EXPECT_LT(cleared.blue(), 120) << cleared.name().toStdString();
  // The picture shows the right way up: its green corner at the bottom left, the cleared
  // blue (red) at the top left.
  const QColor corner = pixel(at(10, 140));
  EXPECT_GT(corner.green(), 150) << corner.name().toStdString();
  const QColor top = pixel(at(30, 5));
  EXPECT_GT(top.red(), 150) << top.name().toStdString();
  // Back at the press the tolerance is 0 again within the same stroke.
  tool->drag(controller()->convertPointFromPage(press, page()));
  EXPECT_EQ(tool->processor()->tolerance(), 0.0f);
  tool->cancelProcessing();
  EXPECT_EQ(m_image->editedImageHandle(), nullptr);
}

}  // namespace
}  // namespace vg
