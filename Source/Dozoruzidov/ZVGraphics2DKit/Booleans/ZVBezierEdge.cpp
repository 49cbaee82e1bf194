/*
 * Answers geometry questions about an edge by forwarding them to its shared ZVBezierEdgeData, and
 * wraps the pieces that come back in new edges. An operation that changes the geometry does not
 * touch the edge itself: cutting or reversing makes a new edge with new data. An edge may have no
 * data, so the methods test for it first and fall back to zero values, null or an empty edge.
 * Offsets from either end are turned into curve parameters through the edge's length, and tangents
 * come either from a control point's arm or from a split at such a parameter.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdge.h"

#include <algorithm>

#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdgeLocation.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVRecycledBlocks.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

namespace vg {

VG_DEFINE_CLASS(ZVBezierEdge)

void* ZVBezierEdge::operator new(size_t size) { return ZVRecycledBlocks<ZVBezierEdge>::allocate(size); }

// The destructor is virtual, so deleting through a base pointer also ends here, and the size
// handed back with the block is that of the object's real type.
void ZVBezierEdge::operator delete(void* block, size_t size) noexcept { ZVRecycledBlocks<ZVBezierEdge>::release(block, size); }

namespace {

// Control points at exact thirds make the parameter run evenly along the line, so t = 0.25 lies a
// quarter of the way. From (0,0) to (9,0) the length is 9 and the control points fall on (3,0) and
// (6,0). The final true marks the data as straight; the four-point constructor passes false
// instead.
Ref<ZVBezierEdgeData> straightData(Point start, Point end) {
  double length = ZVDistanceBetweenPoints(start, end);
  Point direction = ZVNormalizePoint(ZVSubtractPoint(end, start));
  Point control1 = ZVAddPoint(start, ZVUnitScalePoint(direction, length / 3));
  Point control2 = ZVAddPoint(start, ZVUnitScalePoint(direction, length * 2 / 3));
  return make<ZVBezierEdgeData>(start, control1, control2, end, true);
}

}  // namespace

ZVBezierEdge::ZVBezierEdge(Point endPoint1, Point controlPoint1, Point controlPoint2, Point endPoint2)
    : m_data(make<ZVBezierEdgeData>(endPoint1, controlPoint1, controlPoint2, endPoint2, false)) {}

ZVBezierEdge::ZVBezierEdge(Point startPoint, Point endPoint) : m_data(straightData(startPoint, endPoint)) {}

ZVBezierEdge::ZVBezierEdge(ZVBezierEdgeData* data) : m_data(data) {}

ZVBezierEdge::~ZVBezierEdge() = default;

Ref<ZVBezierEdge> ZVBezierEdge::bezierEdgeWithLineStartPointEndPoint(Point startPoint, Point endPoint) {
  return make<ZVBezierEdge>(startPoint, endPoint);
}

Ref<ZVBezierEdge> ZVBezierEdge::bezierEdgeWithEndPoint1ControlPoint1ControlPoint2EndPoint2(Point endPoint1,
                                                                                          Point controlPoint1,
                                                                                          Point controlPoint2,
                                                                                          Point endPoint2) {
  return make<ZVBezierEdge>(endPoint1, controlPoint1, controlPoint2, endPoint2);
}

Ref<ZVBezierEdge> ZVBezierEdge::bezierEdgeWithBezierEdgeData(ZVBezierEdgeData* data) {
  return make<ZVBezierEdge>(data);
}

// Walks the elements with two points in hand: where the pen is and where the subpath began. Move
// (0,0), line (4,0), line (4,3), close gives three edges, the last running from (4,3) to (0,0). A
// null path gives an empty list.
std::vector<Ref<ZVBezierEdge>> ZVBezierEdge::bezierEdgesFromBezierPath(const ZVBezierPath* path) {
  std::vector<Ref<ZVBezierEdge>> edges;
  if (!path) return edges;
  Point current, start;
  for (int64_t i = 0; i < path->elementCount(); ++i) {
    Point points[3];
    switch (path->elementAtIndexAssociatedPoints(i, points)) {
      case ZVMoveToBezierPathElement:
        // A move adds no edge; it only sets the start that a later close returns to.
        current = start = points[0];
        break;
      case ZVLineToBezierPathElement:
        edges.push_back(bezierEdgeWithLineStartPointEndPoint(current, points[0]));
        current = points[0];
        break;
      case ZVCurveToBezierPathElement:
        edges.push_back(make<ZVBezierEdge>(current, points[0], points[1], points[2]));
        current = points[2];
        break;
      case ZVClosePathBezierPathElement:
        if (current != start) edges.push_back(bezierEdgeWithLineStartPointEndPoint(current, start));
        break;
      default:
        break;
    }
  }
  return edges;
}

Point ZVBezierEdge::endPoint1() const { return m_data ? m_data->endPoint1() : Point{}; }
Point ZVBezierEdge::controlPoint1() const { return m_data ? m_data->controlPoint1() : Point{}; }
Point ZVBezierEdge::controlPoint2() const { return m_data ? m_data->controlPoint2() : Point{}; }
Point ZVBezierEdge::endPoint2() const { return m_data ? m_data->endPoint2() : Point{}; }
bool ZVBezierEdge::isStraightLine() const { return m_data && m_data->isStraightLine(); }
bool ZVBezierEdge::isPoint() const { return m_data && m_data->isPoint(); }
double ZVBezierEdge::length() const { return m_data ? m_data->getLength() : 0; }
Rect ZVBezierEdge::bounds() const { return m_data ? m_data->bounds() : Rect{}; }
Rect ZVBezierEdge::boundingRect() const { return m_data ? m_data->boundingRect() : Rect{}; }

// Answers null without data, unlike reversedEdge, which answers an empty edge, so callers must
// test the result.
Ref<ZVBezierEdge> ZVBezierEdge::subcurveWithRange(ZVParameterRange range) const {
  if (!m_data) return nullptr;
  return make<ZVBezierEdge>(m_data->subcurveWithRange(range).get());
}

// Makes at most two cuts, the second on what the first left over. For the range 0.25 to 0.75 the
// first cut is at 0.25; the rest then has its own parameters 0 to 1, so 0.75 becomes 0.5 / 0.75,
// two thirds of the rest.
void ZVBezierEdge::splitSubcurvesWithRange(ZVParameterRange range, bool left, bool middle, bool right,
                                           Ref<ZVBezierEdge>* leftResult, Ref<ZVBezierEdge>* middleResult,
                                           Ref<ZVBezierEdge>* rightResult) const {
  if (!m_data) return;
  Ref<ZVBezierEdgeData> rest = m_data;
  if (range.minimum != 0) {
    ZVBezierEdgeDataSplitResult split = m_data->pointAtParameter(range.minimum);
    if (left && leftResult) *leftResult = make<ZVBezierEdge>(split.left.get());
    rest = split.right;
  }
  // A minimum of 1 would divide by zero below. Nothing is left to cut then, so the remainder at
  // the end becomes the middle piece and the right result is not written.
  if (range.minimum != 1) {
    ZVBezierEdgeDataSplitResult split = rest->pointAtParameter((range.maximum - range.minimum) / (1 - range.minimum));
    if (middle && middleResult) *middleResult = make<ZVBezierEdge>(split.left.get());
    if (right && rightResult) *rightResult = make<ZVBezierEdge>(split.right.get());
  } else if (middle && middleResult) {
    *middleResult = make<ZVBezierEdge>(rest.get());
  }
}

Ref<ZVBezierEdge> ZVBezierEdge::reversedEdge() const {
  if (!m_data) return make<ZVBezierEdge>();
  return make<ZVBezierEdge>(m_data->reversed().get());
}

// Without data the point keeps its default and both pieces stay null.
ZVBezierEdgeSplitResult ZVBezierEdge::pointAtParameter(double t) const {
  ZVBezierEdgeSplitResult result;
  if (!m_data) return result;
  ZVBezierEdgeDataSplitResult split = m_data->pointAtParameter(t);
  result.point = split.point;
  result.left = make<ZVBezierEdge>(split.left.get());
  result.right = make<ZVBezierEdge>(split.right.get());
  return result;
}

double ZVBezierEdge::refineParameterForPoint(double t, Point p) const {
  return m_data ? pfRefineParameter(m_data.get(), t, p) : 0;
}

double ZVBezierEdge::lengthAtParameter(double t) const { return m_data ? m_data->getLengthAtParameter(t) : 0; }

Ref<ZVBezierEdgeLocation> ZVBezierEdge::closestLocationToPoint(Point p) const {
  if (!m_data) return nullptr;
  return m_data->closestLocationToPoint(p);
}

// The offset's share of the length serves directly as the parameter: with length 10, an offset of
// 4 gives t = 0.4, and 25 is cut to 10 and gives t = 1, the end point.
Point ZVBezierEdge::pointFromLeftOffset(double offset) const {
  if (!m_data) return {};
  double total = length();
  return m_data->pointOnCurveAtParameter(std::min(offset, total) / total);
}

// Mirrors pointFromLeftOffset: with length 10, an offset of 4 gives t = 0.6.
Point ZVBezierEdge::pointFromRightOffset(double offset) const {
  if (!m_data) return {};
  double total = length();
  return m_data->pointOnCurveAtParameter(1 - std::min(offset, total) / total);
}

// A straight edge has one direction everywhere, so its whole chord serves. At offset 0 the first
// control arm is the tangent, unless the control point sits on the end point and the arm has no
// direction.
Point ZVBezierEdge::tangentFromLeftOffset(double offset) const {
  if (!m_data) return {};
  if (isStraightLine() && !isPoint()) return ZVSubtractPoint(endPoint2(), endPoint1());
  if (offset == 0 && controlPoint1() != endPoint1()) return ZVSubtractPoint(controlPoint1(), endPoint1());
  double total = length();
  // An offset of 0 gets here when the control arm gave no direction, so the tangent is taken one
  // unit along, or at the full length if that is shorter. For length 50 that is t = 0.02.
  double t = (offset != 0 ? offset : std::min(1.0, total)) / total;
  ZVBezierEdgeDataSplitResult split = m_data->pointAtParameter(t);
  return ZVSubtractPoint(split.right->controlPoint1(), split.right->endPoint1());
}

// Mirrors tangentFromLeftOffset from the far end, so the vectors run back towards the start and
// the arm is read from the left piece. With offset 0, a collapsed arm and length 50, t is 0.98.
Point ZVBezierEdge::tangentFromRightOffset(double offset) const {
  if (!m_data) return {};
  if (isStraightLine() && !isPoint()) return ZVSubtractPoint(endPoint1(), endPoint2());
  if (offset == 0 && controlPoint2() != endPoint2()) return ZVSubtractPoint(controlPoint2(), endPoint2());
  double total = length();
  double t = 1 - (offset != 0 ? offset : std::min(1.0, total)) / total;
  ZVBezierEdgeDataSplitResult split = m_data->pointAtParameter(t);
  return ZVSubtractPoint(split.left->controlPoint2(), split.left->endPoint2());
}

Ref<ZVBezierPath> ZVBezierEdge::bezierPath() const {
  Ref<ZVBezierPath> path = ZVBezierPath::bezierPath();
  path->moveToPoint(endPoint1());
  path->curveToPointControlPoint1ControlPoint2(endPoint2(), controlPoint1(), controlPoint2());
  return path;
}

Ref<ZVBezierEdge> ZVBezierEdge::clone() const { return make<ZVBezierEdge>(m_data.get()); }

QString ZVBezierEdge::description() const { return QStringLiteral("<ZVBezierEdge>"); }

// Reads the points through the accessors, so an edge without data prints zeros.
QString ZVBezierEdge::debugDescription() const {
  Point p0 = endPoint1(), p1 = controlPoint1(), p2 = controlPoint2(), p3 = endPoint2();
  return QString::asprintf("<ZVBezierCurve2 (%.18f, %.18f)-[%.18f, %.18f] curve to [%.18f, %.18f]-(%.18f, %.18f)>",
                           p0.x, p0.y, p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
}

}  // namespace vg
