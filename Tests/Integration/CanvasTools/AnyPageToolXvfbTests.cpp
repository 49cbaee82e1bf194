// The canvas's tools on page 3 of a comic shown two pages to a row, driven in a real X
// server as the user drives them: the selection tool moves (and keeps a move let go
// outside the window), the draw shape, split panel and instant alpha tools work where
// the pointer is, and the draw element tool frames on the editing page.
#include <QImage>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKDrawElementTool.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKInstantAlphaTool.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKSplitPanelTool.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHandle.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Support/PageRowInXServer.h"
#include "Support/ImageFixtures.h"
#include "TestSupport.h"

namespace vg {
namespace {

// An X keysym, without the X headers: their macros would break the headers of the
// sources compiled with this one.
constexpr unsigned long KeyReturn = 0xff0d;

class ToolsOnPageThreeInXServer : public test::PageRowInXServer {
 protected:
  Page* third() const { return pageAt(2); }
  QPoint onThird(Point pagePoint) const { return onPage(third(), pagePoint); }
  Ref<Shape> addShapeOnThird(const Rect& frame) {
    StyleDef* style = comic()->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Shape"));
    Ref<Shape> shape = Shape::createWithSizeStyleType(frame.size, style, Shape::Rectangle);
    comic()->addElementToAssembly(shape.get(), third());
    shape->moveToPoint(ZVCenterOfRect(frame));
    shape->setVirgin(false);
    settle();
    return shape;
  }
};

TEST_F(ToolsOnPageThreeInXServer, TheSelectionToolMovesAndAMoveLetGoOutsideTheWindowIsKept) {
  Ref<Shape> shape = addShapeOnThird({{100, 100}, {60, 40}});
  const Point before = shape->center();
  const size_t steps = undo()->undoCount();
  drag({onThird({120, 120}), onThird({140, 110}), onThird({160, 95})});
  EXPECT_EQ(shape->center(), (Point{before.x + 40, before.y - 25}));
  EXPECT_EQ(shape->page(), third());
  EXPECT_EQ(undo()->undoCount(), steps + 1);

  // Dragged past the window's edge and let go there: the move stays, one undo step.
  const Point moved = shape->center();
  const QRect frame = m_window->window()->widget()->frameGeometry();
  const QPoint outside(frame.right() + 40, frame.bottom() + 40);
  drag({onThird({165, 100}), onThird({200, 130}), outside});
  EXPECT_NE(shape->center(), moved);
  EXPECT_EQ(undo()->undoCount(), steps + 2);
  ASSERT_TRUE(Application::shared().sendAction(QStringLiteral("undo:"), nullptr, nullptr));
  EXPECT_EQ(shape->center(), moved);
}

TEST_F(ToolsOnPageThreeInXServer, TheDrawShapeToolDrawsWhereThePointerClicks) {
  ASSERT_TRUE(choose({QStringLiteral("Insert"), QStringLiteral("Draw Shape")}));
  settle();
  for (const Point p : {Point{100, 100}, Point{220, 100}, Point{220, 200}, Point{100, 100}}) click(onThird(p));
  const std::vector<Element*> shapes = elementsOf(third(), Shape::staticClass());
  ASSERT_EQ(shapes.size(), 1u);
  const Rect frame = shapes.front()->frame();
  EXPECT_NEAR(frame.origin.x, 100, 1.5);
  EXPECT_NEAR(frame.origin.y, 100, 1.5);
  EXPECT_NEAR(RectGetMaxX(frame), 220, 1.5);
  EXPECT_NEAR(RectGetMaxY(frame), 200, 1.5);
  EXPECT_TRUE(elementsOf(comic()->pages()[0].get(), Shape::staticClass()).empty());
  // Drawn on page 3: the shape's fill inside the triangle, the white page beside it.
  const QImage drawn = shot(QStringLiteral("draw-shape-page-3.png"));
  const QColor inside = shownAt(drawn, third(), {200, 120}), beside = shownAt(drawn, third(), {120, 190});
  EXPECT_NE(inside, beside) << inside.name().toStdString();
  EXPECT_EQ(beside, QColor(Qt::white)) << beside.name().toStdString();
}

TEST_F(ToolsOnPageThreeInXServer, TheSplitPanelToolCutsThePanelItCrosses) {
  StyleDef* style = comic()->stylesheet()->styleWithNameType(StyleNameDefault, Panel::staticClass().name());
  Ref<Panel> panel = Panel::panelWithStyleSize(style, {300, 300});
  comic()->addElementToAssembly(panel.get(), third());
  panel->moveToPoint({250, 250});
  settle();
  ASSERT_TRUE(choose({QStringLiteral("Insert"), QStringLiteral("Split Panel")}));
  ASSERT_TRUE(dynamic_cast<ZCKSplitPanelTool*>(controller()->activeTool()));
  drag({onThird({50, 250}), onThird({200, 250}), onThird({450, 250})});
  const std::vector<Element*> panels = elementsOf(third(), Panel::staticClass());
  ASSERT_EQ(panels.size(), 2u);
  for (Element* part : panels) {
    EXPECT_NEAR(part->frame().size.width, 300, 1);
    EXPECT_LT(part->frame().size.height, 150);
  }
}

TEST_F(ToolsOnPageThreeInXServer, InstantAlphaClearsThePictureOnPageThreeAndShowsItThere) {
  // 200 by 150 pixels: white, with a blue square in the middle.
  QImage picture(200, 150, QImage::Format_RGB32);
  picture.fill(qRgb(250, 250, 250));
  for (int y = 50; y < 100; ++y)
    for (int x = 75; x < 125; ++x) picture.setPixel(x, y, qRgb(20, 40, 200));
  const QString path = m_folder.file(QStringLiteral("Square.png"));
  ASSERT_TRUE(test::writeBytes(path, test::encodeQImage(picture, "png")));
  Ref<ImageHandle> handle = comic()->imageManager()->trackImageAtLocation(path);
  Ref<Image> image = controller()->addImageHandleAtPointResizeImageToFit(handle.get(), {200, 175}, false);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->page(), third());
  settle();
  ASSERT_TRUE(choose({QStringLiteral("Format"), QStringLiteral("Instant Alpha")}));
  auto* tool = dynamic_cast<ZCKInstantAlphaAppKitTool*>(controller()->activeTool());
  ASSERT_TRUE(tool);
  // From the white, 150 points away: the white goes, the blue stays.
  const Point corner = image->frame().origin;
  drag({onThird({corner.x + 10, corner.y + 10}), onThird({corner.x + 60, corner.y + 10}), onThird({corner.x + 160, corner.y + 10})});
  EXPECT_EQ(controller()->activeTool(), tool);
  ASSERT_NE(image->editedImageHandle(), nullptr);
  // Still working on page 3: the cleared white shows the red beneath it there.
  const QImage shown = shot(QStringLiteral("instant-alpha-page-3.png"));
  const QColor cleared = shownAt(shown, third(), {corner.x + 20, corner.y + 130});
  EXPECT_GT(cleared.red(), 150) << cleared.name().toStdString();
  EXPECT_LT(cleared.green(), 120) << cleared.name().toStdString();
  const QColor kept = shownAt(shown, third(), {corner.x + 100, corner.y + 75});
  EXPECT_GT(kept.blue(), 150) << kept.name().toStdString();
  typeKey(KeyReturn);
  EXPECT_EQ(controller()->activeTool(), controller()->selectionTool());
}

TEST_F(ToolsOnPageThreeInXServer, TheDrawElementToolFramesOnTheEditingPage) {
  auto tool = make<ZCKDrawElementTool>();
  tool->setDelegate(controller());
  controller()->switchTool(tool.get());
  ASSERT_TRUE(tool->hit(controller()->convertPointFromPage({80, 90}, third())));
  ASSERT_TRUE(tool->drag(controller()->convertPointFromPage({200, 260}, third())));
  EXPECT_EQ(tool->currentFrame(), (Rect{{80, 90}, {120, 170}}));
  EXPECT_EQ(tool->lastPoint(), (Point{200, 260}));
  controller()->switchTool(nullptr);
}

}  // namespace
}  // namespace vg
