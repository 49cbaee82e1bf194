// The gradient panel and its editors, driven by scripted presses and drags through the
// panel's window: stops dragged, added (Option-drag, double click) and removed (dragged
// off, Delete), the last stop kept, reverse, the kind, the angle with Shift and the
// radial centre, the one-stop gradient, and what the panel tells its target.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "Dozoruzidov/ZVAppKit/Colors/ZVGradientPanel.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Graphics/Color.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/SegmentedControl.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Events/EventSource.h"
#include "Platform/UI/Menus/Menu.h"
#include "TestSupport.h"

namespace vg {

// A stand-in gradient well: takes the panel's gradient as a well does.
class FakeGradientWell : public Object, public ZVGradientWellProtocol {
  VG_OBJECT(FakeGradientWell, Object)
 public:
  Ref<ZVGradient> held;
  int changes = 0, deactivations = 0;
  Ref<ZVGradient> gradient() const override { return held; }
  Ref<ZVGradient> getGradient() const { return held; }
  void setGradient(Ref<ZVGradient> g) { setAndNotify(held, std::move(g), QStringLiteral("gradient")); }
  void deactivate() override { ++deactivations; }
  void gradientChanged(Object* sender) {
    ++changes;
    if (auto* panel = dynamic_cast<ZVGradientPanel*>(sender))
      setGradient(dynamicCast<ZVGradient>(panel->gradient()->copy()));
  }
  template <class B>
  static void describe(B& b) {
    b.property("gradient", &FakeGradientWell::getGradient, &FakeGradientWell::setGradient);
    b.action("gradientChanged:", &FakeGradientWell::gradientChanged);
  }
};
VG_DEFINE_CLASS(FakeGradientWell)

namespace {

Ref<Event> mouseAt(EventType type, const View& view, Point inView, uint64_t flags = 0, int clicks = 1) {
  return Event::mouseEvent(type, view.convertPointToView(inView, nullptr), flags, view.window(), clicks);
}

void pressAndDrag(View& view, const std::vector<Point>& points, uint64_t flags = 0, int clicks = 1) {
  EventSource& source = EventSource::shared();
  for (size_t i = 1; i < points.size(); ++i)
    source.enqueue(mouseAt(EventType::LeftMouseDragged, view, points[i], flags));
  source.enqueue(mouseAt(EventType::LeftMouseUp, view, points.back(), flags));
  Ref<Event> down = mouseAt(EventType::LeftMouseDown, view, points.front(), flags, clicks);
  view.window()->sendEvent(*down);
}

// A two-stop black-to-white gradient, or the stops given.
Ref<ZVGradient> gradientWithOffsets(const std::vector<float>& offsets) {
  std::vector<std::pair<Ref<Color>, double>> stops;
  for (size_t i = 0; i < offsets.size(); ++i)
    stops.push_back({Color::calibratedWhite(double(i) / std::max<size_t>(1, offsets.size() - 1)), offsets[i]});
  return ZVGradient::gradientWithColorsAndLocations(stops);
}

std::vector<float> offsets(const ZVGradient& g) {
  std::vector<float> all;
  for (const Ref<ZVColorStop>& stop : g.colorStops()) all.push_back(stop->offset());
  return all;
}

// A press that starts no mouse loop (a double click on the strip or the square).
void press(View& view, Point inView, int clicks) {
  Ref<Event> down = mouseAt(EventType::LeftMouseDown, view, inView, 0, clicks);
  view.window()->sendEvent(*down);
}

struct PanelFixture {
  ZVGradientPanel* panel = ZVGradientPanel::sharedGradientPanel();
  Ref<FakeGradientWell> well = make<FakeGradientWell>();
  PanelFixture(const std::vector<float>& stops = {0, 1}) {
    well->setGradient(gradientWithOffsets(stops));
    panel->setGradientWell(well.get());
    panel->setTarget(well.get());
    panel->setAction(QStringLiteral("gradientChanged:"));
    panel->makeKeyAndOrderFront();
  }
  ~PanelFixture() { panel->close(); }
  ZVGradientColorEditor& stops() const { return *panel->colorEditor(); }
  // Where a stop of the offset sits, on its handle.
  Point handle(float offset) const {
    const double w = stops().bounds().size.width - 24;
    return makePoint(12 + offset * w, 5);
  }
};

TEST(ZVGradientPanel, TakesACopyOfTheWellsGradientAndHasItsControls) {
  PanelFixture f;
  ASSERT_TRUE(f.panel);
  EXPECT_EQ(ZVGradientPanel::existingSharedGradientPanel(), f.panel);
  EXPECT_NE(f.panel->gradient(), f.well->held.get());
  EXPECT_TRUE(f.panel->gradient()->isEqual(f.well->held.get()));
  EXPECT_EQ(f.stops().gradient(), f.panel->gradient());
  EXPECT_EQ(f.panel->positionEditor()->gradient(), f.panel->gradient());
  // The save button stays in the panel and saves the preset.
  ASSERT_TRUE(f.panel->saveButton());
  EXPECT_EQ(f.panel->saveButton()->superview(), f.panel->contentView());
  EXPECT_EQ(f.panel->saveButton()->action(), QStringLiteral("exportGradient:"));
  // Another well: the first is let go.
  auto other = make<FakeGradientWell>();
  other->setGradient(gradientWithOffsets({0.25f}));
  f.panel->setGradientWell(other.get());
  EXPECT_EQ(f.well->deactivations, 1);
  EXPECT_TRUE(f.panel->gradient()->isSingleColorGradient());
  f.panel->setGradientWell(f.well.get());
  EXPECT_EQ(other->deactivations, 1);
}

TEST(ZVGradientPanel, DraggingAStopMovesItAndTellsTheWell) {
  PanelFixture f;
  ZVGradientColorEditor& stops = f.stops();
  ASSERT_DOUBLE_EQ(stops.bounds().size.width, 230);  // the strip is 206 points
  pressAndDrag(stops, {f.handle(1), makePoint(12 + 103, 10)});
  EXPECT_EQ(stops.selectedColorStop(), 1u);
  EXPECT_FLOAT_EQ(offsets(*f.well->held)[1], 0.5f);
  // Beyond the strip's ends the offset stops at 0 and 1.
  pressAndDrag(stops, {f.handle(0.5f), makePoint(5, 10)});
  EXPECT_FLOAT_EQ(offsets(*f.well->held)[1], 0);
  pressAndDrag(stops, {f.handle(0), makePoint(300, 10)});
  // Overlapping handles: the first in the list is the one pressed.
  EXPECT_EQ(offsets(*f.well->held), (std::vector<float>{1, 0}));
  EXPECT_GE(f.well->changes, 3);
  // Reversing flips every stop; twice restores them.
  f.panel->reverseButton()->performClick();
  EXPECT_EQ(offsets(*f.well->held), (std::vector<float>{0, 1}));
  f.panel->reverseButton()->performClick();
  EXPECT_EQ(offsets(*f.well->held), (std::vector<float>{1, 0}));
}

TEST(ZVGradientPanel, StopsAreAddedAndRemovedButNeverTheLast) {
  PanelFixture f({0, 1});
  ZVGradientColorEditor& stops = f.stops();
  // Option-drag copies the pressed stop and moves the copy.
  pressAndDrag(stops, {f.handle(0), makePoint(12 + 0.25 * 206, 10)}, ModifierOption);
  ASSERT_EQ(f.well->held->countOfColorStops(), 3u);
  EXPECT_EQ(offsets(*f.well->held), (std::vector<float>{0, 1, 0.25f}));
  EXPECT_TRUE(f.well->held->colorStops()[2]->color()->isEqual(f.well->held->colorStops()[0]->color().get()));
  // A double click on the strip adds a stop of the colour well's colour.
  press(stops, makePoint(12 + 0.75 * 206, 35), 2);
  ASSERT_EQ(f.well->held->countOfColorStops(), 4u);
  EXPECT_FLOAT_EQ(offsets(*f.well->held)[3], 0.75f);
  EXPECT_EQ(stops.selectedColorStop(), 3u);
  // Dragged above the view and let go there: removed.
  pressAndDrag(stops, {f.handle(0.25f), makePoint(60, 200)});
  EXPECT_EQ(offsets(*f.well->held), (std::vector<float>{0, 1, 0.75f}));
  // Delete removes the selected stop.
  pressAndDrag(stops, {f.handle(1)});
  Ref<Event> del =
      Event::keyEvent(EventType::KeyDown, 0, f.panel, QString(QChar(0x7F)), QString(QChar(0x7F)), false, 51);
  f.panel->keyDown(*del);
  EXPECT_EQ(offsets(*f.well->held), (std::vector<float>{0, 0.75f}));
  pressAndDrag(stops, {f.handle(0.75f), makePoint(60, -100)});
  ASSERT_EQ(f.well->held->countOfColorStops(), 1u);
  // The last stop stays, dragged off or deleted; kind and Reverse are then disabled.
  EXPECT_FALSE(f.panel->segmentCtrl()->isEnabled());
  EXPECT_FALSE(f.panel->reverseButton()->isEnabled());
  f.panel->keyDown(*del);
  EXPECT_EQ(f.panel->gradient()->countOfColorStops(), 1u);
  // A gradient of several stops from a well enables them again.
  f.well->setGradient(gradientWithOffsets({0, 1}));
  EXPECT_TRUE(f.panel->segmentCtrl()->isEnabled());
  EXPECT_TRUE(f.panel->reverseButton()->isEnabled());
}

TEST(ZVGradientPanel, AngleAndCentreFollowThePointer) {
  PanelFixture f;
  ZVGradientPositionEditor& square = *f.panel->positionEditor();
  const Point c = makePoint(70, 70);
  // Axial: with Shift the angle plus 90 is a multiple of 15.
  pressAndDrag(square, {makePoint(c.x + 40, c.y + 13), makePoint(c.x + 30, c.y + 31)}, ModifierShift);
  const float angle = f.well->held->angle();
  EXPECT_NEAR(std::fmod(angle + 90 + 720, 15.0), 0, 1e-4) << angle;
  // A double click resets the angle.
  press(square, c, 2);
  EXPECT_FLOAT_EQ(f.well->held->angle(), -90);
  // Radial: the kind control, then the centre follows the pointer in half-sides.
  f.panel->segmentCtrl()->userClickedSegment(1);
  EXPECT_EQ(f.well->held->type(), ZVGradient::Radial);
  pressAndDrag(square, {makePoint(c.x + 35, c.y - 35)});
  EXPECT_NEAR(f.well->held->offset().x, 0.5, 1e-6);
  EXPECT_NEAR(f.well->held->offset().y, -0.5, 1e-6);
  press(square, c, 2);
  EXPECT_EQ(f.well->held->offset(), makePoint(0, 0));
}

TEST(ZVGradientPanel, OneStopGradientsShowNoHandlesAndIgnorePresses) {
  PanelFixture f({0.5f});
  const int before = f.well->changes;
  press(*f.panel->positionEditor(), makePoint(20, 20), 1);
  EXPECT_EQ(f.well->changes, before);
  f.panel->display();
  const QImage image = f.panel->widget()->grab().toImage();
  // The strip is drawn (mid grey), the handle row below it is empty.
  const Rect strip = f.stops().convertRectToView(f.stops().bounds(), nullptr);
  const int x = int(strip.origin.x + 115), handleY = int(image.height() - (strip.origin.y + 5));
  EXPECT_EQ(image.pixelColor(x, handleY).lightness(), image.pixelColor(x - 40, handleY).lightness());
}

TEST(ZVGradientPanel, TheWellsOwnChangeComesBackOnlyFromElsewhere) {
  PanelFixture f;
  ZVGradient* mine = f.panel->gradient();
  // Telling the well of an edit: the well's new gradient is not taken back.
  f.panel->reverseButton()->performClick();
  EXPECT_EQ(f.panel->gradient(), mine);
  // A change of the well's gradient from elsewhere is.
  f.well->setGradient(gradientWithOffsets({0.1f, 0.2f, 0.3f}));
  EXPECT_NE(f.panel->gradient(), mine);
  EXPECT_EQ(f.panel->gradient()->countOfColorStops(), 3u);
  EXPECT_EQ(f.stops().gradient(), f.panel->gradient());
}

TEST(ZVGradientPanel, SavesThePresetFile) {
  PanelFixture f({0, 0.4f, 1});
  test::TemporaryFolder folder;
  const QString path = folder.file(QStringLiteral("Mine.gradient"));
  ASSERT_TRUE(f.panel->writeGradientToFile(path));
  Ref<ZVGradient> read = ZVGradient::gradientWithContentsOfFile(path);
  ASSERT_TRUE(read);
  EXPECT_EQ(offsets(*read), offsets(*f.panel->gradient()));
  for (size_t i = 0; i < 3; ++i)
    EXPECT_NEAR(read->colorStops()[i]->color()->rgba().red, f.panel->gradient()->colorStops()[i]->color()->rgba().red,
                1e-3);
  EXPECT_FALSE(f.panel->writeGradientToFile(folder.file(QStringLiteral("missing/Mine.gradient"))));
}

}  // namespace
}  // namespace vg
