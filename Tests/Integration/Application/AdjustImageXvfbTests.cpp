// Format ▸ Adjust Image… in a real X server, its controls dragged through the X server as
// the user's hand drags them: each drag of a slider or of a levels knob is one named undo
// step, undo leaves the picture selected, and redo brings back the drag's last value.
#include <QGuiApplication>
#include <QImage>
#include <QSlider>
#include <QStyle>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "Application/Window/ZKAWindowController.h"
#include "Application/ZKADocument.h"
#include "Dozoruzidov/ZVAppKit/Views/ZVLevelSlider.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/ImageAdjust/ZVImageCorrectionPanelController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVGraphKit/Processors/ZVImageCorrectionProcessor.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Controls/Slider.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Support/AppInXServer.h"

namespace vg {
namespace {

class AdjustImageInXServer : public test::AppInXServer {
 protected:
  void SetUp() override {
    AppInXServer::SetUp();
    // The Format menu's item goes to the program's delegate, as in the program.
    Application::shared().setDelegate(m_delegate.get());
  }
  void TearDown() override {
    ZVImageCorrectionPanelController& panel = ZVImageCorrectionPanelController::sharedPanelController();
    panel.hide();
    panel.setController(nullptr);
    AppInXServer::TearDown();
  }
  // A photo inserted through Insert ▸ Image, left selected.
  Image* insertPhoto() {
    const QString file = m_folder.file(QStringLiteral("photo.png"));
    EXPECT_TRUE(QImage(QStringLiteral("/work/shared/photos/coffee.png")).scaled(300, 200).save(file, "PNG"));
    m_window->documentViewController()->comicViewController()->setImageFileChooser([=] { return QStringList{file}; });
    EXPECT_TRUE(Application::shared().sendAction(QStringLiteral("insertImage:"), nullptr, nullptr));
    settle();
    const auto& selected = m_window->documentViewController()->selectedElements();
    return selected.size() == 1 ? dynamic_cast<Image*>(selected.front()) : nullptr;
  }
  // Format ▸ Adjust Image…
  static bool adjustImage() {
    Menu* format = Menu::mainMenu()->itemWithTitle(QStringLiteral("Format"))->submenu();
    for (const Ref<MenuItem>& item : format->items())
      if (item->actionName() == QLatin1String("showImageAdjustPanel:")) return item->performAction();
    return false;
  }
  // The knob's centre of a horizontal Qt slider, on the screen.
  static QPoint knobOf(const Slider& control) {
    auto* slider = static_cast<QSlider*>(control.controlWidget());
    const int length = slider->style()->pixelMetric(QStyle::PM_SliderLength, nullptr, slider);
    const double along = double(slider->value() - slider->minimum()) / (slider->maximum() - slider->minimum());
    return slider->mapToGlobal(QPoint(int(length / 2 + along * (slider->width() - length)), slider->height() / 2));
  }
  static QPoint alongSlider(const Slider& control, double fraction) {
    QWidget* slider = control.controlWidget();
    return slider->mapToGlobal(QPoint(int(fraction * slider->width()), slider->height() / 2));
  }
  // A point of the levels slider, on the screen.
  static QPoint onScreen(const ZVLevelSlider& levels, Point inView) {
    const Point p = levels.convertPointToView(inView, nullptr);
    QWidget* window = levels.window()->widget();
    return window->mapToGlobal(QPoint(int(p.x), int(window->height() - p.y)));
  }
  std::vector<QPoint> steps(QPoint from, QPoint to, int count = 8) {
    std::vector<QPoint> path;
    for (int i = 0; i <= count; ++i) path.push_back(from + (to - from) * i / count);
    return path;
  }
};

TEST_F(AdjustImageInXServer, EachDragIsOneNamedStepUndoKeepsThePictureAndRedoReturnsTheLastValue) {
  Image* photo = insertPhoto();
  ASSERT_TRUE(photo);
  ASSERT_TRUE(adjustImage());
  ZVImageCorrectionPanelController& panel = ZVImageCorrectionPanelController::sharedPanelController();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.window()->widget()->windowHandle()));
  settle();
  ZVImageCorrectionProcessor* settings = photo->filterSettings();
  UndoManager* undo = m_window->zkaDocument()->undoManager();
  const size_t before = undo->undoCount();

  // Contrast 1 sits in the middle of its slider.
  Slider* contrast = panel.sliderForSetting(QStringLiteral("contrast"));
  ASSERT_TRUE(contrast);
  EXPECT_NEAR(double(contrast->controlWidget()->mapFromGlobal(knobOf(*contrast)).x()) / contrast->controlWidget()->width(),
              0.5, 0.05);

  // Exposure: the knob dragged from the middle to three quarters.
  Slider* exposure = panel.sliderForSetting(QStringLiteral("exposure"));
  ASSERT_TRUE(exposure);
  drag(steps(knobOf(*exposure), alongSlider(*exposure, 0.75)));
  const double exposureAfter = settings->settings().exposure;
  EXPECT_GT(exposureAfter, 0.5);
  // The grey knob of the levels dragged right.
  ZVLevelSlider* levels = panel.levelSlider();
  const Rect grey = levels->knobRectForValue(0.5);
  const Point centre{grey.origin.x + grey.size.width / 2, grey.origin.y + grey.size.height / 2};
  drag(steps(onScreen(*levels, centre), onScreen(*levels, {centre.x + 60, centre.y})));
  const double greyAfter = settings->settings().grayLevel;
  EXPECT_GT(greyAfter, 0.55);
  // Contrast dragged to three quarters: 2.5 on the scale of 0.25, 1 and 4.
  drag(steps(knobOf(*contrast), alongSlider(*contrast, 0.75)));
  const double contrastAfter = settings->settings().contrast;
  EXPECT_GT(contrastAfter, 2);
  EXPECT_LT(contrastAfter, 3);
  ASSERT_TRUE(test::waitFor([&] { return undo->groupingLevel() == 0; }, 5000));

  EXPECT_EQ(undo->undoCount(), before + 3) << "one step a drag";
  EXPECT_EQ(undo->undoActionName(), QStringLiteral("Contrast"));
  undo->undo();
  settle();
  EXPECT_DOUBLE_EQ(settings->settings().contrast, 1);
  EXPECT_EQ(undo->undoActionName(), QStringLiteral("Levels"));
  undo->undo();
  settle();
  EXPECT_DOUBLE_EQ(settings->settings().grayLevel, 0.5);
  EXPECT_DOUBLE_EQ(settings->settings().exposure, exposureAfter) << "the levels drag changed only the levels";
  EXPECT_EQ(undo->undoActionName(), QStringLiteral("Exposure"));
  undo->undo();
  settle();
  EXPECT_DOUBLE_EQ(settings->settings().exposure, 0);
  EXPECT_EQ(undo->undoCount(), before);
  ASSERT_EQ(m_window->documentViewController()->selectedElements().size(), 1u) << "undo keeps the picture selected";
  EXPECT_EQ(m_window->documentViewController()->selectedElements().front(), photo);

  for (int i = 0; i < 3; ++i) undo->redo();
  settle();
  EXPECT_DOUBLE_EQ(settings->settings().exposure, exposureAfter);
  EXPECT_DOUBLE_EQ(settings->settings().grayLevel, greyAfter);
  EXPECT_DOUBLE_EQ(settings->settings().contrast, contrastAfter);
}

}  // namespace
}  // namespace vg
