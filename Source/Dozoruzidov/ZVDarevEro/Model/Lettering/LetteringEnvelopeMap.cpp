/*
 * Bends lettering outlines into a six-node envelope. The constructor reads the glyph frame and the
 * edge cubics once, and mapping then uses just those stored values. map() finds a point's place in
 * the frame, evaluates the top and bottom edges there and blends between them; mapPath() sends
 * every end and control point through it.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/LetteringEnvelopeMap.h"

#include <algorithm>

#include "Dozoruzidov/ZVDarevEro/Model/Lettering/Lettering.h"
#include "Dozoruzidov/ZVDarevEro/Model/Path.h"

namespace vg {

LetteringEnvelopeMap::LetteringEnvelopeMap(const Lettering& lettering) {
  Rect frame = lettering.glyphsBounds();
  Ref<Path> envelope = lettering.path();
  m_center = lettering.center();
  // Leaving early keeps m_identity true, so map() returns points unchanged and never divides by a
  // zero width or height.
  if (RectIsEmpty(frame) || !envelope || envelope->nodes().size() != 6) return;
  m_width = float(frame.size.width);
  m_height = float(frame.size.height);
  if (!(m_width > 0) || !(m_height > 0)) return;
  m_identity = false;
  m_minX = frame.origin.x;
  m_minY = frame.origin.y;
  const auto& n = envelope->nodes();
  m_top[0] = {n[0]->location(), n[0]->controlPoint2(), n[1]->controlPoint1(), n[1]->location()};
  m_top[1] = {n[1]->location(), n[1]->controlPoint2(), n[2]->controlPoint1(), n[2]->location()};
  // Nodes run along the top as 0, 1, 2 and back along the bottom as 3, 4, 5. The bottom is read
  // backwards with its control points swapped, so t grows the same way on both edges.
  m_bottom[0] = {n[5]->location(), n[5]->controlPoint1(), n[4]->controlPoint2(), n[4]->location()};
  m_bottom[1] = {n[4]->location(), n[4]->controlPoint1(), n[3]->controlPoint2(), n[3]->location()};
}

Point LetteringEnvelopeMap::map(Point p) const {
  if (m_identity) return p;
  float u = float(p.x - m_minX) / m_width;
  float v = float(p.y - m_minY) / m_height;
  int half = u < 0.5f ? 0 : 1;
  // In a frame 100 wide, a point 75 from the left has u = 0.75, so the second half is used at t =
  // 0.5.
  double t = half == 0 ? 2.0 * u : 2.0 * (double(u) - 0.5);
  Point d = cubicPoint(m_top[half], t), e = cubicPoint(m_bottom[half], t);
  double w = std::clamp(double(v), 0.0, 1.0);
  return {d.x + w * (e.x - d.x) - m_center.x, d.y + w * (e.y - d.y) - m_center.y};
}

Ref<ZVBezierPath> LetteringEnvelopeMap::mapPath(const ZVBezierPath& path) const {
  Ref<ZVBezierPath> result = ZVBezierPath::bezierPath();
  result->setWindingRule(path.windingRule());
  Point current, start;
  auto lineAsCurve = [&](Point from, Point to) {
    // Control points at the thirds let a straight side bend when mapped.
    Point c1{from.x + (to.x - from.x) * 0.333333, from.y + (to.y - from.y) * 0.333333};
    Point c2{from.x + (to.x - from.x) * 0.666666, from.y + (to.y - from.y) * 0.666666};
    result->curveToPointControlPoint1ControlPoint2(map(to), map(c1), map(c2));
  };
  const ZVBezierPathElementStruct* elements = path.elements();
  for (int64_t i = 0; i < path.elementCount(); ++i) {
    const ZVBezierPathElementStruct& e = elements[i];
    switch (e.type) {
      case ZVMoveToBezierPathElement:
        start = current = e.points[0];
        result->moveToPoint(map(current));
        break;
      case ZVLineToBezierPathElement:
        lineAsCurve(current, e.points[0]);
        current = e.points[0];
        break;
      case ZVCurveToBezierPathElement:
        result->curveToPointControlPoint1ControlPoint2(map(e.points[2]), map(e.points[0]), map(e.points[1]));
        current = e.points[2];
        break;
      case ZVClosePathBezierPathElement:
        // The closing side is added as a curve, since closePath() alone would join the mapped ends
        // with a straight line.
        if (current != start) lineAsCurve(current, start);
        result->closePath();
        current = start;
        break;
      default: break;
    }
  }
  return result;
}

}  // namespace vg
