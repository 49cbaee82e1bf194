/*
 * Converts between a pair of offsets and a point on a pad with a 2-point margin: pointForOffset
 * goes from values to a point for drawing, and processEvent goes from the mouse point back to
 * values. mouseDown runs its own event loop until the release and passes the press and each drag
 * to processEvent. The float setters go through setFloat, which tells observers and asks for a
 * redraw. The box view inherits all of this and replaces only the drawing.
 */
#include "Dozoruzidov/ZVAppKit/Views/ZVXYOffsetView.h"

#include <algorithm>
#include <cmath>

#include "Dozoruzidov/ZVAppKit/Colors/ZVWellDrawing.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/GraphicsPathZVAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Events/EventSource.h"

namespace vg {

VG_DEFINE_CLASS(ZVXYOffsetView)
VG_DEFINE_CLASS(ZVBoxOffsetView)

namespace {
constexpr double Inset = 2;
// The keys whose setting through setValueForKey asks for a redraw; they are the same ones that
// valueForKey answers itself.
const QStringList& exposedKeys() {
  static const QStringList keys{"xOffsetValue", "yOffsetValue", "xOffsetMinimumValue", "yOffsetMinimumValue",
                                "xOffsetMaximumValue", "yOffsetMaximumValue", "enabled"};
  return keys;
}
}  // namespace

Ref<ZVXYOffsetView> ZVXYOffsetView::create(const Rect& frame) {
  auto view = make<ZVXYOffsetView>();
  view->initWithFrame(frame);
  view->setAccessibilityLabel(QStringLiteral("Offset"));
  return view;
}

Ref<ZVBoxOffsetView> ZVBoxOffsetView::create(const Rect& frame) {
  auto view = make<ZVBoxOffsetView>();
  view->initWithFrame(frame);
  view->setAccessibilityLabel(QStringLiteral("Offset"));
  return view;
}

// The key must name the property that the field backs, because observers are told of the change
// under that name, before and after the write. The value is neither compared nor clamped: an equal
// one still notifies, and one outside the range is stored as given.
void ZVXYOffsetView::setFloat(float& field, float value, const char* key) {
  const QString name = QString::fromLatin1(key);
  willChangeValueForKey(name);
  field = value;
  didChangeValueForKey(name);
  setNeedsDisplay(true);
}

void ZVXYOffsetView::setXOffsetValue(float v) { setFloat(m_xOffsetValue, v, "xOffsetValue"); }
void ZVXYOffsetView::setYOffsetValue(float v) { setFloat(m_yOffsetValue, v, "yOffsetValue"); }
void ZVXYOffsetView::setXOffsetMinimumValue(float v) { setFloat(m_xOffsetMinimumValue, v, "xOffsetMinimumValue"); }
void ZVXYOffsetView::setYOffsetMinimumValue(float v) { setFloat(m_yOffsetMinimumValue, v, "yOffsetMinimumValue"); }
void ZVXYOffsetView::setXOffsetMaximumValue(float v) { setFloat(m_xOffsetMaximumValue, v, "xOffsetMaximumValue"); }
void ZVXYOffsetView::setYOffsetMaximumValue(float v) { setFloat(m_yOffsetMaximumValue, v, "yOffsetMaximumValue"); }

void ZVXYOffsetView::setEnabled(bool enabled) {
  willChangeValueForKey(QStringLiteral("enabled"));
  DrawnControl::setEnabled(enabled);
  didChangeValueForKey(QStringLiteral("enabled"));
  setNeedsDisplay(true);
}

void ZVXYOffsetView::awakeFromNib() {
  // A label that is already set is kept.
  if (accessibilityLabel().isEmpty()) setAccessibilityLabel(QStringLiteral("Offset"));
  // This replaces whatever range was set earlier, so a different range has to be set after this
  // call.
  setXOffsetMinimumValue(-20), setYOffsetMinimumValue(-20);
  setXOffsetMaximumValue(20), setYOffsetMaximumValue(20);
}

Value ZVXYOffsetView::valueForKey(const QString& key) const {
  if (key == "xOffsetValue") return Value(m_xOffsetValue);
  if (key == "yOffsetValue") return Value(m_yOffsetValue);
  if (key == "xOffsetMinimumValue") return Value(m_xOffsetMinimumValue);
  if (key == "yOffsetMinimumValue") return Value(m_yOffsetMinimumValue);
  if (key == "xOffsetMaximumValue") return Value(m_xOffsetMaximumValue);
  if (key == "yOffsetMaximumValue") return Value(m_yOffsetMaximumValue);
  if (key == "enabled") return Value(isEnabled());
  return DrawnControl::valueForKey(key);
}

void ZVXYOffsetView::setValueForKey(const Value& value, const QString& key) {
  if (value.isNone()) return;
  if (key == "xOffsetValue") setXOffsetValue(value.toFloat());
  else if (key == "yOffsetValue") setYOffsetValue(value.toFloat());
  else if (key == "xOffsetMinimumValue") setXOffsetMinimumValue(value.toFloat());
  else if (key == "yOffsetMinimumValue") setYOffsetMinimumValue(value.toFloat());
  else if (key == "xOffsetMaximumValue") setXOffsetMaximumValue(value.toFloat());
  else if (key == "yOffsetMaximumValue") setYOffsetMaximumValue(value.toFloat());
  else if (key == "enabled") setIsEnabled(value.toBool());
  else DrawnControl::setValueForKey(value, key);
  if (exposedKeys().contains(key)) setNeedsDisplay(true);
}

// A pad 104 wide with a range of -20 to 20 has 100 usable points, 2.5 a unit, so offset 0 lands at
// 20 * 2.5 + 2 = 52, the middle. Nothing is clamped: an offset beyond the range is placed outside
// the margins.
Point ZVXYOffsetView::pointForOffset(float x, float y) const {
  const Rect b = bounds();
  const float sx = float(b.size.width - 2 * Inset) / (m_xOffsetMaximumValue - m_xOffsetMinimumValue);
  const float sy = float(b.size.height - 2 * Inset) / (m_yOffsetMaximumValue - m_yOffsetMinimumValue);
  return makePoint((x - m_xOffsetMinimumValue) * sx + Inset, (y - m_yOffsetMinimumValue) * sy + Inset);
}

void ZVXYOffsetView::processEvent(const Event& event) {
  const Point p = convertPointFromView(event.locationInWindow(), nullptr);
  const Rect b = bounds();
  // An empty range would divide by zero: the value stays at the minimum.
  auto valueAt = [](double at, double length, float minimum, float maximum) {
    // Written as a negated test so that a reversed range and a NaN limit also end here; std::clamp
    // needs its lower bound not to exceed its upper one.
    if (!(maximum > minimum)) return minimum;
    const float scale = float(length - 2 * Inset) / (maximum - minimum);
    // The inverse of pointForOffset: on a pad 104 wide ranging from -20 to 20, a point at 77 gives
    // -20 + 75 / 2.5 = 10, and one at 110 is held at 20. A pad no longer than its two margins has
    // no positive scale and gives the minimum.
    return scale > 0 ? std::clamp(minimum + float(at - Inset) / scale, minimum, maximum) : minimum;
  };
  setXOffsetValue(valueAt(p.x, b.size.width, m_xOffsetMinimumValue, m_xOffsetMaximumValue));
  setYOffsetValue(valueAt(p.y, b.size.height, m_yOffsetMinimumValue, m_yOffsetMaximumValue));
  // Comes after both setters, so that x and y are both up to date when the action is reported.
  userActed(isContinuous());
}

void ZVXYOffsetView::mouseDown(Event& event) {
  if (!isEnabled()) return;
  // Keeps the view alive through the nested loop, during which an action or observer could drop
  // the last other reference to it.
  Ref<ZVXYOffsetView> hold(this);
  processEvent(event);
  const EventMask mask = eventMaskFor(EventType::LeftMouseDragged) | eventMaskFor(EventType::LeftMouseUp);
  for (;;) {
    Ref<Event> next = EventSource::shared().nextEvent(mask);
    // The release is not processed, so the offset stays where the press or the last drag put it. A
    // null event ends the loop too.
    if (!next || next->type() == EventType::LeftMouseUp) break;
    processEvent(*next);
  }
  // A pad that is not continuous sends its action once, when the tracking is over.
  if (!isContinuous()) sendAction();
}

RGBAColor ZVXYOffsetView::color() const {
  return zvEnclosingViewColor(*this, Color::calibratedWhite(2.0 / 3, 1))->rgba();
}

const ZVGradient& ZVXYOffsetView::bezelGradient() {
  // Built on first use and then shared by all pads; the angle is set before the gradient is handed
  // out as const.
  static const Ref<ZVGradient> gradient = [] {
    Ref<ZVGradient> made = ZVGradient::gradientWithColorsAndLocations(
        {{Color::calibratedRGB(0, 0, 0, 0.2), 0.0}, {Color::calibratedRGB(1, 1, 1, 0), 1.0}});
    made->setAngle(90);
    return made;
  }();
  return *gradient;
}

// Needs a current graphics context, which both drawRect methods check for before they call it.
void ZVXYOffsetView::fillBezel() {
  GraphicsContext* g = GraphicsContext::current();
  g->beginPath();
  g->addPath(bezierPathWithRoundedRectRadius(bezelRect(), 2));
  g->setFillColor(color());
  g->fillPath();
  // The gradient is filled through a different path type, so the outline is built again; rect and
  // radius must match the first one or the shade would not line up with the colour.
  Ref<ZVBezierPath> rounded = ZVBezierPath::bezierPathWithRoundedRectRadius(bezelRect(), 2);
  bezelGradient().fillPath(rounded.get(), g);
}

// bezelRect() is inset by half a point so that the 1-point line covers whole points: centred on
// 0.5, it spans 0 to 1. It is drawn last to lie over marks that reach the edge.
void ZVXYOffsetView::strokeBezel() {
  GraphicsContext* g = GraphicsContext::current();
  g->setLineWidth(1);
  g->setStrokeColor({0, 0, 0, 1});
  g->beginPath();
  g->addPath(bezierPathWithRoundedRectRadius(bezelRect(), 2));
  g->strokePath();
}

void ZVXYOffsetView::drawRect(const Rect&) {
  GraphicsContext* g = GraphicsContext::current();
  if (!g) return;
  fillBezel();
  // A disabled pad shows only its fill, with neither marks nor frame.
  if (!isEnabled()) return;
  auto cross = [g](Point p, RGBAColor c) {
    g->setStrokeColor(c);
    g->setLineWidth(2);
    g->beginPath();
    g->moveToPoint(makePoint(p.x - 4, p.y)), g->addLineToPoint(makePoint(p.x + 4, p.y));
    g->moveToPoint(makePoint(p.x, p.y - 4)), g->addLineToPoint(makePoint(p.x, p.y + 4));
    g->strokePath();
  };
  cross(pointForOffset(m_xOffsetValue, m_yOffsetValue), {0, 0, 0, 1});
  // The zero mark goes over the offset's mark, so at offset 0 the white cross covers the black
  // one.
  cross(zeroPoint(), {1, 1, 1, 1});
  strokeBezel();
}

void ZVBoxOffsetView::drawRect(const Rect&) {
  GraphicsContext* g = GraphicsContext::current();
  if (!g) return;
  fillBezel();
  if (!isEnabled()) return;
  // The side comes from the width alone, cut to whole points: a pad 51 wide gets boxes of 25.
  const double s = std::trunc(bounds().size.width * 0.5);
  const Point p = pointForOffset(xOffsetValue(), yOffsetValue()), z = zeroPoint();
  const Rect box = makeRect(p.x - s / 2, p.y - s / 2, s, s), rest = makeRect(z.x - s / 2, z.y - s / 2, s, s);
  g->setLineWidth(1);
  g->setFillColor({0.33, 0.33, 0.33, 1});
  g->fillRect(box);
  g->setStrokeColor({0, 0, 0, 1});
  g->strokeRect(box);
  g->beginPath();
  for (int corner = 0; corner < 4; ++corner) {
    // Bit 0 of the counter picks the side in x and bit 1 the side in y, so 0 to 3 visit the four
    // corners, and each line joins the same corner of both boxes.
    const double dx = (corner & 1) ? s : 0, dy = (corner & 2) ? s : 0;
    g->moveToPoint(makePoint(box.origin.x + dx, box.origin.y + dy));
    g->addLineToPoint(makePoint(rest.origin.x + dx, rest.origin.y + dy));
  }
  g->strokePath();
  g->setFillColor({1, 1, 1, 0.8});
  // Painted after the box and the joining lines, so the resting square appears in front, with what
  // lies behind it showing faintly through. Its outline reuses the black stroke set above.
  g->fillRect(rest);
  g->strokeRect(rest);
  strokeBezel();
}

}  // namespace vg
