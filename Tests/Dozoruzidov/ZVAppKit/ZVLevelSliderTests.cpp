// The level slider: scripted drags move the knob pressed, the black point stops at the
// white one, the grey knob wins where knobs overlap, and a press beside the knobs
// does not track.
#include <QAccessible>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVAppKit/Views/ZVLevelSlider.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Events/EventSource.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

// A levels adjustment with its three points as properties.
class LevelsAdjustment : public Object {
  VG_OBJECT(LevelsAdjustment, Object)
 public:
  double black() const { return m_black; }
  void setBlack(double v) { setAndNotify(m_black, v, QStringLiteral("black")); }
  double gray() const { return m_gray; }
  void setGray(double v) { setAndNotify(m_gray, v, QStringLiteral("gray")); }
  double white() const { return m_white; }
  void setWhite(double v) { setAndNotify(m_white, v, QStringLiteral("white")); }
  static void describe(ClassBuilder<LevelsAdjustment>& b) {
    b.property("black", &LevelsAdjustment::black, &LevelsAdjustment::setBlack)
        .property("gray", &LevelsAdjustment::gray, &LevelsAdjustment::setGray)
        .property("white", &LevelsAdjustment::white, &LevelsAdjustment::setWhite);
  }

 private:
  double m_black = 0.1, m_gray = 0.4, m_white = 0.9;
};
VG_DEFINE_CLASS(LevelsAdjustment)

namespace {

class LevelsModel : public Object {
 public:
  std::vector<QString> changed;
  void observeValueForKeyPath(const QString& keyPath, Object*, const Change&, void*) override { changed.push_back(keyPath); }
};

struct SliderFixture : ::testing::Test {
  Ref<Window> window = Window::create(makeRect(100, 100, 300, 100), WindowStyleTitled);
  Ref<ZVLevelSlider> slider = ZVLevelSlider::create(makeRect(20, 20, 240, 30));
  void SetUp() override { window->contentView()->addSubview(slider.get()); }
  void TearDown() override { window->close(); }

  Point centreOf(double value) const {
    const Rect r = slider->knobRectForValue(value);
    return makePoint(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
  }
  Ref<Event> at(EventType type, Point inSlider) {
    return Event::mouseEvent(type, slider->convertPointToView(inSlider, nullptr), 0, window.get());
  }
  // Press at `from`, drag to `to`, release there.
  void drag(Point from, Point to) {
    EventSource::shared().enqueue(at(EventType::LeftMouseDragged, to));
    EventSource::shared().enqueue(at(EventType::LeftMouseUp, to));
    Ref<Event> down = at(EventType::LeftMouseDown, from);
    slider->mouseDown(*down);
  }
};

TEST_F(SliderFixture, DraggedKnobsSetTheirPointsWithinEachOther) {
  auto model = make<LevelsModel>();
  for (const char* key : {"blackValue", "grayValue", "whiteValue"}) slider->addObserver(model.get(), QString::fromLatin1(key));
  // The white knob to a quarter.
  drag(centreOf(1), centreOf(0.25));
  EXPECT_NEAR(slider->whiteValue(), 0.25, 1e-9);
  // The black knob dragged past the white one stops there.
  drag(centreOf(0), centreOf(0.8));
  EXPECT_NEAR(slider->blackValue(), 0.25, 1e-9);
  EXPECT_EQ(slider->trackedKnob(), ZVLevelSlider::KnobNone);
  // The grey knob goes anywhere, clamped to the track.
  drag(centreOf(0.5), makePoint(1000, 0));
  EXPECT_DOUBLE_EQ(slider->grayValue(), 1);
  EXPECT_EQ(model->changed.size(), 6u);  // the drag and the release of each knob
  EXPECT_EQ(model->changed.back(), QStringLiteral("grayValue"));
  // Where grey and white overlap, grey is taken.
  slider->setGrayValue(0.25);
  EXPECT_EQ(slider->knobAtLocation(centreOf(0.25)), ZVLevelSlider::KnobGray);
  // A press beside every knob does not track; the queued release stays.
  model->changed.clear();
  EventSource::shared().enqueue(at(EventType::LeftMouseUp, centreOf(0.6)));
  Ref<Event> beside = at(EventType::LeftMouseDown, centreOf(0.6));
  slider->mouseDown(*beside);
  EXPECT_TRUE(model->changed.empty());
  EXPECT_TRUE(EventSource::shared().nextEvent(EventMaskAny, 0));
  // A nil bound value leaves the knob in place.
  slider->setValueForKey(Value(), QStringLiteral("whiteValue"));
  EXPECT_NEAR(slider->whiteValue(), 0.25, 1e-9);
  for (const char* key : {"blackValue", "grayValue", "whiteValue"}) slider->removeObserver(model.get(), QString::fromLatin1(key));
}

TEST_F(SliderFixture, KnobCentresSpanTheTrackInsideHalfAKnob) {
  // Knob 17 wide after the 2-point insets: centres from 0 + 10.5 to 240 - 10.5.
  EXPECT_DOUBLE_EQ(centreOf(0).x, 10.5);
  EXPECT_DOUBLE_EQ(centreOf(1).x, 229.5);
  // Inset by 4 above and below at the regular size, by 2 at the smaller ones.
  EXPECT_DOUBLE_EQ(slider->knobRectForValue(0.5).size.height, 22);
  for (ControlSize size : {ControlSize::Small, ControlSize::Mini}) {
    slider->setControlSize(size);
    EXPECT_DOUBLE_EQ(slider->knobRectForValue(0.5).size.height, 26);
    EXPECT_DOUBLE_EQ(centreOf(1).x, 229.5);
  }
}

TEST_F(SliderFixture, DraggingTheGreyKnobWritesTheBoundModelValue) {
  auto levels = make<LevelsAdjustment>();
  for (const char* key : {"black", "gray", "white"})
    slider->bind(QString::fromLatin1(key) + QStringLiteral("Value"), levels.get(), QString::fromLatin1(key));
  // The model's points place the knobs.
  EXPECT_DOUBLE_EQ(slider->grayValue(), 0.4);
  EXPECT_DOUBLE_EQ(slider->whiteValue(), 0.9);
  // Dragging the grey knob as the user would, through the window.
  window->orderFront();
  const Point from = slider->convertPointToView(centreOf(0.4), nullptr);
  const Point to = slider->convertPointToView(centreOf(0.7), nullptr);
  EventSource::shared().enqueue(Event::mouseEvent(EventType::LeftMouseDragged, to, 0, window.get()));
  EventSource::shared().enqueue(Event::mouseEvent(EventType::LeftMouseUp, to, 0, window.get()));
  Ref<Event> down = Event::mouseEvent(EventType::LeftMouseDown, from, 0, window.get());
  window->sendEvent(*down);
  EXPECT_NEAR(levels->gray(), 0.7, 1e-9);
  EXPECT_DOUBLE_EQ(levels->black(), 0.1);
  // The model changed elsewhere moves the knob, and a disabled slider ignores the mouse.
  levels->setWhite(0.95);
  EXPECT_DOUBLE_EQ(slider->whiteValue(), 0.95);
  slider->setEnabled(false);
  EventSource::shared().enqueue(Event::mouseEvent(EventType::LeftMouseUp, from, 0, window.get()));
  Ref<Event> again = Event::mouseEvent(EventType::LeftMouseDown, to, 0, window.get());
  window->sendEvent(*again);
  EXPECT_NEAR(levels->gray(), 0.7, 1e-9);
  EventSource::shared().nextEvent(EventMaskAny, 0);
  // Assistive technology finds the slider by name, with its three knobs.
  ASSERT_TRUE(slider->widget());
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(slider->widget());
  ASSERT_TRUE(accessible);
  EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Levels"));
  EXPECT_EQ(accessible->role(), QAccessible::Slider);
  ASSERT_EQ(accessible->childCount(), 3);
  EXPECT_EQ(accessible->child(1)->text(QAccessible::Name), QStringLiteral("Gray point"));
  // The knobs drawn where the values put them: the grey knob at 0.7.
  const QImage shot = slider->widget()->grab().toImage();
  if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR")) shot.save(qEnvironmentVariable("VG_UI_GRAB_DIR") + "/level-slider.png");
  const Point grey = centreOf(0.7);
  const double ratio = shot.devicePixelRatio();
  const QColor knob = shot.pixelColor(int(grey.x * ratio), int((slider->bounds().size.height - grey.y) * ratio));
  EXPECT_NEAR(knob.red(), 128, 30) << knob.name().toStdString();
  for (const char* key : {"black", "gray", "white"}) slider->unbind(QString::fromLatin1(key) + QStringLiteral("Value"));
}

TEST_F(SliderFixture, TheCellTracksTheKnobPressedAndDrawsItDarkerMeanwhile) {
  EXPECT_EQ(&ZVLevelSlider::cellClass(), &ZVLevelSliderCell::staticClass());
  ZVLevelSliderCell* cell = slider->cell();
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->sliderView(), slider.get());
  // Beside the knobs nothing tracks.
  EXPECT_FALSE(cell->startTrackingAt(makePoint(centreOf(0.25).x, 1), *slider));
  EXPECT_FALSE(cell->isTracking());
  window->makeKeyAndOrderFront();
  auto whiteKnobLightness = [&] {
    const QImage shot = slider->widget()->grab().toImage();
    const double ratio = shot.devicePixelRatio();
    const Point c = centreOf(slider->whiteValue());
    return shot.pixelColor(int(c.x * ratio), int((30 - c.y) * ratio)).lightness();
  };
  const int resting = whiteKnobLightness();
  ASSERT_TRUE(cell->startTrackingAt(centreOf(1), *slider));
  EXPECT_EQ(cell->trackedKnob(), ZVLevelSliderCell::KnobWhite);
  const QImage pressed = slider->widget()->grab().toImage();
  if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR")) pressed.save(qEnvironmentVariable("VG_UI_GRAB_DIR") + "/level-slider.png");
  EXPECT_LT(whiteKnobLightness(), resting - 15);
  EXPECT_TRUE(cell->continueTracking(centreOf(1), centreOf(0.6), *slider));
  EXPECT_NEAR(slider->whiteValue(), 0.6, 1e-9);
  cell->stopTracking(centreOf(0.6), centreOf(0.6), *slider, true);
  EXPECT_FALSE(cell->isTracking());
  EXPECT_EQ(cell->trackedKnob(), ZVLevelSliderCell::KnobNone);
  EXPECT_EQ(whiteKnobLightness(), resting);
}

}  // namespace
}  // namespace vg
