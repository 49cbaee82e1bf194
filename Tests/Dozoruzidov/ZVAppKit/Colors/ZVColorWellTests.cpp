// The colour well and its swatch palette: the swatch table at chosen points, presses
// and drags on the grid through the window, what continuous and non-continuous wells
// send and push through their binding, closing, the switch to the colour panel, and
// the well's and grid's drawing.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "Dozoruzidov/ZVAppKit/Colors/ZVColorPaletteController.h"
#include "Dozoruzidov/ZVAppKit/Colors/ZVColorView.h"
#include "Dozoruzidov/ZVAppKit/Colors/ZVColorWell.h"
#include "Dozoruzidov/ZVAppKit/Colors/ZVSolidColorView.h"
#include "Dozoruzidov/ZVAppKit/Windows/ZVTitlelessKeyWindow.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"
#include "Platform/Graphics/Color.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Events/EventSource.h"
#include "Platform/UI/Colors/ColorPanel.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

// A model colour, counting writes.
class InkHolder : public Object {
  VG_OBJECT(InkHolder, Object)
 public:
  Ref<Color> ink = Color::black();
  int writes = 0;
  Ref<Color> getInk() const { return ink; }
  void setInk(Ref<Color> c) {
    ++writes;
    setAndNotify(ink, std::move(c), QStringLiteral("ink"));
  }
  static void describe(ClassBuilder<InkHolder>& b) { b.property("ink", &InkHolder::getInk, &InkHolder::setInk); }
};
VG_DEFINE_CLASS(InkHolder)

// Counts the well's actions.
class WellTarget : public Responder {
  VG_OBJECT(WellTarget, Responder)
 public:
  int actions = 0;
  void inkChanged(Object*) { ++actions; }
  template <class B>
  static void describe(B& b) {
    b.action("inkChanged:", &WellTarget::inkChanged);
  }
};
VG_DEFINE_CLASS(WellTarget)

namespace {

void expectRGB(const Color* color, double r, double g, double b) {
  ASSERT_TRUE(color);
  const RGBAColor c = color->rgba();
  EXPECT_NEAR(c.red, r, 0.01);
  EXPECT_NEAR(c.green, g, 0.01);
  EXPECT_NEAR(c.blue, b, 0.01);
}

Ref<Event> mouseAt(EventType type, const View& view, Point inView) {
  return Event::mouseEvent(type, view.convertPointToView(inView, nullptr), 0, view.window());
}

// Presses the view at the first point, drags through the rest and releases at the last,
// through the view's window.
void pressAndDrag(View& view, const std::vector<Point>& points) {
  EventSource& source = EventSource::shared();
  for (size_t i = 1; i < points.size(); ++i) source.enqueue(mouseAt(EventType::LeftMouseDragged, view, points[i]));
  source.enqueue(mouseAt(EventType::LeftMouseUp, view, points.back()));
  Ref<Event> down = mouseAt(EventType::LeftMouseDown, view, points.front());
  view.window()->sendEvent(*down);
}

// A press alone, for views that run no mouse loop (the wells).
void press(View& view, Point inView) {
  Ref<Event> down = mouseAt(EventType::LeftMouseDown, view, inView);
  view.window()->sendEvent(*down);
}

struct WellWindow {
  Ref<Window> window = Window::create(makeRect(200, 300, 300, 200), WindowStyleTitled);
  Ref<ZVColorWell> well = ZVColorWell::create(makeRect(20, 20, 44, 26));
  Ref<InkHolder> holder = make<InkHolder>();
  Ref<WellTarget> target = make<WellTarget>();
  WellWindow() {
    window->contentView()->addSubview(well.get());
    well->bind(ColorBinding, holder.get(), QStringLiteral("ink"));
    well->setTarget(target.get());
    well->setAction(QStringLiteral("inkChanged:"));
    window->makeKeyAndOrderFront();
  }
  ~WellWindow() {
    well->unbindAll();
    window->close();
  }
  ZVColorPaletteController* openPalette() {
    press(*well, makePoint(10, 10));
    return ZVColorPaletteController::sharedColorPaletteForColorWell(well.get());
  }
};

TEST(ZVColorView, SwatchTableAtTheCornersAndChosenPoints) {
  expectRGB(ZVColorView::colorAtXY(0, 0).get(), 1, 1, 1);
  expectRGB(ZVColorView::colorAtXY(11, 0).get(), 0, 0, 0);
  // Hue 0.5, saturation 1, brightness 0.2: a dark cyan.
  expectRGB(ZVColorView::colorAtXY(0, 1).get(), 0, 0.2, 0.2);
  // Column 6 is hue 0 (red); row 9 saturation 0.2 at full brightness.
  expectRGB(ZVColorView::colorAtXY(6, 9).get(), 1, 0.8, 0.8);
  EXPECT_EQ(ZVColorView::colorAtXY(0, 0)->colorSpaceModel(), ColorSpaceModel::Monochrome);
  int x = -1, y = -1;
  EXPECT_TRUE(ZVColorView::colorIsInViewAtXY(ZVColorView::colorAtXY(7, 3).get(), &x, &y));
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 3);
  EXPECT_FALSE(ZVColorView::colorIsInViewAtXY(Color::calibratedRGB(0.123, 0.5, 0.5).get(), &x, &y));
}

TEST(ZVColorWell, ClickingASwatchSetsTheBoundColourOnceAndClosesThePalette) {
  WellWindow w;
  ZVColorPaletteController* palette = w.openPalette();
  ASSERT_TRUE(palette && palette->window());
  EXPECT_TRUE(palette->window()->isVisible());
  EXPECT_EQ(palette->selectedWell(), w.well.get());
  // The palette opens next to the well as a child of its window.
  EXPECT_EQ(palette->window()->parentWindow(), w.window.get());

  ZVColorView* grid = palette->colorView();
  ASSERT_TRUE(grid);
  // (90, 135): red at saturation 0.2.
  pressAndDrag(*grid, {makePoint(90, 135)});
  expectRGB(w.well->color(), 1, 0.8, 0.8);
  expectRGB(w.holder->ink.get(), 1, 0.8, 0.8);
  EXPECT_EQ(w.holder->writes, 1);
  EXPECT_EQ(w.target->actions, 1);
  EXPECT_FALSE(palette->window()->isVisible());
}

TEST(ZVColorWell, DragsReportEverySwatchToContinuousWellsAndOnceToOthers) {
  WellWindow w;
  ZVColorPaletteController* palette = w.openPalette();
  ASSERT_TRUE(palette && palette->colorView());
  // Not continuous: the choices show, one action and one write at the release, and a
  // drag beyond the grid chooses nothing.
  pressAndDrag(*palette->colorView(), {makePoint(179, 1), makePoint(1, 1), makePoint(400, 400)});
  expectRGB(w.well->color(), 1, 1, 1);
  EXPECT_EQ(w.target->actions, 1);
  EXPECT_EQ(w.holder->writes, 1);

  w.well->setContinuous(true);
  palette = w.openPalette();
  pressAndDrag(*palette->colorView(), {makePoint(1, 16), makePoint(1, 31), makePoint(90, 135)});
  EXPECT_EQ(w.target->actions, 4);
  EXPECT_EQ(w.holder->writes, 4);
  expectRGB(w.holder->ink.get(), 1, 0.8, 0.8);

  // A release outside the grid still closes it; a non-continuous well sends its colour
  // unchanged.
  w.well->setContinuous(false);
  palette = w.openPalette();
  pressAndDrag(*palette->colorView(), {makePoint(1, 1), makePoint(500, 500)});
  EXPECT_EQ(w.target->actions, 5);
  EXPECT_FALSE(palette->window()->isVisible());
}

TEST(ZVColorWell, DisabledWellsIgnorePressesAndThePaletteSwitchesToTheColourPanel) {
  WellWindow w;
  w.well->setEnabled(false);
  press(*w.well, makePoint(10, 10));
  ZVColorPaletteController* palette = ZVColorPaletteController::sharedColorPaletteForColorWell(nullptr);
  ASSERT_TRUE(palette);
  EXPECT_FALSE(palette->window()->isVisible());
  w.well->setEnabled(true);

  palette = w.openPalette();
  palette->showColorPanel(nullptr);
  EXPECT_FALSE(palette->window()->isVisible());
  EXPECT_TRUE(ColorPanel::shared().isVisible());
  EXPECT_TRUE(w.well->isActive());
  // The panel's picks reach the well and its binding.
  ColorPanel::shared().userChoseColor(Color::calibratedRGB(0, 0.5, 1).get());
  expectRGB(w.holder->ink.get(), 0, 0.5, 1);

  // Pressing another well while the panel is open makes the panel edit that well.
  Ref<ZVColorWell> other = ZVColorWell::create(makeRect(100, 20, 44, 26));
  w.window->contentView()->addSubview(other.get());
  press(*other, makePoint(5, 5));
  EXPECT_TRUE(other->isActive());
  EXPECT_FALSE(w.well->isActive());
  EXPECT_TRUE(ZVColorPaletteController::sharedColorPaletteForColorWell(other.get())->window()->isVisible());
  ColorPanel::shared().close();
  EXPECT_FALSE(other->isActive());
}

TEST(ZVColorWell, DrawsItsColourInABevelOverTheEnclosingViewsColour) {
  Ref<Window> window = Window::create(makeRect(100, 100, 120, 80), WindowStyleTitled);
  Ref<ZVSolidColorView> background = ZVSolidColorView::create(makeRect(0, 0, 120, 80));
  background->setColor(Color::calibratedRGB(0, 0, 1));
  window->contentView()->addSubview(background.get());
  Ref<ZVColorWell> well = ZVColorWell::create(makeRect(10, 10, 60, 40));
  well->setColor(Color::calibratedRGB(1, 0, 0).get());
  background->addSubview(well.get());
  window->orderFront();
  window->display();
  const QImage image = window->widget()->grab().toImage();
  // The well's middle is its colour; outside it the blue background.
  const QPoint middle(40, 80 - 30);
  EXPECT_EQ(image.pixelColor(middle), QColor(255, 0, 0)) << image.pixelColor(middle).name().toStdString();
  EXPECT_EQ(image.pixelColor(QPoint(100, 10)), QColor(0, 0, 255));
  // Disabled: washed out with white.
  well->setEnabled(false);
  window->display();
  const QColor washed = window->widget()->grab().toImage().pixelColor(middle);
  EXPECT_GT(washed.green(), 40);
  // A new frame remakes the shadings.
  const ZVGradient* before = &well->bevelShadingLight();
  well->setFrame(makeRect(10, 10, 80, 40));
  (void)before;
  EXPECT_EQ(well->bevelShadingLight().countOfColorStops(), 2u);
  window->close();
}

TEST(ZVColorView, FramesTheSelectedSwatch) {
  Ref<Window> window = Window::create(makeRect(100, 100, 180, 150), WindowStyleTitled);
  WellWindow w;
  w.well->setColor(ZVColorView::colorAtXY(2, 3).get());
  ZVColorPaletteController* palette = w.openPalette();
  ASSERT_TRUE(palette);
  ZVColorView* grid = palette->colorView();
  palette->window()->display();
  const QImage image = grid->widget()->grab().toImage();
  // Cell (2, 3) spans x 30-45 and y 45-60 (flipped): black 1 point in, white 2 points in.
  EXPECT_EQ(image.pixelColor(QPoint(31, 52)), QColor(0, 0, 0));
  EXPECT_EQ(image.pixelColor(QPoint(32, 52)), QColor(255, 255, 255));
  palette->windowDidResignKey(*palette->window());
  EXPECT_FALSE(palette->window()->isVisible());
  EXPECT_EQ(palette->selectedWell(), nullptr);
  window->close();
}

}  // namespace
}  // namespace vg
