// The gradient wells and their popovers: the preset grid read from a folder, presses in
// it, the combo well's swatches becoming one-stop gradients through its binding with the
// highlight kept only while the mouse is down, the plain well with the gradient panel,
// "isEnabled", and the wells' drawing.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QWidget>

#include "Dozoruzidov/ZVAppKit/Colors/ZVGradientComboWell.h"
#include "Dozoruzidov/ZVAppKit/Colors/ZVGradientWell.h"
#include "Dozoruzidov/ZVAppKit/Colors/ZVGradientsViewController.h"
#include "Dozoruzidov/ZVAppKit/Colors/ZVSolidColorView.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"
#include "Platform/Graphics/Color.h"
#include "Platform/UI/Colors/ColorWell.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Events/EventSource.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Colors/ColorPanel.h"
#include "Platform/UI/Panels/Popover.h"
#include "Platform/UI/Windows/Window.h"
#include "TestSupport.h"

namespace vg {

// A fill as a model holds it, counting writes.
class FillHolder : public Object {
  VG_OBJECT(FillHolder, Object)
 public:
  Ref<ZVGradient> fill = ZVGradient::gradientWithSingleColor(Color::white());
  int writes = 0;
  bool enabled = true;
  Ref<ZVGradient> getFill() const { return fill; }
  void setFill(Ref<ZVGradient> g) {
    ++writes;
    setAndNotify(fill, std::move(g), QStringLiteral("fill"));
  }
  bool getEnabled() const { return enabled; }
  void setEnabled(bool on) { setAndNotify(enabled, on, QStringLiteral("enabled")); }
  static void describe(ClassBuilder<FillHolder>& b) {
    b.property("fill", &FillHolder::getFill, &FillHolder::setFill);
    b.property("enabled", &FillHolder::getEnabled, &FillHolder::setEnabled);
  }
};
VG_DEFINE_CLASS(FillHolder)

namespace {

Ref<Event> mouseAt(EventType type, const View& view, Point inView) {
  return Event::mouseEvent(type, view.convertPointToView(inView, nullptr), 0, view.window());
}

void press(View& view, Point inView) {
  Ref<Event> down = mouseAt(EventType::LeftMouseDown, view, inView);
  view.window()->sendEvent(*down);
}

void pressAndDrag(View& view, const std::vector<Point>& points) {
  EventSource& source = EventSource::shared();
  for (size_t i = 1; i < points.size(); ++i) source.enqueue(mouseAt(EventType::LeftMouseDragged, view, points[i]));
  source.enqueue(mouseAt(EventType::LeftMouseUp, view, points.back()));
  press(view, points.front());
}

void writePreset(const QString& path, double red) {
  Ref<ZVGradient> g = ZVGradient::gradientWithStartingColorEndingColor(Color::calibratedRGB(red, 0, 0), Color::black());
  ASSERT_TRUE(g->writeToFile(path));
}

TEST(ZVGradientsView, PresetsFillTheGridInOrderAndTheRestIsDarkGrey) {
  test::TemporaryFolder folder;
  for (int i = 0; i < 7; ++i) writePreset(folder.file(QStringLiteral("p%1.gradient").arg(i)), i / 10.0);
  QFile junk(folder.file(QStringLiteral("junk.gradient")));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not a property list");
  junk.close();
  std::vector<Ref<ZVGradient>> all = ZVGradientsView::loadGradientsFromFolder(folder.path());
  ASSERT_EQ(all.size(), 120u);
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(all[size_t(i)]->colorStops().front()->color()->rgba().red, i / 10.0, 1e-3);
  EXPECT_TRUE(all[7]->isSingleColorGradient());
  EXPECT_TRUE(all[119]->isSingleColorGradient());
  // More files than cells: the first 120 by name.
  test::TemporaryFolder many;
  for (int i = 0; i < 125; ++i) writePreset(many.file(QStringLiteral("g%1.gradient").arg(i, 3, 10, QChar('0'))), 0.5);
  EXPECT_EQ(ZVGradientsView::loadGradientsFromFolder(many.path()).size(), 120u);
  // The application's own presets are read.
  Ref<ZVGradientsView> grid = ZVGradientsView::create();
  EXPECT_FALSE(grid->gradientAtXY(0, 0)->isSingleColorGradient());
}

struct ComboWindow {
  Ref<Window> window = Window::create(makeRect(200, 300, 300, 200), WindowStyleTitled);
  Ref<ZVGradientComboWell> well = ZVGradientComboWell::create(makeRect(20, 20, 44, 26));
  Ref<FillHolder> holder = make<FillHolder>();
  ComboWindow() {
    window->contentView()->addSubview(well.get());
    well->bind(GradientBinding, holder.get(), QStringLiteral("fill"));
    well->bind(QStringLiteral("isEnabled"), holder.get(), QStringLiteral("enabled"));
    window->makeKeyAndOrderFront();
  }
  ~ComboWindow() {
    if (well->popover()) well->popover()->close();
    well->unbindAll();
    window->close();
  }
  ZVGradientComboViewController* open() {
    press(*well, makePoint(10, 10));
    if (!well->popover() || !well->popover()->isShown()) return nullptr;
    return dynamic_cast<ZVGradientComboViewController*>(well->popover()->contentViewController());
  }
};

TEST(ZVGradientComboWell, ASwatchBecomesAOneStopFillThroughTheBinding) {
  ComboWindow w;
  ZVGradientComboViewController* combo = w.open();
  ASSERT_TRUE(combo && combo->colorsView() && combo->gradientsView());
  EXPECT_EQ(w.well->popover()->behavior(), PopoverBehavior::Transient);
  // The panel shows this well's gradient, and its edits go to this well.
  ASSERT_TRUE(ZVGradientPanel::existingSharedGradientPanel());
  EXPECT_EQ(ZVGradientPanel::existingSharedGradientPanel()->gradientWell(), w.well.get());
  EXPECT_TRUE(w.well->isGradientActive());

  pressAndDrag(*combo->colorsView(), {makePoint(90, 135)});
  ASSERT_TRUE(w.holder->fill->isSingleColorGradient());
  const RGBAColor pink = w.holder->fill->colorStops().front()->color()->rgba();
  EXPECT_NEAR(pink.red, 1, 0.01);
  EXPECT_NEAR(pink.green, 0.8, 0.01);
  EXPECT_EQ(w.holder->writes, 1);
  // The colour well's own colour shows the same colour; the highlight went at mouse-up.
  EXPECT_NEAR(w.well->color()->rgba().green, 0.8, 0.01);
  EXPECT_EQ(combo->selectedGradient(), nullptr);

  // A preset: press at (31, 16) chooses entry 2 + 1 x 12 = 14.
  const ZVGradient* fourteen = combo->gradientsView()->gradientAtXY(2, 1);
  pressAndDrag(*combo->gradientsView(), {makePoint(31, 16)});
  EXPECT_TRUE(w.holder->fill->isEqual(fourteen));
  EXPECT_EQ(w.holder->writes, 2);

  // The gradient panel's command: the panel comes up editing this well.
  combo->showGradientPanel(nullptr);
  EXPECT_TRUE(w.well->isGradientActive());
  ZVGradientPanel* panel = ZVGradientPanel::existingSharedGradientPanel();
  panel->reverse(nullptr);
  EXPECT_EQ(w.holder->writes, 3);
  panel->close();
  EXPECT_EQ(panel->gradientWell(), nullptr);
}

TEST(ZVGradientComboWell, TheColourPanelGivesOneStopGradientsAndIsEnabledGuardsPresses) {
  ComboWindow w;
  ZVGradientComboViewController* combo = w.open();
  ASSERT_TRUE(combo);
  combo->showColorPanel(nullptr);
  EXPECT_TRUE(w.well->isActive());
  ColorPanel::shared().userChoseColor(Color::calibratedRGB(0, 0.5, 0).get());
  ASSERT_TRUE(w.holder->fill->isSingleColorGradient());
  EXPECT_NEAR(w.holder->fill->colorStops().front()->color()->rgba().green, 0.5, 0.01);
  ColorPanel::shared().close();
  w.well->popover()->close();

  // The binding's nil reads as disabled; a disabled well opens nothing.
  w.well->setValueForKey(Value(), QStringLiteral("isEnabled"));
  EXPECT_FALSE(w.well->isEnabled());
  w.holder->setEnabled(false);
  EXPECT_FALSE(w.open());
  w.holder->setEnabled(true);
  EXPECT_TRUE(w.open());
}

TEST(ZVGradientComboWell, DrawsItsGradientAndWashesOutWhenDisabled) {
  Ref<Window> window = Window::create(makeRect(100, 100, 120, 80), WindowStyleTitled);
  Ref<ZVSolidColorView> background = ZVSolidColorView::create(makeRect(0, 0, 120, 80));
  background->setColor(Color::calibratedRGB(0, 0, 1));
  window->contentView()->addSubview(background.get());
  Ref<ZVGradientComboWell> well = ZVGradientComboWell::create(makeRect(10, 10, 60, 40));
  well->setGradient(
      ZVGradient::gradientWithStartingColorEndingColor(Color::calibratedRGB(1, 0, 0), Color::calibratedRGB(1, 1, 0)));
  background->addSubview(well.get());
  window->orderFront();
  window->display();
  QImage image = window->widget()->grab().toImage();
  // Red on the left of the inner rectangle, yellow on the right.
  const int y = 80 - 30;
  EXPECT_GT(image.pixelColor(16, y).red(), 240);
  EXPECT_LT(image.pixelColor(16, y).green(), 40);
  EXPECT_GT(image.pixelColor(64, y).green(), 200);
  EXPECT_EQ(image.pixelColor(100, 10), QColor(0, 0, 255));
  well->setIsEnabled(false);
  window->display();
  image = window->widget()->grab().toImage();
  EXPECT_GT(image.pixelColor(16, y).green(), 50);
  window->close();
}

TEST(ZVGradientWell, ThePanelEditsTheActiveWellAndPresetsComeFromItsPopover) {
  Ref<Window> window = Window::create(makeRect(200, 300, 300, 200), WindowStyleTitled);
  Ref<ZVGradientWell> well = ZVGradientWell::create(makeRect(20, 20, 60, 30));
  auto holder = make<FillHolder>();
  window->contentView()->addSubview(well.get());
  well->bind(GradientBinding, holder.get(), QStringLiteral("fill"));
  window->makeKeyAndOrderFront();
  // Disabled from the start until told otherwise.
  EXPECT_FALSE(well->isEnabled());
  press(*well, makePoint(5, 5));
  EXPECT_FALSE(well->presetsPopover());
  well->setIsEnabled(true);

  well->activate(nullptr);
  EXPECT_TRUE(well->isActive());
  ZVGradientPanel* panel = ZVGradientPanel::existingSharedGradientPanel();
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->target(), well.get());
  EXPECT_TRUE(panel->gradient()->isEqual(holder->fill.get()));
  panel->segmentCtrl()->setEnabled(true);
  panel->segmentCtrl()->userClickedSegment(1);
  EXPECT_EQ(holder->fill->type(), ZVGradient::Radial);
  // Another well taking the panel lets this one go.
  Ref<ZVGradientWell> other = ZVGradientWell::create(makeRect(100, 20, 60, 30));
  other->activate(nullptr);
  EXPECT_FALSE(well->isActive());
  EXPECT_EQ(panel->target(), other.get());
  // A combo well the panel shows and edits may go away too.
  {
    Ref<ZVGradientComboWell> shown = ZVGradientComboWell::create(makeRect(100, 60, 44, 26));
    window->contentView()->addSubview(shown.get());
    press(*shown, makePoint(5, 5));
    EXPECT_EQ(panel->gradientWell(), shown.get());
    shown->popover()->close();
    shown->removeFromSuperview();
  }
  EXPECT_EQ(panel->gradientWell(), nullptr);
  other->activate(nullptr);
  // An active well that goes away leaves the panel without a well or target.
  other = nullptr;
  EXPECT_EQ(panel->target(), nullptr);
  EXPECT_EQ(panel->gradientWell(), nullptr);

  // The presets popover: a choice reaches the model and the popover closes at mouse-up.
  press(*well, makePoint(5, 5));
  ASSERT_TRUE(well->presetsPopover() && well->presetsPopover()->isShown());
  auto* presets = dynamic_cast<ZVGradientsViewController*>(well->presetsPopover()->contentViewController());
  ASSERT_TRUE(presets && presets->gradientsView());
  pressAndDrag(*presets->gradientsView(), {makePoint(1, 1)});
  EXPECT_TRUE(holder->fill->isEqual(presets->gradientsView()->gradientAtXY(0, 0)));
  EXPECT_FALSE(well->presetsPopover()->isShown());
  well->unbindAll();
  panel->close();
  window->close();
}

}  // namespace
}  // namespace vg
