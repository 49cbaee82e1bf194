#include "Dozoruzidov/ZVAppKit/Views/ZVXYOffsetView.h"

#include <algorithm>
#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/GraphicsPathZVAdditions.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Events/EventSource.h"

namespace vg {

VG_DEFINE_CLASS(ZVXYOffsetView)
VG_DEFINE_CLASS(ZVBoxOffsetView)

namespace {
constexpr double Inset = 2;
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

void ZVXYOffsetView::setFloat(float& field, float value, const char* key) {
  const QString name = QString::fromLatin1(key);
  willChangeValueForKey(name);
  field = value;
  didChangeValueForKey(name);
  setNeedsDisplay(true);
}

void ZVXYOffsetView::setXOffsetValue(float v) { setFloat(m_x, v, "xOffsetValue"); }
void ZVXYOffsetView::setYOffsetValue(float v) { setFloat(m_y, v, "yOffsetValue"); }
void ZVXYOffsetView::setXOffsetMinimumValue(float v) { setFloat(m_xMin, v, "xOffsetMinimumValue"); }
void ZVXYOffsetView::setYOffsetMinimumValue(float v) { setFloat(m_yMin, v, "yOffsetMinimumValue"); }
void ZVXYOffsetView::setXOffsetMaximumValue(float v) { setFloat(m_xMax, v, "xOffsetMaximumValue"); }
void ZVXYOffsetView::setYOffsetMaximumValue(float v) { setFloat(m_yMax, v, "yOffsetMaximumValue"); }

void ZVXYOffsetView::setEnabled(bool enabled) {
  willChangeValueForKey(QStringLiteral("enabled"));
  DrawnControl::setEnabled(enabled);
  didChangeValueForKey(QStringLiteral("enabled"));
  setNeedsDisplay(true);
}

void ZVXYOffsetView::awakeFromNib() {
  if (accessibilityLabel().isEmpty()) setAccessibilityLabel(QStringLiteral("Offset"));
  setXOffsetMinimumValue(-20), setYOffsetMinimumValue(-20);
  setXOffsetMaximumValue(20), setYOffsetMaximumValue(20);
}

Value ZVXYOffsetView::valueForKey(const QString& key) const {
  if (key == "xOffsetValue") return Value(m_x);
  if (key == "yOffsetValue") return Value(m_y);
  if (key == "xOffsetMinimumValue") return Value(m_xMin);
  if (key == "yOffsetMinimumValue") return Value(m_yMin);
  if (key == "xOffsetMaximumValue") return Value(m_xMax);
  if (key == "yOffsetMaximumValue") return Value(m_yMax);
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

Point ZVXYOffsetView::pointForOffset(float x, float y) const {
  const Rect b = bounds();
  const float sx = float(b.size.width - 2 * Inset) / (m_xMax - m_xMin);
  const float sy = float(b.size.height - 2 * Inset) / (m_yMax - m_yMin);
  return makePoint((x - m_xMin) * sx + Inset, (y - m_yMin) * sy + Inset);
}

void ZVXYOffsetView::processEvent(const Event& event) {
  const Point p = convertPointFromView(event.locationInWindow(), nullptr);
  const Rect b = bounds();
  // An empty range would divide by zero: the value stays at the minimum.
  const float sx = m_xMax > m_xMin ? float(b.size.width - 2 * Inset) / (m_xMax - m_xMin) : 0;
  const float sy = m_yMax > m_yMin ? float(b.size.height - 2 * Inset) / (m_yMax - m_yMin) : 0;
  const float x = sx > 0 ? std::clamp(m_xMin + float(p.x - Inset) / sx, m_xMin, m_xMax) : m_xMin;
  const float y = sy > 0 ? std::clamp(m_yMin + float(p.y - Inset) / sy, m_yMin, m_yMax) : m_yMin;
  setXOffsetValue(x);
  setYOffsetValue(y);
  userActed(isContinuous());
}

void ZVXYOffsetView::mouseDown(Event& event) {
  if (!isEnabled()) return;
  Ref<ZVXYOffsetView> hold(this);
  processEvent(event);
  const EventMask mask = eventMaskFor(EventType::LeftMouseDragged) | eventMaskFor(EventType::LeftMouseUp);
  for (;;) {
    Ref<Event> next = EventSource::shared().nextEvent(mask);
    if (!next || next->type() == EventType::LeftMouseUp) break;
    processEvent(*next);
  }
  if (!isContinuous()) sendAction();
}

RGBAColor ZVXYOffsetView::color() const { return {0.83, 0.83, 0.83, 1}; }

void ZVXYOffsetView::fillBezel() {
  GraphicsContext* g = GraphicsContext::current();
  const Rect r = RectInset(bounds(), 0.5, 0.5);
  const GraphicsPath rounded = bezierPathWithRoundedRectRadius(r, 2);
  g->beginPath();
  g->addPath(rounded);
  g->setFillColor(color());
  g->fillPath();
  g->saveGState();
  g->beginPath();
  g->addPath(rounded);
  g->clip();
  // Black at 0.2 at the bottom to clear white at the top.
  g->drawLinearGradient({{0, {0, 0, 0, 0.2}}, {1, {1, 1, 1, 0}}}, makePoint(0, r.origin.y), makePoint(0, r.origin.y + r.size.height),
                        GradientExtend{});
  g->restoreGState();
}

void ZVXYOffsetView::drawRect(const Rect&) {
  GraphicsContext* g = GraphicsContext::current();
  if (!g) return;
  fillBezel();
  if (!isEnabled()) return;
  auto cross = [g](Point p, RGBAColor c) {
    g->setStrokeColor(c);
    g->setLineWidth(2);
    g->beginPath();
    g->moveToPoint(makePoint(p.x - 4, p.y)), g->addLineToPoint(makePoint(p.x + 4, p.y));
    g->moveToPoint(makePoint(p.x, p.y - 4)), g->addLineToPoint(makePoint(p.x, p.y + 4));
    g->strokePath();
  };
  cross(pointForOffset(m_x, m_y), {0, 0, 0, 1});
  cross(zeroPoint(), {1, 1, 1, 1});
  g->setLineWidth(1);
  g->setStrokeColor({0, 0, 0, 1});
  g->strokeRect(RectInset(bounds(), 0.5, 0.5));
}

void ZVBoxOffsetView::drawRect(const Rect&) {
  GraphicsContext* g = GraphicsContext::current();
  if (!g) return;
  fillBezel();
  if (!isEnabled()) return;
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
    const double dx = (corner & 1) ? s : 0, dy = (corner & 2) ? s : 0;
    g->moveToPoint(makePoint(box.origin.x + dx, box.origin.y + dy));
    g->addLineToPoint(makePoint(rest.origin.x + dx, rest.origin.y + dy));
  }
  g->strokePath();
  g->setFillColor({1, 1, 1, 0.8});
  g->fillRect(rest);
  g->strokeRect(rest);
  g->strokeRect(RectInset(bounds(), 0.5, 0.5));
}

}  // namespace vg
