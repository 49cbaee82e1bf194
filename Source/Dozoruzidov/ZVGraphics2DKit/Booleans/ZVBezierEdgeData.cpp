/*
 * Holds the geometry of one cubic edge and answers measuring, splitting and nearest-point
 * questions about it. Evaluation and splitting rest on ZVSplitCubicAtParameter; bounds and the
 * nearest-point search evaluate the curve at the roots of a derivative. New pieces are separate
 * objects that inherit the straight flag but start with empty caches. The const getters fill those
 * caches on first use without any locking, so two threads must not make the first call on a shared
 * object at once.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdgeData.h"

#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdgeLocation.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVRecycledBlocks.h"

namespace vg {

VG_DEFINE_CLASS(ZVBezierEdgeData)

namespace {

Rect rectFromCorners(Point minimum, Point maximum) {
  return makeRect(minimum.x, minimum.y, maximum.x - minimum.x, maximum.y - minimum.y);
}

// Tests each axis by itself, limits included, so the accepted area is a square and not a circle. A
// difference that is not a number fails the comparisons and gives false.
bool within(Point a, Point b, double threshold) {
  double dx = a.x - b.x, dy = a.y - b.y;
  return -threshold <= dx && dx <= threshold && -threshold <= dy && dy <= threshold;
}

}  // namespace

// Blocks come from the same recycler that operator delete returns them to, so the two must be
// changed together.
void* ZVBezierEdgeData::operator new(size_t size) { return ZVRecycledBlocks<ZVBezierEdgeData>::allocate(size); }

void ZVBezierEdgeData::operator delete(void* block, size_t size) noexcept {
  ZVRecycledBlocks<ZVBezierEdgeData>::release(block, size);
}

ZVBezierEdgeData::ZVBezierEdgeData(Point endPoint1, Point controlPoint1, Point controlPoint2, Point endPoint2,
                                   bool isStraightLine)
    : m_isStraightLine(isStraightLine),
      m_endPoint1(endPoint1),
      m_controlPoint1(controlPoint1),
      m_controlPoint2(controlPoint2),
      m_endPoint2(endPoint2) {}

ZVBezierEdgeData::~ZVBezierEdgeData() = default;

Ref<ZVBezierEdgeData> ZVBezierEdgeData::initWithEndPoint1ControlPoint1ControlPoint2EndPoint2IsStraightLine(
    Point endPoint1, Point controlPoint1, Point controlPoint2, Point endPoint2, bool isStraightLine) {
  return make<ZVBezierEdgeData>(endPoint1, controlPoint1, controlPoint2, endPoint2, isStraightLine);
}

Ref<ZVBezierEdgeData> ZVBezierEdgeData::initByCloning(const ZVBezierEdgeData* other) {
  // A null source gives a default-made edge, not null.
  if (!other) return make<ZVBezierEdgeData>();
  Ref<ZVBezierEdgeData> clone = make<ZVBezierEdgeData>(other->m_endPoint1, other->m_controlPoint1,
                                                       other->m_controlPoint2, other->m_endPoint2,
                                                       other->m_isStraightLine);
  // Carrying the length over spares the clone the quadrature; an uncomputed length is copied as
  // the invalid mark and still gets computed on demand.
  clone->m_length = other->m_length;
  return clone;
}

bool ZVBezierEdgeData::isPoint() const {
  if (!m_calculatedIsPoint) {
    // The control points are tested too, so a loop whose ends coincide is not taken for a point.
    m_isPoint = within(m_endPoint2, m_endPoint1, 0.001) && within(m_controlPoint1, m_endPoint1, 0.001) &&
                within(m_controlPoint2, m_endPoint1, 0.001);
    m_calculatedIsPoint = true;
  }
  return m_isPoint;
}

Rect ZVBezierEdgeData::boundingRect() const {
  if (!m_calculatedBoundingRect) {
    // A Bezier curve stays inside the hull of its control points, so this box contains the edge
    // without any root finding, though it may be larger than bounds().
    Point minimum = m_endPoint1, maximum = m_endPoint1;
    for (Point p : {m_controlPoint1, m_controlPoint2, m_endPoint2}) {
      minimum = {std::fmin(minimum.x, p.x), std::fmin(minimum.y, p.y)};
      maximum = {std::fmax(maximum.x, p.x), std::fmax(maximum.y, p.y)};
    }
    m_cachedBoundingRect = rectFromCorners(minimum, maximum);
    m_calculatedBoundingRect = true;
  }
  return m_cachedBoundingRect;
}

Rect ZVBezierEdgeData::bounds() const {
  if (m_calculatedBounds) return m_cachedBounds;
  Point minimum, maximum;
  if (m_isStraightLine) {
    // A straight edge reaches its extremes at its ends, so the control points are not looked at.
    minimum = maximum = m_endPoint1;
    ZVExpandBoundsByPoint(&minimum, &maximum, m_endPoint2);
  } else {
    minimum = maximum = pointOnCurveAtParameter(0);
    ZVExpandBoundsByPoint(&minimum, &maximum, pointOnCurveAtParameter(1));
    // Inside the edge, x or y can only peak where its derivative is zero. That derivative is
    // quadratic, hence at most two roots for each axis; roots outside [0, 1] belong to the
    // extended curve and are skipped.
    auto growAtRoots = [&](double p0, double p1, double p2, double p3) {
      double roots[2];
      uint64_t count = ZVComputeCubicFirstDerivativeRoots(p0, p1, p2, p3, roots);
      for (uint64_t i = 0; i < count; ++i) {
        // A root that is not a number passes and gives a point the growth ignores.
        if (!(roots[i] < 0) && !(roots[i] > 1)) ZVExpandBoundsByPoint(&minimum, &maximum, pointOnCurveAtParameter(roots[i]));
      }
    };
    growAtRoots(m_endPoint1.x, m_controlPoint1.x, m_controlPoint2.x, m_endPoint2.x);
    growAtRoots(m_endPoint1.y, m_controlPoint1.y, m_controlPoint2.y, m_endPoint2.y);
  }
  m_cachedBounds = rectFromCorners(minimum, maximum);
  m_calculatedBounds = true;
  return m_cachedBounds;
}

double ZVBezierEdgeData::getLengthAtParameter(double t) const {
  // Only the full length is cached, so partial lengths are computed on each call.
  if (t == 1.0 && m_length != ZVBezierCurveDataInvalidLength) return m_length;
  double length;
  if (m_isStraightLine)
    length = ZVDistanceBetweenPoints(m_endPoint1, m_endPoint2) * t;
  else
    length = ZVGaussQuadratureComputeCurveLengthForCubic(12, t, m_endPoint1, m_controlPoint1, m_controlPoint2,
                                                         m_endPoint2);
  if (t == 1.0) m_length = length;
  return length;
}

// Each piece has its own parameter from 0 to 1: after a split at 0.25, 0.5 on the right piece is
// 0.25 + 0.5 * 0.75 = 0.625 on this edge.
ZVBezierEdgeDataSplitResult ZVBezierEdgeData::pointAtParameter(double t) const {
  Point points[4] = {m_endPoint1, m_controlPoint1, m_controlPoint2, m_endPoint2};
  Point left[4], right[4];
  ZVBezierEdgeDataSplitResult result;
  result.point = ZVSplitCubicAtParameter(points, t, left, right);
  result.left = make<ZVBezierEdgeData>(left[0], left[1], left[2], left[3], m_isStraightLine);
  result.right = make<ZVBezierEdgeData>(right[0], right[1], right[2], right[3], m_isStraightLine);
  return result;
}

Point ZVBezierEdgeData::pointOnCurveAtParameter(double t) const {
  Point points[4] = {m_endPoint1, m_controlPoint1, m_controlPoint2, m_endPoint2};
  return ZVSplitCubicAtParameter(points, t, nullptr, nullptr);
}

Ref<ZVBezierEdgeData> ZVBezierEdgeData::subcurveWithRange(ZVParameterRange range) const {
  // The same two splits as through pointAtParameter, without the pieces in between.
  Point points[4] = {m_endPoint1, m_controlPoint1, m_controlPoint2, m_endPoint2};
  Point right[4];
  // The first split drops everything before the minimum, so the maximum must then be rescaled to
  // the remaining piece. For the range 0.25 to 0.75 the second split is at 0.5 / 0.75 = 2/3.
  ZVSplitCubicAtParameter(points, range.minimum, nullptr, right);
  // A minimum of 1 would make the divisor below zero; the piece right of the end, shrunk to
  // endPoint2, is returned instead.
  if (range.minimum == 1.0) return make<ZVBezierEdgeData>(right[0], right[1], right[2], right[3], m_isStraightLine);
  Point left[4];
  ZVSplitCubicAtParameter(right, (range.maximum - range.minimum) / (1 - range.minimum), left, nullptr);
  return make<ZVBezierEdgeData>(left[0], left[1], left[2], left[3], m_isStraightLine);
}

// The point at t here is the point at 1 - t on the result.
Ref<ZVBezierEdgeData> ZVBezierEdgeData::reversed() const {
  return make<ZVBezierEdgeData>(m_endPoint2, m_controlPoint2, m_controlPoint1, m_endPoint1, m_isStraightLine);
}

// Multiplies two Bernstein forms: c is the cubic B(t) - p and d the quadratic B'(t). Each z[j][i]
// is C(2,j) * C(3,i) / C(5,i+j), for example 2 * 3 / 10 = 0.6 for j = 1, i = 1. The x values are
// evenly spaced, so the six results form the control polygon of the product drawn over t, as the
// root finder takes it.
void ZVBezierEdgeData::convertSelfAndPointResult(Point p, Point result[6]) const {
  static constexpr double z[3][4] = {{1.0, 0.6, 0.3, 0.1}, {0.4, 0.6, 0.6, 0.4}, {0.1, 0.3, 0.6, 1.0}};
  Point points[4] = {m_endPoint1, m_controlPoint1, m_controlPoint2, m_endPoint2};
  Point c[4], d[3];
  for (int i = 0; i < 4; ++i) c[i] = ZVSubtractPoint(points[i], p);
  for (int j = 0; j < 3; ++j) d[j] = ZVScalePoint(ZVSubtractPoint(points[j + 1], points[j]), 3);
  for (int k = 0; k <= 5; ++k) {
    result[k].x = k / 5.0;
    result[k].y = 0;
  }
  // Term by term in order of the derivative index, as the sums are written out.
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 4; ++i) result[i + j].y += ZVDotMultiplyPoint(d[j], c[i]) * z[j][i];
}

// At a nearest point inside the edge the offset is perpendicular to the tangent, so the roots of
// the degree-5 form are the candidates. The ends need not be roots and are measured separately:
// the start seeds the search, the end is tried last. Roots may also be farthest points, so each
// one is measured.
double ZVBezierEdgeData::closestParameterToPoint(Point p, double* distance) const {
  Point w[6];
  convertSelfAndPointResult(p, w);
  struct Search {
    const ZVBezierEdgeData* data;
    Point p;
    double best, bestT;
  } search{this, p, ZVDistanceBetweenPoints(m_endPoint1, p), 0};
  // The callback captures nothing, so its state travels through the context pointer; search must
  // outlive the call.
  ZVFindBezierRootsWithDepth(w, 5, 0, [](void* context, double t) {
    Search* state = static_cast<Search*>(context);
    double d = ZVDistanceBetweenPoints(state->data->pointOnCurveAtParameter(t), state->p);
    if (d < state->best) {
      state->best = d;
      state->bestT = t;
    }
  }, &search);
  double best = search.best, bestT = search.bestT;
  double toEnd = ZVDistanceBetweenPoints(m_endPoint2, p);
  if (toEnd < best) {
    best = toEnd;
    bestT = 1.0;
  }
  if (distance) *distance = best;
  return bestT;
}

Ref<ZVBezierEdgeLocation> ZVBezierEdgeData::closestLocationToPoint(Point p) const {
  double distance = 0;
  double parameter = closestParameterToPoint(p, &distance);
  return ZVBezierEdgeLocation::initWithEdgeParameterDistance(nullptr, parameter, distance);
}

bool ZVBezierEdgeData::isEqualWithOptionsThreshold(const ZVBezierEdgeData* other, double threshold) const {
  // A point equals nothing, not even itself, so this is no identity test.
  if (!other || isPoint() || other->isPoint()) return false;
  if (m_isStraightLine != other->m_isStraightLine) return false;
  if (!within(m_endPoint1, other->m_endPoint1, threshold)) return false;
  // The control points of straight edges are ignored, so two lines with the same ends match
  // however these are placed. Direction counts: an edge does not generally match its reverse.
  if (!m_isStraightLine) {
    if (!within(m_controlPoint1, other->m_controlPoint1, threshold)) return false;
    if (!within(m_controlPoint2, other->m_controlPoint2, threshold)) return false;
  }
  return within(m_endPoint2, other->m_endPoint2, threshold);
}

bool ZVBezierEdgeData::dataIsEqualOther(const ZVBezierEdgeData* a, const ZVBezierEdgeData* b) {
  // Null on either side gives false, also when both are null.
  return a && a->isEqualWithOptionsThreshold(b, 1e-10);
}

// Solves f(t) = (B(t) - p)·B'(t) = 0, with f' = B'·B' + (B - p)·B''. For points (0,0), (1,0),
// (2,0), (3,0) and p = (1.5,0), t = 0 gives 0 - (-4.5 / 9) = 0.5, the exact answer in one step. On
// curves it needs a start near the solution, since f is also zero at farthest points.
double pfRefineParameter(const ZVBezierEdgeData* data, double t, Point p) {
  Point p0 = data->endPoint1(), p1 = data->controlPoint1(), p2 = data->controlPoint2(), p3 = data->endPoint2();
  double s = 1 - t;
  Point cubic[4] = {p0, p1, p2, p3};
  Point q = ZVSplitCubicAtParameter(cubic, t, nullptr, nullptr);
  Point d0 = ZVScalePoint(ZVSubtractPoint(p1, p0), 3);
  Point d1 = ZVScalePoint(ZVSubtractPoint(p2, p1), 3);
  Point d2 = ZVScalePoint(ZVSubtractPoint(p3, p2), 3);
  // d0, d1 and d2 are the control points of the first derivative; q1 is its value at t, and q2 is
  // the second derivative built from their differences.
  Point q1 = ZVAddPoint(ZVAddPoint(ZVScalePoint(d0, s * s), ZVScalePoint(d1, 2 * s * t)), ZVScalePoint(d2, t * t));
  Point q2 = ZVAddPoint(ZVScalePoint(ZVSubtractPoint(d1, d0), 2 * s), ZVScalePoint(ZVSubtractPoint(d2, d1), 2 * t));
  Point offset = ZVSubtractPoint(q, p);
  return t - ZVDotMultiplyPoint(offset, q1) / (ZVDotMultiplyPoint(q1, q1) + ZVDotMultiplyPoint(offset, q2));
}

}  // namespace vg
