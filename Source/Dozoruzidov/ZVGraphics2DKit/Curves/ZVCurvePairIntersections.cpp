/*
 * Cuts two cubics into pieces monotone in x and y, halves pairs of pieces until one is nearly
 * straight, and intersects its chord with the other piece. Hits are mapped back to whole-curve
 * parameters, and those with nearly parallel tangents are widened into stretches. The recursion
 * appends its records to one shared vector and merges them by first parameter, so runs must stay
 * adjacent and the vector must be cut back after each merge. Stretches already recorded let later
 * pairs be skipped. Self-crossings are solved in closed form, and the bounds use the same
 * derivative zeros.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVCurvePairIntersections.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vg {

namespace {

double cross(Point a, Point b) { return a.x * b.y - a.y * b.x; }
double dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }
Point add(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point sub(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point scale(Point p, double s) { return {p.x * s, p.y * s}; }
double length(Point v) { return std::sqrt(dot(v, v)); }
int sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }
double clampUnit(double v) { return std::clamp(v, 0.0, 1.0); }

// Pieces flatter than this are intersected as a line and a curve.
constexpr double FlatEnough = 2e-5;
// Curves closer than this run together.
constexpr double OverlapTolerance = 1e-4;
// Tangents whose squared cosine reaches this (255/256) may run together.
constexpr double ParallelCosineSquared = 0.99609375;
// Halvings of the pieces stop here whatever their flatness: beyond it the pieces
// are shorter than a double can tell apart, and the recursion must end for
// curves whose flatness never falls (huge or non-finite coordinates).
constexpr int MaximumHalvingDepth = 48;

// The zeros of the derivative 3a·t² + 2b·t + c of one coordinate; answers their number.
int derivativeZeros(double a, double b, double c, double zeros[2]) {
  const double discriminant = b * b - 3 * a * c;
  if (discriminant < 0) return 0;
  if (discriminant == 0) {
    // With a and b both zero this is 0/0; the NaN is then turned away by strictlyInside.
    zeros[0] = -b / (3 * a);
    return 1;
  }
  // Both terms have the same sign, so no digits cancel; the other zero follows from the product of
  // the zeros, c / 3a. This also covers a = 0: with b = -1 and c = 1, q is 2, the first zero is
  // infinite and the second is 1/2.
  const double q = -(b + (b < 0 ? -1 : 1) * std::sqrt(discriminant));
  zeros[0] = q / (3 * a);
  zeros[1] = c / q;
  return 2;
}

// Also false for the NaN and infinite zeros that derivativeZeros can deliver. The ends are
// excluded because a split there would make an empty piece.
bool strictlyInside(double t) { return t > 0 && t < 1; }

// The piece [t0, t0 + dt] of the curve as a cubic over [0, 1].
ZVCurvePowerForm subcurve(const ZVCurvePowerForm& f, double t0, double dt) {
  ZVCurvePowerForm piece;
  // The coefficients come from putting t0 + dt·s for t and collecting the powers of s. They are
  // taken from the whole curve each time, so rounding does not build up over the halvings.
  piece.p0 = ZVPowerFormPoint(f, t0);
  piece.c = scale(ZVPowerFormDerivative(f, t0), dt);
  piece.b = scale(add(scale(f.a, 3 * t0), f.b), dt * dt);
  piece.a = scale(f.a, dt * dt * dt);
  return piece;
}

// At parameter 1 the power form is just the sum of its coefficients.
Point endOf(const ZVCurvePowerForm& f) { return add(add(add(f.p0, f.c), f.b), f.a); }

// Bounds the distance from the curve to its chord at equal parameters: the difference is t(t -
// 1)·((a + b) + a·t), and t(1 - t) is at most 1/4. With a = 0 and |b| = 4, a piece of length dt
// has flatness dt², so eight halvings (1.5e-5) bring it below FlatEnough.
double flatness(const ZVCurvePowerForm& f) { return 0.25 * (length(add(f.a, f.b)) + length(f.a)); }

bool recordsMatch(const intersectionInfo& a, const intersectionInfo& b) {
  return a.entryAspect == b.entryAspect && a.exitAspect == b.exitAspect &&
         std::fabs(a.firstParameter - b.firstParameter) <= 1e-8 &&
         std::fabs(a.secondParameter - b.secondParameter) <= 1e-8 &&
         std::fabs(a.firstParameterDistance - b.firstParameterDistance) <= 1e-8 &&
         std::fabs(a.secondParameterDistance - b.secondParameterDistance) <= 1e-8;
}

// Whether the records so far already hold a stretch run together that covers both pieces.
bool coveredByOverlap(const std::vector<intersectionInfo>& records, size_t from, double t0, double dt, double u0,
                      double du) {
  bool firstCovered = false, secondCovered = false;
  for (size_t i = from; i < records.size(); ++i) {
    const intersectionInfo& r = records[i];
    // A single meeting point covers no range.
    if (r.firstParameterDistance == 0 && r.secondParameterDistance == 0) continue;
    if (r.firstParameter + r.firstParameterDistance < t0) continue;
    if (r.firstParameter <= t0 && t0 + dt <= r.firstParameter + r.firstParameterDistance) firstCovered = true;
    // The second distance is negative where the curves run in opposite directions, so the ends are
    // put in order first.
    const double low = std::min(r.secondParameter, r.secondParameter + r.secondParameterDistance);
    const double high = std::max(r.secondParameter, r.secondParameter + r.secondParameterDistance);
    if (low <= u0 && u0 + du <= high) secondCovered = true;
    if (firstCovered && secondCovered) return true;
  }
  return false;
}

// The cubic k0 + k1·s + k2·s² + k3·s³ and its blossom.
double polynomial(const double k[4], double s) { return ((k[3] * s + k[2]) * s + k[1]) * s + k[0]; }
// Symmetric and linear in each argument, and equal to polynomial(k, s) when all three are s.
// Mixing the ends of an interval as arguments gives the Bezier control values of the cubic there.
double blossom(const double k[4], double x, double y, double z) {
  return k[0] + k[1] * (x + y + z) / 3 + k[2] * (x * y + y * z + x * z) / 3 + k[3] * x * y * z;
}

// Narrows [low, high] (low ≤ 0 ≤ high) to where the cubic stays within the tolerance.
void narrowToTolerance(const double k[4], double* low, double* high) {
  const double L = *low, H = *high;
  // The cubic lies between the least and greatest of its control values, so four small values
  // prove the whole interval good without solving. For s² on [-1, 1] they are 1, -1/3, -1/3, 1.
  const double bezier[4] = {blossom(k, L, L, L), blossom(k, L, L, H), blossom(k, L, H, H), blossom(k, H, H, H)};
  if (std::all_of(bezier, bezier + 4, [](double v) { return std::fabs(v) <= OverlapTolerance; })) return;
  // The nearest places on either side of 0 where the cubic reaches +tolerance or -tolerance become
  // the new ends. For k = {0, 1e-3, 0, 0} the interval [-1, 1] shrinks to [-0.1, 0.1].
  for (double level : {OverlapTolerance, -OverlapTolerance}) {
    const double shifted[4] = {k[0] - level, k[1], k[2], k[3]};
    double roots[3];
    int32_t multiplicities[3];
    const int count = _solveCubic(shifted, roots, multiplicities);
    for (int i = 0; i < count; ++i) {
      const double r = roots[i];
      if (r > 0 && r < *high) *high = r;
      if (r < 0 && r > *low) *low = r;
    }
  }
}

// Replaces a record where the curves meet nearly parallel by the stretch around it
// where they stay within the tolerance of each other; a crossing stays as it is.
void widenToOverlap(const ZVCurvePowerForm& c1, const ZVCurvePowerForm& c2, intersectionInfo* record) {
  const double t = record->firstParameter, u = record->secondParameter;
  const Point T1 = ZVPowerFormDerivative(c1, t), T2 = ZVPowerFormDerivative(c2, u);
  const double d = dot(T1, T2), m1 = dot(T1, T1), m2 = dot(T2, T2);
  // A vanishing tangent gives no direction to follow: the meeting stays a point.
  if (!(m1 > 0 && m2 > 0)) return;
  // Compares squared cosines without a division or a root; d may be negative, so opposite
  // directions pass as well.
  if (d * d < ParallelCosineSquared * m1 * m2) return;

  // Speeds that let one parameter s drive both curves at nearly equal velocity: t + g1·s and u +
  // g2·s. For T1 = (2, 0) and T2 = (-1, 0), g1 is 3 and g2 is -6, and both scaled tangents are (6,
  // 0). The sign of g2 makes the second curve run backwards when the tangents oppose.
  const double g1 = std::fabs(d) + m2;
  const double g2 = std::copysign(m1 + std::fabs(d), d);
  // The s at which the second parameter reaches 1 and 0. A negative g2 exchanges their order,
  // hence the min and max below, which keep both parameters in [0, 1] and low ≤ 0 ≤ high.
  const double upper2 = (1 - u) / g2, lower2 = -u / g2;
  double high = std::min((1 - t) / g1, std::max(upper2, lower2));
  double low = std::max(-t / g1, std::min(upper2, lower2));

  // k0 to k3 are the coefficients in s of the first curve's point minus the second's. Each
  // coordinate is held to the tolerance on its own, the y pass starting from the range the x pass
  // left.
  const Point k0 = sub(ZVPowerFormPoint(c1, t), ZVPowerFormPoint(c2, u));
  const Point k1 = sub(scale(T1, g1), scale(T2, g2));
  const Point k2 = sub(scale(add(scale(c1.a, 3 * t), c1.b), g1 * g1), scale(add(scale(c2.a, 3 * u), c2.b), g2 * g2));
  const Point k3 = sub(scale(c1.a, g1 * g1 * g1), scale(c2.a, g2 * g2 * g2));
  const double kx[4] = {k0.x, k1.x, k2.x, k3.x};
  const double ky[4] = {k0.y, k1.y, k2.y, k3.y};
  narrowToTolerance(kx, &low, &high);
  narrowToTolerance(ky, &low, &high);

  // Clamping removes the rounding that could push an end just outside [0, 1].
  const double first = clampUnit(t + g1 * low), firstEnd = clampUnit(t + g1 * high);
  const double second = clampUnit(u + g2 * low), secondEnd = clampUnit(u + g2 * high);
  record->firstParameter = first;
  record->firstParameterDistance = firstEnd - first;
  record->secondParameter = second;
  record->secondParameterDistance = secondEnd - second;

  const Point separationStart{polynomial(kx, low), polynomial(ky, low)};
  const Point separationEnd{polynomial(kx, high), polynomial(ky, high)};
  const int vStart = sign(cross(ZVPowerFormDerivative(c1, first), separationStart));
  // The operands are exchanged against the start, so a curve that changes sides gives equal signs
  // at both ends and one that returns to its side gives opposite signs.
  const int vEnd = sign(cross(separationEnd, ZVPowerFormDerivative(c1, firstEnd)));
  if (record->secondParameterDistance >= 0) {
    record->entryAspect = vStart;
    record->exitAspect = vEnd;
  } else {
    record->entryAspect = -vEnd;
    record->exitAspect = -vStart;
  }
}

// Works on [t0, t0 + dt] and [u0, u0 + du], appends what it finds and answers the number left
// after merging. Both pieces must be monotone in x and y.
int monotonic(const ZVCurvePowerForm& c1, const ZVCurvePowerForm& c2, std::vector<intersectionInfo>& records,
              size_t foundStart, double t0, double dt, double u0, double du, int depth) {
  if (coveredByOverlap(records, foundStart, t0, dt, u0, du)) return 0;

  const ZVCurvePowerForm piece1 = subcurve(c1, t0, dt), piece2 = subcurve(c2, u0, du);
  // For monotone pieces the box of the two end points encloses the whole piece, so disjoint boxes
  // rule out a meeting. The strict comparisons keep boxes that only touch.
  const Point start1 = piece1.p0, end1 = endOf(piece1), start2 = piece2.p0, end2 = endOf(piece2);
  if (std::max(start1.x, end1.x) < std::min(start2.x, end2.x) ||
      std::max(start2.x, end2.x) < std::min(start1.x, end1.x) ||
      std::max(start1.y, end1.y) < std::min(start2.y, end2.y) ||
      std::max(start2.y, end2.y) < std::min(start1.y, end1.y))
    return 0;

  const double flat1 = flatness(piece1), flat2 = flatness(piece2);
  const size_t position = records.size();
  if (flat1 >= FlatEnough && flat2 >= FlatEnough && depth < MaximumHalvingDepth) {
    const double ht = dt / 2, hu = du / 2;
    // The first two calls share the first half of the first curve, the next two its second half;
    // each pair is merged, then the two results.
    const int n1 = monotonic(c1, c2, records, foundStart, t0, ht, u0, hu, depth + 1);
    const int n2 = monotonic(c1, c2, records, foundStart, t0, ht, u0 + hu, hu, depth + 1);
    const int m12 = mergeSortIntersectionInfo(records.data() + position, n1, n2);
    // Drops the leftovers behind the merged run, so that the next call appends directly after it.
    records.resize(position + size_t(m12));
    const int n3 = monotonic(c1, c2, records, foundStart, t0 + ht, ht, u0, hu, depth + 1);
    const int n4 = monotonic(c1, c2, records, foundStart, t0 + ht, ht, u0 + hu, hu, depth + 1);
    const int m34 = mergeSortIntersectionInfo(records.data() + position + m12, n3, n4);
    records.resize(position + size_t(m12 + m34));
    const int total = mergeSortIntersectionInfo(records.data() + position, m12, m34);
    records.resize(position + size_t(total));
    return total;
  }

  intersectionInfo found[3];
  int count;
  // The flatter piece is replaced by its chord. When that is the first curve's, the records come
  // back with the second curve as first object and have to be reversed.
  if (flat1 < flat2) {
    const ZVLineForm line{start1, sub(end1, start1)};
    count = intersectionsBetweenCurveAndLine(piece2, line, found);
    for (int i = 0; i < count; ++i) found[i] = ZVReversedIntersectionInfo(found[i]);
  } else {
    const ZVLineForm line{start2, sub(end2, start2)};
    count = intersectionsBetweenCurveAndLine(piece1, line, found);
  }
  for (int i = 0; i < count; ++i) {
    intersectionInfo& r = found[i];
    // From the piece's own [0, 1] to the whole curve: local 0.5 on t0 = 0.25, dt = 0.125 becomes
    // 0.3125. This must precede widenToOverlap, which evaluates the whole curves and may reach
    // beyond the pieces.
    r.firstParameter = r.firstParameter * dt + t0;
    r.firstParameterDistance *= dt;
    r.secondParameter = r.secondParameter * du + u0;
    r.secondParameterDistance *= du;
    widenToOverlap(c1, c2, &r);
    records.push_back(r);
  }
  // A widened record may have moved: keep the new ones in order.
  std::stable_sort(records.begin() + std::ptrdiff_t(position), records.end(),
                   [](const intersectionInfo& a, const intersectionInfo& b) {
                     return a.firstParameter < b.firstParameter;
                   });
  return count;
}

bool stretchesOverlap(double start1, double distance1, double start2, double distance2) {
  const double low1 = std::min(start1, start1 + distance1), high1 = std::max(start1, start1 + distance1);
  const double low2 = std::min(start2, start2 + distance2), high2 = std::max(start2, start2 + distance2);
  return low1 <= high2 && low2 <= high1;
}

// Folds records whose stretches overlap on both objects, running the same way, into one.
void coalesce(std::vector<intersectionInfo>& records, size_t from) {
  for (size_t i = from; i < records.size(); ++i) {
    intersectionInfo& p = records[i];
    for (size_t j = i + 1; j < records.size();) {
      // A copy, because the erase below moves the elements from j on.
      const intersectionInfo q = records[j];
      // Records are sorted by first parameter, so once one starts past the end of p, the later
      // ones do too.
      if (q.firstParameter > p.firstParameter + p.firstParameterDistance + 1e-9) break;
      const bool sameWay = (p.secondParameterDistance < 0) == (q.secondParameterDistance < 0);
      if (!sameWay ||
          !stretchesOverlap(p.firstParameter, p.firstParameterDistance, q.firstParameter,
                            q.firstParameterDistance) ||
          !stretchesOverlap(p.secondParameter, p.secondParameterDistance, q.secondParameter,
                            q.secondParameterDistance)) {
        ++j;
        continue;
      }
      // First stretches [0.2, 0.5] and [0.4, 0.7] become start 0.2, distance 0.5. The second side
      // is joined in its own direction below, and each aspect comes from the record that supplies
      // that end.
      const double firstLow = std::min(p.firstParameter, q.firstParameter);
      const double firstHigh =
          std::max(p.firstParameter + p.firstParameterDistance, q.firstParameter + q.firstParameterDistance);
      p.firstParameter = firstLow;
      p.firstParameterDistance = firstHigh - firstLow;
      double start = p.secondParameter, end = p.secondParameter + p.secondParameterDistance;
      const double qStart = q.secondParameter, qEnd = q.secondParameter + q.secondParameterDistance;
      const bool upwards = p.secondParameterDistance >= 0;
      if (upwards ? qStart < start : qStart > start) {
        start = qStart;
        p.entryAspect = q.entryAspect;
      }
      if (upwards ? qEnd > end : qEnd < end) {
        end = qEnd;
        p.exitAspect = q.exitAspect;
      }
      p.secondParameter = start;
      p.secondParameterDistance = end - start;
      // j stays put: the next record has moved into its place and is tested against the grown p.
      records.erase(records.begin() + std::ptrdiff_t(j));
    }
  }
}

}  // namespace

intersectionInfo ZVReversedIntersectionInfo(const intersectionInfo& r) {
  intersectionInfo reversed;
  reversed.firstParameter = r.secondParameter;
  reversed.secondParameter = r.firstParameter;
  reversed.firstParameterDistance = r.secondParameterDistance;
  reversed.secondParameterDistance = r.firstParameterDistance;
  if (r.secondParameterDistance >= 0) {
    reversed.entryAspect = -r.entryAspect;
    reversed.exitAspect = -r.exitAspect;
  } else {
    reversed.entryAspect = -r.exitAspect;
    reversed.exitAspect = -r.entryAspect;
  }
  return reversed;
}

// Writes the two parameters as m - w and m + w. Setting the points equal and dividing by the
// parameter difference leaves two equations, which give m = K / L and w² = Q / L - 3m². For a =
// (1, 0), b = (-1.5, 1), c = (0.6875, -1): K = -1, L = -2, Q = -1.625, so m = 0.5, w = 0.25 and
// the crossing is at 0.25 and 0.75. `out` is untouched when the answer is 0.
int intersectionsBetweenCurveAndSelf(const ZVCurvePowerForm& f, intersectionInfo* out) {
  const Point a = f.a, b = f.b, c = f.c;
  // Here x' or y' has no real zero, so that coordinate never returns to an earlier value.
  if (3 * c.x * a.x > b.x * b.x || 3 * c.y * a.y > b.y * b.y) return 0;
  const double K = c.y * a.x - c.x * a.y;
  const double L = 2 * (b.x * a.y - a.x * b.y);
  // Requires |m| < 1 before dividing; the negated form also rejects L = 0 and NaN.
  if (!(std::fabs(K) < std::fabs(L))) return 0;
  const double m = K / L;
  if (m < 0) return 0;
  const double Q = 2 * (c.x * b.y - b.x * c.y);
  const double R = -3 * m * m + Q / L;
  // Zero would make both parameters coincide, and a negative value has no real solution.
  if (!(R > 0)) return 0;
  const double w = std::sqrt(R);
  if (w > m || m + w > 1) return 0;
  // The sign of the cross product of the tangents at m - w and m + w, with the positive factor 2w
  // left out.
  const int aspect = sign(-3 * R * L + Q - 3 * K * m);
  *out = {m - w, m + w, 0, 0, aspect, aspect};
  return 1;
}

// Zeros at 0.5 in x and at 0.25 and 0.5 in y give the pieces [0, 0.25], [0.25, 0.5] and [0.5, 1];
// without interior zeros the whole range is one piece.
int computeCurveSegments(const ZVCurvePowerForm& f, ZVParameterPiece pieces[5]) {
  double splits[4];
  int count = 0;
  for (int axis = 0; axis < 2; ++axis) {
    double zeros[2];
    const int n = axis == 0 ? derivativeZeros(f.a.x, f.b.x, f.c.x, zeros) : derivativeZeros(f.a.y, f.b.y, f.c.y, zeros);
    for (int i = 0; i < n; ++i)
      if (strictlyInside(zeros[i])) splits[count++] = zeros[i];
  }
  for (int i = 1; i < count; ++i)
    for (int j = i; j > 0 && splits[j] < splits[j - 1]; --j) std::swap(splits[j], splits[j - 1]);
  int pieceCount = 0;
  double start = 0;
  for (int i = 0; i < count; ++i) {
    if (splits[i] == start) continue;  // x and y turn at the same place
    pieces[pieceCount++] = {start, splits[i] - start};
    start = splits[i];
  }
  pieces[pieceCount++] = {start, 1 - start};
  return pieceCount;
}

int mergeSortIntersectionInfo(intersectionInfo* records, int firstCount, int secondCount) {
  if (secondCount <= 0) return std::max(firstCount, 0);
  std::vector<intersectionInfo> merged;
  merged.reserve(size_t(firstCount + secondCount));
  int i = 0, j = firstCount;
  const int firstEnd = firstCount, secondEnd = firstCount + secondCount;
  while (i < firstEnd && j < secondEnd) {
    // Neighbouring pieces can both report a meeting at their common end; the second copy is
    // skipped. Runs 0.2, 0.6 and 0.2, 0.4 with equal records at 0.2 merge to 0.2, 0.4, 0.6.
    if (recordsMatch(records[i], records[j])) {
      ++j;
      continue;
    }
    // On equal parameters the first run's record goes first.
    if (records[j].firstParameter < records[i].firstParameter)
      merged.push_back(records[j++]);
    else
      merged.push_back(records[i++]);
  }
  while (i < firstEnd) merged.push_back(records[i++]);
  while (j < secondEnd) merged.push_back(records[j++]);
  std::copy(merged.begin(), merged.end(), records);
  return int(merged.size());
}

int intersectionsBetweenCurveAndCurveMonotonic(const ZVCurvePowerForm& curve1, const ZVCurvePowerForm& curve2,
                                               std::vector<intersectionInfo>& records, size_t foundStart, double t0,
                                               double dt, double u0, double du) {
  return monotonic(curve1, curve2, records, foundStart, t0, dt, u0, du, 0);
}

int intersectionsBetweenCurveAndCurve(const ZVCurvePowerForm& curve1, const ZVCurvePowerForm& curve2,
                                      std::vector<intersectionInfo>& records) {
  // Records the caller already had lie before this index and are neither merged nor searched.
  const size_t start = records.size();
  ZVParameterPiece pieces1[5], pieces2[5];
  const int count1 = computeCurveSegments(curve1, pieces1);
  const int count2 = computeCurveSegments(curve2, pieces2);
  for (int i = 0; i < count1; ++i) {
    for (int j = 0; j < count2; ++j) {
      const size_t before = records.size();
      const int added = intersectionsBetweenCurveAndCurveMonotonic(curve1, curve2, records, start, pieces1[i].start,
                                                                   pieces1[i].length, pieces2[j].start,
                                                                   pieces2[j].length);
      const int merged = mergeSortIntersectionInfo(records.data() + start, int(before - start), added);
      records.resize(start + size_t(merged));
    }
    // A stretch can span several monotone pieces and be found in parts; joining them here also
    // gives the next pieces a longer stretch to be skipped by.
    coalesce(records, start);
  }
  return int(records.size() - start);
}

bool tightBoundsOfCurveTo(Rect* rect, Point p0, Point p1, Point p2, Point p3, double margin) {
  if (!rect) return false;
  double minX, minY, maxX, maxY;
  bool grew;
  // A rect without area contributes nothing, not even its origin.
  if (rect->size.width <= 0 || rect->size.height <= 0) {
    minX = std::min(p0.x, p3.x);
    maxX = std::max(p0.x, p3.x);
    minY = std::min(p0.y, p3.y);
    maxY = std::max(p0.y, p3.y);
    grew = true;
  } else {
    minX = rect->origin.x;
    minY = rect->origin.y;
    maxX = minX + rect->size.width;
    maxY = minY + rect->size.height;
    grew = false;
    for (Point p : {p0, p3}) {
      if (p.x < minX || p.x > maxX || p.y < minY || p.y > maxY) grew = true;
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
    }
  }
  auto wellInside = [&](Point p) {
    return p.x >= minX + margin && p.x <= maxX - margin && p.y >= minY + margin && p.y <= maxY - margin;
  };
  // The curve stays within the hull of its four points, so controls well inside make the search
  // for extremes unnecessary.
  if (!wellInside(p1) || !wellInside(p2)) {
    ZVCurvePowerForm f;
    // Takes both end points before the controls.
    _parameterizeCurve(&f, p0, p3, p1, p2);
    double zeros[2];
    int n = derivativeZeros(f.a.x, f.b.x, f.c.x, zeros);
    for (int i = 0; i < n; ++i) {
      if (!strictlyInside(zeros[i])) continue;
      const double x = ZVPowerFormPoint(f, zeros[i]).x;
      // The margin is added at interior extremes only, not at the end points. An empty rect with
      // points (0, 0), (0, 4), (4, 4), (4, 0) and margin 1 peaks at y = 3, so it becomes 4 wide
      // and 4 high.
      if (x - margin < minX) minX = x - margin, grew = true;
      if (x + margin > maxX) maxX = x + margin, grew = true;
    }
    n = derivativeZeros(f.a.y, f.b.y, f.c.y, zeros);
    for (int i = 0; i < n; ++i) {
      if (!strictlyInside(zeros[i])) continue;
      const double y = ZVPowerFormPoint(f, zeros[i]).y;
      if (y - margin < minY) minY = y - margin, grew = true;
      if (y + margin > maxY) maxY = y + margin, grew = true;
    }
  }
  if (grew) *rect = {{minX, minY}, {maxX - minX, maxY - minY}};
  return grew;
}

}  // namespace vg
