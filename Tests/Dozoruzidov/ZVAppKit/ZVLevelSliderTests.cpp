// The level slider: scripted drags move the knob pressed, the black point stops at the
// white one, the grey knob wins where knobs overlap, and a press beside the knobs
// does not track.
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVAppKit/Views/ZVLevelSlider.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Events/EventSource.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {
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
  EXPECT_DOUBLE_EQ(slider->knobRectForValue(0.5).size.height, 22);
}

}  // namespace
}  // namespace vg
