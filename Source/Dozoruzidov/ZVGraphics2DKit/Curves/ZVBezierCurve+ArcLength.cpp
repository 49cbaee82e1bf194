// Arc length of a curve and positions along it through a table of (length, parameter)
// samples: a coarse table from the adaptive subdivision, or a fine table with one slot
// per unit of length.
#include <algorithm>
#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVBezierCurve.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"

namespace vg {

namespace {

// Largest accepted excess of the control polygon's length over the chord, in the units of the
// curve's coordinates.
constexpr double Tolerance = double(0.02f);
// Deeper subdivisions only happen near cusps of enormous curves; the piece is taken as it is.
constexpr int MaxSubdivisionDepth = 50;
// A fine table holds one slot per unit of length; longer curves use the coarse table.
constexpr double MaxFineTableLength = 1 << 20;

Point midpoint(Point a, Point b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// Halves the curve until each piece is nearly flat, then adds the piece's length, its table entry
// or both. t0 and t1 are the piece's parameters on the whole curve. The left half goes first, so
// entries arrive in rising t1, as the tables and the replacement of equal parameters need.
void subdivide(const Point p[4], double t0, double t1, double* length, std::vector<ZVArcLengthPiece>* pieces,
               int depth) {
  double poly = ZVDistanceBetweenPoints(p[0], p[1]) + ZVDistanceBetweenPoints(p[1], p[2]) +
                ZVDistanceBetweenPoints(p[2], p[3]);
  double chord = ZVDistanceBetweenPoints(p[0], p[3]);
  double excess = poly - chord;
  bool accepted = excess <= Tolerance;
  if (accepted && pieces) {
    // A small excess alone is enough for a length, but not for positions, which are interpolated
    // on the chord. With a chord of 100 and both handles 0.8 beside it at its thirds, the excess
    // is only about 0.019.
    accepted = ZVDistanceToSegment(p[1], p[0], p[3], false) <= Tolerance &&
               ZVDistanceToSegment(p[2], p[0], p[3], false) <= Tolerance;
  }
  // A piece that cannot shrink (non-finite coordinates) ends the recursion too.
  if (accepted || !std::isfinite(excess) || depth >= MaxSubdivisionDepth) {
    // The true length lies between chord and polygon; this weighting estimates it. A chord of 10
    // and a polygon of 10.015 give 10.005.
    double pieceLength = (2 * chord + poly) / 3;
    if (length) *length += pieceLength;
    if (pieces) {
      ZVArcLengthPiece piece{float(t1), float(pieceLength)};
      // One entry per parameter: a later piece of the same (rounded) parameter replaces it.
      if (!pieces->empty() && pieces->back().t1 == piece.t1) pieces->back() = piece;
      else pieces->push_back(piece);
    }
    return;
  }
  // De Casteljau's construction at one half. The point m lies on the curve and ends one half and
  // starts the other, so the pieces join without a gap.
  Point l1 = midpoint(p[0], p[1]), m12 = midpoint(p[1], p[2]), r2 = midpoint(p[2], p[3]);
  Point l2 = midpoint(l1, m12), r1 = midpoint(m12, r2);
  Point m = midpoint(l2, r1);
  const Point left[4] = {p[0], l1, l2, m};
  const Point right[4] = {m, r1, r2, p[3]};
  double tm = (t0 + t1) / 2;
  subdivide(left, t0, tm, length, pieces, depth + 1);
  subdivide(right, tm, t1, length, pieces, depth + 1);
}

double roundHalfAway(double v) { return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }

}  // namespace

// The length is added to, not set, so the caller must start it at 0. Either output may be null.
void addifclose(const Point p[4], double t0, double t1, double* length, std::vector<ZVArcLengthPiece>* pieces) {
  subdivide(p, t0, t1, length, pieces, 0);
}

double ZVBezierCurveArcLength(ZVBezierCurve* curve) { return curve->arcLength(); }

double ZVBezierCurve::arcLength() {
  // A negative length means not computed yet; resetCache() puts it back to -1.
  if (m_cachedLength >= 0) return m_cachedLength;
  double length = 0;
  if (m_straight) length = ZVDistanceBetweenPoints(m_point[0], m_point[3]);
  else addifclose(m_point, 0, 1, &length, nullptr);
  m_cachedLength = length;
  return length;
}

// Without a cached length a curved piece is answered with the length of its control polygon, which
// is an upper bound. That value is not cached, or arcLength() would later return it as the exact
// one.
double ZVBezierCurve::fastArcLength() {
  if (m_cachedLength >= 0) return m_cachedLength;
  if (m_straight) {
    m_cachedLength = ZVDistanceBetweenPoints(m_point[0], m_point[3]);
    return m_cachedLength;
  }
  return ZVDistanceBetweenPoints(m_point[0], m_point[1]) + ZVDistanceBetweenPoints(m_point[1], m_point[2]) +
         ZVDistanceBetweenPoints(m_point[2], m_point[3]);
}

// Finds the first entry whose length is at least s, or n when entries 0 to n - 1 are all shorter.
// The lengths must be ascending; n is a valid index because the tables hold n + 1 entries.
uint64_t ZVBezierCurve::binarySearch(float s) const {
  uint64_t n = m_cachedPosSize;
  if (n == 0 || !m_cachedPos) return 0;
  uint64_t lo = 0, hi = n;  // the answer lies in [lo, hi]
  while (lo < hi) {
    uint64_t mid = lo + (hi - lo) / 2;
    if (m_cachedPos[mid] >= double(s)) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

void ZVBezierCurve::buildCoarseTable() {
  freeTable();
  m_fastCache = true;
  std::vector<ZVArcLengthPiece> pieces;
  addifclose(m_point, 0, 1, nullptr, &pieces);
  uint64_t n = pieces.size();
  m_cachedPosSize = n;
  // The arrays start zeroed, so entry 0 stands for the start of the curve, and entry i for the end
  // of piece i.
  m_cachedPos = std::make_unique<double[]>(n + 1);
  m_cachedT = std::make_unique<double[]>(n + 1);
  float acc = 0;
  for (uint64_t i = 1; i <= n; ++i) {
    acc += pieces[i - 1].length;
    m_cachedPos[i] = acc;
    m_cachedT[i] = pieces[i - 1].t1;
  }
}

void ZVBezierCurve::buildFineTable() {
  freeTable();
  m_fastCache = false;
  // The caller must have run arcLength() first, and the length must be positive and finite.
  // freeTable() leaves it in place.
  double length = m_cachedLength;
  uint64_t n = uint64_t(std::ceil(length));
  m_cachedPosSize = n;
  m_cachedPos = std::make_unique<double[]>(n + 1);
  m_cachedT = std::make_unique<double[]>(n + 1);
  // About two samples per unit of length: 10.4 gives slots 0 to 11 and 20 samples. Where the curve
  // moves fast some slots can stay empty, and fineLookup() steps over them.
  uint64_t m = std::max<uint64_t>(uint64_t(2 * length), 1);
  float acc = 0;
  Point previous = m_point[0];
  for (uint64_t i = 0; i <= m; ++i) {
    float t = float(double(i) / double(m));
    Point p = vg::pointForParameter(this, double(t));
    acc += float(ZVDistanceBetweenPoints(p, previous));
    previous = p;
    double k = roundHalfAway(acc);
    // The sampled polyline may come out longer than the estimate: such samples have no slot.
    if (!(k >= 0 && k <= double(n))) continue;
    uint64_t slot = uint64_t(k);
    // A zero parameter marks an empty slot. Otherwise the sample nearest the slot's number stays:
    // in slot 3 a sample at 3.1 replaces one at 2.6.
    if (m_cachedT[slot] == 0 || std::fabs(k - m_cachedPos[slot]) > std::fabs(k - double(acc))) {
      m_cachedPos[slot] = acc;
      m_cachedT[slot] = t;
    }
  }
  // Both ends are pinned last, over whatever the samples left there, so that a lookup has a filled
  // slot to stop at on either side.
  m_cachedPos[n] = length;
  m_cachedT[n] = 1.0;
  m_cachedPos[0] = 0;
  m_cachedT[0] = 0;
}

Point ZVBezierCurve::coarseLookup(float s, double* parameter) const {
  uint64_t i = binarySearch(s);
  uint64_t j = i > 0 ? i - 1 : 0;
  float p0 = float(m_cachedPos[j]), t0 = float(m_cachedT[j]);
  float p1 = float(m_cachedPos[i]), t1 = float(m_cachedT[i]);
  *parameter = t0;
  // Equal lengths would make the division below divide by zero.
  if (p0 == p1) return pointForParameter(t0);
  // The table's float sum can end just short of the length, so an s near the end could pass the
  // last entry; the limit keeps it on the chord.
  double f = std::min((double(s) - p0) / (double(p1) - p0), 1.0);
  return ZVPointAlongLine(pointForParameter(t0), pointForParameter(t1), f);
}

Point ZVBezierCurve::fineLookup(float s, double* parameter) const {
  uint64_t n = m_cachedPosSize;
  // The slots around s are its floor and ceiling, 3 and 4 for 3.4. Empty ones are passed by moving
  // outward, at most to the pinned ends.
  uint64_t lo = uint64_t(std::floor(s)), hi = uint64_t(std::ceil(s));
  if (lo > n) lo = n;
  if (hi > n) hi = n;
  while (lo > 0 && m_cachedT[lo] == 0) --lo;
  while (hi < n && m_cachedT[hi] == 0) ++hi;
  double plo = m_cachedPos[lo], tlo = m_cachedT[lo], phi = m_cachedPos[hi], thi = m_cachedT[hi];
  // Slots hold the sampled lengths, not their own numbers. With 2.9 in slot 3 and 4.2 in slot 4,
  // an s of 3.4 gives 0.5 / 1.3, about 0.38 of the way.
  double f = plo == phi ? 0 : (double(s) - plo) / (phi - plo);
  float t = float(tlo + (thi - tlo) * f);
  *parameter = t;
  return pointForParameter(t);
}

Point ZVBezierCurve::pointAtArcLengthNormalParameter(float s, Point* normal, float* parameter) {
  // A length that is not a number is answered as the start.
  if (std::isnan(s)) s = 0;
  // This must come before any table is built, because buildFineTable() reads the length it caches.
  double length = arcLength();
  if (!(length > 0) || !std::isfinite(length)) {
    if (normal) *normal = {0, 1};
    if (parameter) *parameter = 0;
    return m_point[0];
  }
  if (m_straight) {
    // On a straight curve a length outside the line stops at its ends, while a curved one is
    // continued along its end tangent below.
    double t = std::clamp(double(s) / length, 0.0, 1.0);
    Point d = ZVSubtractPoint(m_point[1], m_point[0]);
    if (normal) *normal = {-d.y, d.x};
    if (parameter) *parameter = float(t);
    return ZVPointAlongLine(m_point[0], m_point[3], t);
  }
  if (s <= 0) {
    Point d = tangentForParameter(0);
    // A handle lying on its end point makes the derivative zero there, so the direction is taken
    // from just inside the curve.
    if (d.x == 0 && d.y == 0) d = tangentForParameter(0.001f);
    Point p = m_point[0];
    if (d.x != 0 || d.y != 0) {
      float theta = std::atan2(float(d.y), float(d.x));
      // s is zero or negative here, so this steps backwards: -2 on a tangent pointing along x
      // gives a point 2 to the left.
      p = {p.x + s * std::cos(theta), p.y + s * std::sin(theta)};
    } else {
      p = {p.x, p.y + s};
    }
    if (normal) *normal = {-d.y, d.x};
    if (parameter) *parameter = 0;
    return p;
  }
  if (double(s) >= length) {
    Point d = tangentForParameter(1);
    if (d.x == 0 && d.y == 0) d = tangentForParameter(0.999f);
    Point p = m_point[3];
    double beyond = double(s) - length;
    if (d.x != 0 || d.y != 0) {
      double theta = std::atan2(d.y, d.x);
      p = {p.x + beyond * std::cos(theta), p.y + beyond * std::sin(theta)};
    } else {
      p = {p.x, p.y + beyond};
    }
    if (normal) *normal = {-d.y, d.x};
    if (parameter) *parameter = 1;
    return p;
  }
  // The fine table is built only for callers that want the parameter. It replaces a coarse table,
  // and once there it serves the other callers too.
  bool fine = parameter && length <= MaxFineTableLength;
  if (!m_cachedPos || (fine && m_fastCache)) {
    if (fine) buildFineTable();
    else if (!m_cachedPos) buildCoarseTable();
  }
  double t = 0;
  Point p = m_fastCache ? coarseLookup(s, &t) : fineLookup(s, &t);
  if (normal) *normal = normalForParameter(float(t));
  if (parameter) *parameter = float(t);
  return p;
}

}  // namespace vg
