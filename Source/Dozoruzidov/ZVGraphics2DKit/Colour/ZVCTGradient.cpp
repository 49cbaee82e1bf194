/*
 * Paints multi-stop gradients into a graphics context, along an axis or outward from a centre, and
 * computes the colour at a single parameter from the same elements. The elements are kept sorted
 * by position as they are inserted, and both the evaluation and the stop list given to the context
 * rely on that order. The path variants clip to the path and then run the rect fills over its
 * bounds, so all drawing ends in those two fills. Each fill changes the clip only between a save
 * and a restore of the graphics state.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVCTGradient.h"

#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGraphicsContextQueries.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Graphics/GraphicsContext.h"

namespace vg {

VG_DEFINE_CLASS(ZVCTGradient)

namespace {

GraphicsContext* contextOrCurrent(GraphicsContext* context) {
  return context ? context : ZVGetCurrentGraphicsContext();
}

}  // namespace

ZVCTGradient::ZVCTGradient() = default;
ZVCTGradient::~ZVCTGradient() = default;

void ZVCTGradient::addElement(const ZVGradientElement& element) {
  // Stepping past equal positions keeps them in the order added, which makes a hard edge: with two
  // elements at 0.5, evaluate gives the first one's colour at 0.5 and starts from the second just
  // above it.
  auto at = m_elements.begin();
  while (at != m_elements.end() && at->position <= element.position) ++at;
  m_elements.insert(at, element);
}

RGBAColor ZVCTGradient::evaluate(double t) const {
  if (m_elements.empty()) return {1, 1, 1, 1};
  // Finds the segment around t. Elements at 0, 0.5 and 1 with t = 0.75 give a = 1 and f = 0.5, an
  // even mix of the last two.
  size_t a = 0;
  while (a + 1 < m_elements.size() && t > m_elements[a + 1].position) ++a;
  const ZVGradientElement& A = m_elements[a];
  // On the last element B is A itself, so one of the two tests below returns and the division is
  // reached only with t strictly between two different positions.
  const ZVGradientElement& B = a + 1 < m_elements.size() ? m_elements[a + 1] : A;
  if (t <= A.position) return {A.red, A.green, A.blue, A.alpha};
  if (t >= B.position) return {B.red, B.green, B.blue, B.alpha};
  double f = (t - A.position) / (double(B.position) - A.position);
  return {A.red + f * (B.red - A.red), A.green + f * (B.green - A.green), A.blue + f * (B.blue - A.blue),
          A.alpha + f * (B.alpha - A.alpha)};
}

namespace {

std::vector<GradientStop> stopsOf(const std::vector<ZVGradientElement>& elements) {
  std::vector<GradientStop> stops;
  stops.reserve(elements.size());
  for (const ZVGradientElement& e : elements) stops.push_back({double(e.position), {e.red, e.green, e.blue, e.alpha}});
  return stops;
}

// The axis of an axial fill: its ends touch the rect's extreme corners in the direction.
std::pair<Point, Point> axialEnds(const Rect& rect, float angle) {
  if (angle == 0) return {{rect.minX(), rect.minY()}, {rect.maxX(), rect.minY()}};
  if (angle == 90) return {{rect.minX(), rect.minY()}, {rect.minX(), rect.maxY()}};
  float r = float(double(angle) * M_PI / 180);
  float w = float(rect.size.width), h = float(rect.size.height);
  float dx, dy;
  // Both branches give a length of w·|cos| + h·|sin|; a square of side 100 at 45 degrees gives
  // about 141.4, so dx and dy are 100 and the axis joins two corners. Past 45 degrees the angle is
  // measured from the vertical instead, which keeps the cosine in the divisor away from zero.
  if (std::fabs(std::tan(r)) <= 1) {
    float length = std::fabs(std::sin(r)) * (h - std::fabs(std::tan(r)) * w) + w / std::fabs(std::cos(r));
    dx = std::cos(r) * length;
    dy = std::sin(r) * length;
  } else {
    float s = float(double(r) - M_PI / 2);
    float length = std::fabs(std::sin(s)) * (w - std::fabs(std::tan(s)) * h) + h / std::fabs(std::cos(s));
    dx = -std::sin(s) * length;
    dy = std::cos(s) * length;
  }
  double midX = rect.minX() + rect.size.width / 2, midY = rect.minY() + rect.size.height / 2;
  return {{midX - dx / 2.0, midY - dy / 2.0}, {midX + dx / 2.0, midY + dy / 2.0}};
}

}  // namespace

void ZVCTGradient::fillRectAngle(const Rect& rect, float angle, GraphicsContext* context) const {
  GraphicsContext* cx = contextOrCurrent(context);
  if (!cx || m_elements.empty()) return;
  auto [start, end] = axialEnds(rect, angle);
  cx->saveGState();
  cx->clipToRect(rect);
  cx->drawLinearGradient(stopsOf(m_elements), start, end, {});
  cx->restoreGState();
}

void ZVCTGradient::radialFillRectRelativeCenterPosition(const Rect& rect, Point relativeCenter,
                                                        GraphicsContext* context) const {
  GraphicsContext* cx = contextOrCurrent(context);
  if (!cx || m_elements.empty()) return;
  double w = rect.size.width, h = rect.size.height;
  Point center{rect.minX() + w / 2 + w * 0.5 * relativeCenter.x, rect.minY() + h / 2 + h * 0.5 * relativeCenter.y};
  // The radius is half the longer side wherever the centre lies: a 200 by 100 rect gives 100, less
  // than the distance from its middle to a corner.
  double radius = double(float(std::max(w, h) * 0.5));
  cx->saveGState();
  cx->clipToRect(rect);
  cx->drawRadialGradient(stopsOf(m_elements), center, -1, center, radius, {true, true});
  cx->restoreGState();
}

namespace {

template <class Fill>
void fillPathBounds(const ZVBezierPath* path, GraphicsContext* cx, Fill&& fill) {
  // Without a path the fill still runs, with an empty rect and no added clip.
  if (!cx) return;
  cx->saveGState();
  Rect bounds{};
  if (path) {
    cx->beginPath();
    cx->addPath(path->nativeBezierPath());
    cx->clip(path->fillRule());
    bounds = path->bounds();
  }
  fill(bounds);
  cx->restoreGState();
}

}  // namespace

void ZVCTGradient::drawInBezierPathAngle(const ZVBezierPath* path, float angle, GraphicsContext* context) const {
  // Resolved once here so that the path clip and the fill inside it go to the same context.
  GraphicsContext* cx = contextOrCurrent(context);
  fillPathBounds(path, cx, [&](const Rect& bounds) { fillRectAngle(bounds, angle, cx); });
}

void ZVCTGradient::drawInBezierPathRelativeCenterPosition(const ZVBezierPath* path, Point relativeCenter,
                                                          GraphicsContext* context) const {
  GraphicsContext* cx = contextOrCurrent(context);
  fillPathBounds(path, cx, [&](const Rect& bounds) { radialFillRectRelativeCenterPosition(bounds, relativeCenter, cx); });
}

}  // namespace vg
