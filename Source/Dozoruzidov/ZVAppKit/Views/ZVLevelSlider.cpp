#include "Dozoruzidov/ZVAppKit/Views/ZVLevelSlider.h"

#include <algorithm>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/GraphicsPathZVAdditions.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Events/EventSource.h"

namespace vg {

VG_DEFINE_CLASS(ZVLevelSlider)

namespace {
constexpr double PlatformKnobWidth = 21;  // the regular slider knob
constexpr double KnobInsetX = 2, KnobInsetY = 4;
}  // namespace

Ref<ZVLevelSlider> ZVLevelSlider::create(const Rect& frame) {
  auto slider = make<ZVLevelSlider>();
  slider->initWithFrame(frame);
  return slider;
}

void ZVLevelSlider::initWithFrame(const Rect& frame) {
  DrawnControl::initWithFrame(frame);
  setDefaultValues();
  setAccessibilityLabel(QStringLiteral("Levels"));
}

QStringList ZVLevelSlider::userBindings() const {
  return {QStringLiteral("blackValue"), QStringLiteral("grayValue"), QStringLiteral("whiteValue")};
}

std::vector<AccessibilityElement> ZVLevelSlider::accessibilityChildren() const {
  return {{QStringLiteral("Black point"), AccessibilityRole::Slider, knobRectForValue(m_black), m_tracked == KnobBlack},
          {QStringLiteral("Gray point"), AccessibilityRole::Slider, knobRectForValue(m_gray), m_tracked == KnobGray},
          {QStringLiteral("White point"), AccessibilityRole::Slider, knobRectForValue(m_white), m_tracked == KnobWhite}};
}

void ZVLevelSlider::setDefaultValues() {
  m_white = 1, m_black = 0, m_gray = 0.5;
  setNeedsDisplay(true);
}

void ZVLevelSlider::setLevel(double& field, double value, const char* key) {
  const QString name = QString::fromLatin1(key);
  willChangeValueForKey(name);
  field = value;
  didChangeValueForKey(name);
  setNeedsDisplay(true);
}

void ZVLevelSlider::setBlackValue(double v) { setLevel(m_black, v, "blackValue"); }
void ZVLevelSlider::setGrayValue(double v) { setLevel(m_gray, v, "grayValue"); }
void ZVLevelSlider::setWhiteValue(double v) { setLevel(m_white, v, "whiteValue"); }

Value ZVLevelSlider::valueForKey(const QString& key) const {
  if (key == "blackValue") return Value(m_black);
  if (key == "grayValue") return Value(m_gray);
  if (key == "whiteValue") return Value(m_white);
  return DrawnControl::valueForKey(key);
}

void ZVLevelSlider::setValueForKey(const Value& value, const QString& key) {
  const bool level = key == "blackValue" || key == "grayValue" || key == "whiteValue";
  if (level && value.isNone()) return;
  if (key == "blackValue") setBlackValue(value.toDouble());
  else if (key == "grayValue") setGrayValue(value.toDouble());
  else if (key == "whiteValue") setWhiteValue(value.toDouble());
  else DrawnControl::setValueForKey(value, key);
}

Rect ZVLevelSlider::knobRectForValue(double value) const {
  const Rect b = bounds();
  const Rect knob = RectInset(makeRect(b.origin.x, b.origin.y, PlatformKnobWidth, b.size.height), KnobInsetX, KnobInsetY);
  const double h = knob.size.width * 0.5 + 2;
  const double minX = b.origin.x, maxX = b.origin.x + b.size.width;
  const double x = minX + h + value * ((maxX - h) - (minX + h));
  const double y = knob.origin.y + knob.size.height / 2;
  return makeRect(x - knob.size.width / 2, y - knob.size.height / 2, knob.size.width, knob.size.height);
}

int ZVLevelSlider::knobAtLocation(Point p) const {
  if (RectContainsPoint(knobRectForValue(m_gray), p)) return KnobGray;
  if (RectContainsPoint(knobRectForValue(m_white), p)) return KnobWhite;
  if (RectContainsPoint(knobRectForValue(m_black), p)) return KnobBlack;
  return KnobNone;
}

void ZVLevelSlider::continueTracking(Point p) {
  const Rect r0 = knobRectForValue(0), r1 = knobRectForValue(1);
  const double c0 = r0.origin.x + r0.size.width / 2, c1 = r1.origin.x + r1.size.width / 2;
  const double v = c1 > c0 ? std::clamp((p.x - c0) / (c1 - c0), 0.0, 1.0) : 0;
  switch (m_tracked) {
    case KnobGray: setGrayValue(v); break;
    case KnobBlack: setBlackValue(std::min(v, m_white)); break;
    case KnobWhite: setWhiteValue(std::max(v, m_black)); break;
    default: return;
  }
  // The user's change goes to the bound model, and to the target while dragging when
  // the slider is continuous.
  userActed(isContinuous());
}

void ZVLevelSlider::mouseDown(Event& event) {
  Ref<ZVLevelSlider> hold(this);
  if (!isEnabled()) return;
  m_tracked = knobAtLocation(convertPointFromView(event.locationInWindow(), nullptr));
  if (m_tracked == KnobNone) return;
  setNeedsDisplay(true);
  const EventMask mask = eventMaskFor(EventType::LeftMouseDragged) | eventMaskFor(EventType::LeftMouseUp);
  for (;;) {
    Ref<Event> next = EventSource::shared().nextEvent(mask);
    if (!next) break;
    continueTracking(convertPointFromView(next->locationInWindow(), nullptr));
    if (next->type() == EventType::LeftMouseUp) break;
  }
  m_tracked = KnobNone;
  setNeedsDisplay(true);
  if (!isContinuous()) sendAction();
}

void ZVLevelSlider::drawRect(const Rect&) {
  GraphicsContext* g = GraphicsContext::current();
  if (!g) return;
  const Rect b = RectInset(bounds(), 2, 0);
  // The bar.
  const Rect bar = makeRect(b.origin.x, b.origin.y + b.size.height / 2 - 2, b.size.width, 4);
  g->setRGBFillColor(0.75, 0.75, 0.75, 1);
  g->fillRect(bar);
  const RGBAColor shadow{0, 0, 0, 0.4};
  g->saveGState();
  g->setShadowWithColor(makeSize(0, -0.5), 1.5, &shadow);
  const struct {
    int knob;
    double value;
    RGBAColor color;
  } knobs[] = {{KnobGray, m_gray, {0.5, 0.5, 0.5, 1}}, {KnobBlack, m_black, {0.33, 0.33, 0.33, 1}}, {KnobWhite, m_white, {1, 1, 1, 1}}};
  for (const auto& k : knobs) {
    RGBAColor c = k.color;
    if (k.knob == m_tracked) c = {c.red * 0.9, c.green * 0.9, c.blue * 0.9, c.alpha};  // 10 % towards black
    g->beginPath();
    g->addPath(bezierPathWithRoundedRectRadius(knobRectForValue(k.value), 4));
    g->setFillColor(c);
    g->fillPath();
  }
  g->restoreGState();
}

}  // namespace vg
