// The image adjust panel with a document window: Format ▸ Adjust Image… shows it bound
// to the selected pictures' correction settings; dragging the grey knob of the levels
// slider changes the settings (one undo step), the histogram and the picture on the
// canvas, on a 12-megapixel photo.
#include <QImage>
#include <QWidget>
#include <chrono>
#include <gtest/gtest.h>

#include "Application/Window/ZKAWindowController.h"
#include "Application/ZKADocument.h"
#include "Integration/Application/DocumentWindowFixture.h"
#include "Dozoruzidov/ZVAppKit/Views/ZVLevelSlider.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Layers/ZCKElementLayer.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/ImageAdjust/ZVCIImageView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/ImageAdjust/ZVImageCorrectionPanelController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVFoundation/Controllers/ZVObjectController.h"
#include "Dozoruzidov/ZVGraphKit/Processors/ZVImageCorrectionProcessor.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/Imaging/BitmapBridge.h"
#include "Platform/Imaging/FilterImage.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/Slider.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Events/EventSource.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {
namespace {

Ref<Event> mouseAt(EventType type, const View& view, Point inView) {
  return Event::mouseEvent(type, view.convertPointToView(inView, nullptr), 0, view.window());
}

// A press, drags through the points and a release, as the user's hand gives them.
void drag(View& view, const std::vector<Point>& points) {
  EventSource& source = EventSource::shared();
  for (size_t i = 1; i < points.size(); ++i) source.enqueue(mouseAt(EventType::LeftMouseDragged, view, points[i]));
  source.enqueue(mouseAt(EventType::LeftMouseUp, view, points.back()));
  view.window()->sendEvent(*mouseAt(EventType::LeftMouseDown, view, points.front()));
  RunLoop::runFor(0);
}

Point centre(const Rect& r) { return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2}; }

class ImageAdjustPanelTest : public test::DocumentWindowFixture {
 protected:
  void SetUp() override {
    DocumentWindowFixture::SetUp();
    // The program's delegate, as the program starts it: the Format menu's item reaches it.
    Application::shared().setDelegate(m_delegate.get());
    m_delegate->installMainMenu();
    c = m_delegate->newDocument();
    c->window()->makeKeyWindow();
    dvc = c->documentViewController();
    RunLoop::runFor(0);
  }
  void TearDown() override {
    ZVImageCorrectionPanelController& panel = ZVImageCorrectionPanelController::sharedPanelController();
    panel.hide();
    panel.setController(nullptr);
    DocumentWindowFixture::TearDown();
  }
  // A photo of 4000 by 3000 pixels (12 megapixels) and a small one, inserted and selected.
  std::vector<Image*> insertPhotos() {
    QImage photo(QStringLiteral("/work/shared/photos/coffee.png"));
    const QString big = m_folder.file(QStringLiteral("big.jpg")), small = m_folder.file(QStringLiteral("small.png"));
    EXPECT_TRUE(photo.scaled(4000, 3000).save(big, "JPEG", 90));
    EXPECT_TRUE(photo.scaled(300, 200).save(small, "PNG"));
    dvc->comicViewController()->setImageFileChooser([=] { return QStringList{big, small}; });
    EXPECT_TRUE(Application::shared().sendAction(QStringLiteral("insertImage:"), nullptr, nullptr));
    RunLoop::runFor(0);
    std::vector<Image*> images;
    for (Element* e : dvc->selectedElements())
      if (auto* image = dynamic_cast<Image*>(e)) images.push_back(image);
    return images;
  }
  static bool adjustImage() {
    Menu* format = Menu::mainMenu()->itemWithTitle(QStringLiteral("Format"))->submenu();
    for (const Ref<MenuItem>& item : format->items())
      if (item->actionName() == QLatin1String("showImageAdjustPanel:")) return item->performAction();
    return false;
  }
  // The canvas's pixel at a point of the page.
  QRgb canvasPixel(Point onPage) {
    ZCKComicView* canvas = c->comicViewController()->comicView();
    canvas->displayIfNeeded();
    const QImage shown = c->window()->widget()->grab().toImage();
    if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR")) shown.save(qEnvironmentVariable("VG_UI_GRAB_DIR") + "/adjust-canvas.png");
    ZCKComicViewController* controller = c->comicViewController();
    const Point inWindow = canvas->convertPointToView(controller->convertPointFromPage(onPage, dvc->selectedPage()), nullptr);
    const double ratio = shown.devicePixelRatio();
    const double top = c->window()->widget()->height() - inWindow.y;
    return shown.pixel(int(inWindow.x * ratio), int(top * ratio));
  }

  // The pixel once the element's layer is drawn from its current settings: the picture
  // is worked out on other threads, and the canvas shows the last one ready meanwhile.
  QRgb settledCanvasPixel(Element* element, Point onPage) {
    ZCKComicViewController* controller = c->comicViewController();
    QRgb pixel = 0;
    const bool settled = RunLoop::runUntil([&] {
      pixel = canvasPixel(onPage);
      ZCKElementLayer* layer = controller->layerForElement(element, false);
      return layer && layer->isClean();
    }, 20000);
    EXPECT_TRUE(settled) << "the picture's layer was not drawn";
    return pixel;
  }

  ZKAWindowController* c = nullptr;
  ZKADocumentViewController* dvc = nullptr;
};

TEST_F(ImageAdjustPanelTest, TheGreyKnobChangesTheSettingsTheHistogramAndTheCanvasOneUndoStep) {
  std::vector<Image*> images = insertPhotos();
  ASSERT_EQ(images.size(), 2u);
  Image* photo = images[0];
  dvc->selectElement(photo, false);
  ASSERT_TRUE(adjustImage());
  ZVImageCorrectionPanelController& panel = ZVImageCorrectionPanelController::sharedPanelController();
  ASSERT_TRUE(panel.window()->isVisible());
  ASSERT_EQ(panel.controller()->selectedObjects().size(), 1u);
  ASSERT_TRUE(panel.histogramView()->image()) << "one picture selected: its histogram";
  Ref<FilterImage> histogramBefore(panel.histogramView()->image());
  // Left of the small picture, which lies over the middle of the photo.
  const Rect frame = photo->frame();
  const Point middle{frame.origin.x + frame.size.width * 0.06, photo->center().y};
  const QRgb before = settledCanvasPixel(photo, middle);

  // The grey knob dragged to the right: the picture darkens.
  ZVLevelSlider* levels = panel.levelSlider();
  UndoManager* undo = c->zkaDocument()->undoManager();
  const size_t steps = undo->undoCount();
  const Rect knob = levels->knobRectForValue(0.5);
  const Point from = centre(knob);
  const auto start = std::chrono::steady_clock::now();
  drag(*levels, {from, {from.x + 20, from.y}, {from.x + 50, from.y}});
  RunLoop::runFor(0);
  const double settingsMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  ZVImageCorrectionProcessor* settings = photo->filterSettings();
  EXPECT_GT(settings->settings().grayLevel, 0.55);
  EXPECT_DOUBLE_EQ(settings->settings().blackLevel, 0);
  EXPECT_DOUBLE_EQ(settings->settings().whiteLevel, 1);
  EXPECT_TRUE(photo->isFiltered());
  EXPECT_EQ(undo->undoCount(), steps + 1);
  EXPECT_NE(panel.histogramView()->image(), histogramBefore.get()) << "the histogram follows";

  // The canvas shows the corrected picture once its layer is drawn again from the last
  // settings (pictures of the drag's earlier settings may show first).
  const QRgb after = settledCanvasPixel(photo, middle);
  const double canvasMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(qGray(after), qGray(before)) << "a higher grey point darkens the mid-tones";
  std::printf("[ measured ] 12 MP photo: settings and histogram %.1f ms, canvas drawn after %.1f ms (goal 100 ms)\n",
              settingsMs, canvasMs);

  undo->undo();
  RunLoop::runFor(0);
  EXPECT_DOUBLE_EQ(settings->settings().grayLevel, 0.5);
  EXPECT_FALSE(photo->isFiltered());
}

TEST_F(ImageAdjustPanelTest, TwoPicturesShareTheSlidersAndLoseTheHistogramAndResetRestoresThem) {
  std::vector<Image*> images = insertPhotos();
  ASSERT_EQ(images.size(), 2u);
  ASSERT_TRUE(adjustImage());
  ZVImageCorrectionPanelController& panel = ZVImageCorrectionPanelController::sharedPanelController();
  ASSERT_EQ(panel.controller()->selectedObjects().size(), 2u);
  EXPECT_FALSE(panel.histogramView()->image()) << "two pictures: no histogram";

  // Exposure through its slider: both pictures, one undo step.
  Slider* exposure = panel.sliderForSetting(QStringLiteral("exposure"));
  ASSERT_TRUE(exposure);
  UndoManager* undo = c->zkaDocument()->undoManager();
  const size_t steps = undo->undoCount();
  // The knob dragged to three quarters of the way: the slider's own drag path.
  exposure->userMovedTo(0.5, false);
  exposure->userMovedTo(1.0, true);
  RunLoop::runFor(0);
  for (Image* image : images) EXPECT_GT(image->filterSettings()->settings().exposure, 0.5);
  EXPECT_EQ(undo->undoCount(), steps + 1);

  // Selecting one picture follows the selection: its histogram shows.
  dvc->selectElement(images[1], false);
  RunLoop::runFor(0);
  ASSERT_EQ(panel.controller()->selectedObjects().size(), 1u);
  EXPECT_TRUE(panel.histogramView()->image());

  dvc->selectElements({images[0], images[1]}, false);
  RunLoop::runFor(0);
  panel.resetButton()->performClick();
  RunLoop::runFor(0);
  for (Image* image : images) {
    EXPECT_FALSE(image->filterSettings()->isFiltered());
    EXPECT_DOUBLE_EQ(image->filterSettings()->settings().exposure, 0);
  }
  // Hidden, the panel lets the histogram go and stops following.
  ASSERT_TRUE(adjustImage());
  EXPECT_FALSE(panel.window()->isVisible());
  EXPECT_FALSE(panel.isObserving());
  EXPECT_FALSE(panel.histogramView()->image());
}

// The view clips the picture to a rounded frame inset by its width and strokes that frame.
TEST(ZVCIImageViewTest, FrameWidthAndCornerRadiusShapeTheOutline) {
  Ref<ZVCIImageView> view = ZVCIImageView::create({{0, 0}, {100, 60}});
  view->setFrameWidth(4);
  view->setFrameCornerRadius(6);
  const Rect box = view->framePath().boundingBox();
  EXPECT_DOUBLE_EQ(box.origin.x, 4);
  EXPECT_DOUBLE_EQ(box.size.width, 92);
  EXPECT_DOUBLE_EQ(box.size.height, 52);
  // The image goes half the frame width and one point inside the bounds.
  EXPECT_DOUBLE_EQ(view->imageRect().origin.x, 3);
  EXPECT_DOUBLE_EQ(view->imageRect().size.width, 94);
}

}  // namespace
}  // namespace vg
