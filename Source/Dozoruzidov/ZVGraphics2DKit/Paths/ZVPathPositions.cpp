/*
 * Walks a path's first subpath segment by segment and converts between three ways of naming a
 * place on a path: segment with parameter, fraction, and length travelled. A walk must be
 * initialized on a moveto; each nextSubpathElement then delivers one segment with its start point,
 * and a close, real or added, ends it. The length functions sum over this walk and measure cubics
 * by repeated halving. The point functions read elements by index instead and cover the whole
 * path. Failed lookups log and mostly answer with NaN points.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVPathPositions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

namespace vg {

namespace {

// Marks a point that could not be found; it compares unequal even to itself, so callers need isnan
// to detect it.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr Point NaNPoint{NaN, NaN};

// Below this depth the halving of a cubic stops whatever the tolerance: it bounds
// the work for tolerances of zero or less, which would never be met.
constexpr int MaximumHalvingDepth = 24;

// A missing path counts as empty, so the range checks built on this reject it before any element
// is read.
int64_t countOf(const ZVBezierPath* path) { return path ? path->elementCount() : 0; }

// There is no bounds check; callers must have tested the index against countOf.
const ZVBezierPathElementStruct& elementAt(const ZVBezierPath* path, int64_t index) { return path->elements()[index]; }

// Where an element ends: its first point, or a curve's end point.
Point endPointOf(const ZVBezierPathElementStruct& e) {
  return e.type == ZVCurveToBezierPathElement ? e.points[2] : e.points[0];
}

double distance(Point a, Point b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  return std::sqrt(dx * dx + dy * dy);
}
Point midpoint(Point a, Point b) { return {(a.x + b.x) * 0.5, (a.y + b.y) * 0.5}; }

// The cubic from A through control 1 and control 2 to the end, in power form at u.
struct Cubic {
  // Expanding the Bernstein form gives these coefficients. For x values 0, 1, 2, 3 they are a = 0,
  // b = 0 and c = 3, so at(u) gives 3u.
  Point A, a, b, c;
  Cubic(Point start, Point control1, Point control2, Point end)
      : A(start),
        a{end.x - start.x + 3 * (control1.x - control2.x), end.y - start.y + 3 * (control1.y - control2.y)},
        b{3 * (start.x - 2 * control1.x + control2.x), 3 * (start.y - 2 * control1.y + control2.y)},
        c{3 * (control1.x - start.x), 3 * (control1.y - start.y)} {}
  Point at(double u) const { return {((a.x * u + b.x) * u + c.x) * u + A.x, ((a.y * u + b.y) * u + c.y) * u + A.y}; }
  Point derivative(double u) const {
    return {(3 * a.x * u + 2 * b.x) * u + c.x, (3 * a.y * u + 2 * b.y) * u + c.y};
  }
};

void loadElement(subpathWalkingState* s, int32_t index) {
  const ZVBezierPathElementStruct& e = elementAt(s->path, index);
  std::copy_n(e.points, 3, s->points);
  s->segmentKind = e.type;
}

void makeVirtualClose(subpathWalkingState* s) {
  // Using the same kind as a real close lets callers treat both alike, and makes the next
  // nextSubpathElement call end the walk.
  s->segmentKind = ZVClosePathBezierPathElement;
  s->points[0] = s->subpathStart;
}

// The length of the walk's current segment; curves with the walk's tolerance.
double segmentLength(const subpathWalkingState& s) {
  switch (s.segmentKind) {
    case ZVCurveToBezierPathElement:
      // The tolerance is shared out by element count, so that the curves of one walk together stay
      // within about half a unit: with an end index of 5 each curve gets 0.1. The initializer
      // requires at least two elements, so the divisor is not zero.
      return arclength(s.segmentStart, s.points[0], s.points[1], s.points[2], 0.5 / s.endIndex);
    case ZVLineToBezierPathElement:
    case ZVClosePathBezierPathElement:
      return distance(s.segmentStart, s.points[0]);
    default:
      return 0;
  }
}

// The true length lies between the chord and the control polygon, so their gap bounds the error.
// For (0, 0), (0, 3), (4, 3), (4, 0) the chord is 4 and the polygon 10, so the curve is cut at its
// middle and each half gets half the tolerance. The result is a sum of chords and so does not
// overestimate, apart from rounding.
double halvedArclength(Point p0, Point p1, Point p2, Point p3, double tolerance, int depth) {
  double chord = distance(p0, p3);
  double polygon = distance(p0, p1) + distance(p1, p2) + distance(p2, p3);
  // Written as a negated comparison so that NaN coordinates also stop the halving.
  if (!(polygon - chord > tolerance) || depth >= MaximumHalvingDepth) return chord;
  Point p01 = midpoint(p0, p1), p12 = midpoint(p1, p2), p23 = midpoint(p2, p3);
  Point p012 = midpoint(p01, p12), p123 = midpoint(p12, p23), mid = midpoint(p012, p123);
  return halvedArclength(p0, p01, p012, mid, tolerance / 2, depth + 1) +
         halvedArclength(mid, p123, p23, p3, tolerance / 2, depth + 1);
}

// Finds the parameter at which the given length has been travelled, and returns it with the length
// actually covered, which is smaller than asked when the curve runs out first.
ZVArcLengthAndParameter halvedArcLengthTo(Point p0, Point p1, Point p2, Point p3, double length, double tolerance,
                                          int depth) {
  double chord = distance(p0, p3);
  double polygon = distance(p0, p1) + distance(p1, p2) + distance(p2, p3);
  if (length >= polygon) return {halvedArclength(p0, p1, p2, p3, tolerance, depth), 1};
  // On a piece this flat, length is taken as proportional to the parameter. Returning the
  // requested length unchanged tells the caller's level that the search ended in this piece.
  if (!(polygon - chord > tolerance) || depth >= MaximumHalvingDepth) return {length, length / polygon};
  Point p01 = midpoint(p0, p1), p12 = midpoint(p1, p2), p23 = midpoint(p2, p3);
  Point p012 = midpoint(p01, p12), p123 = midpoint(p12, p23), mid = midpoint(p012, p123);
  ZVArcLengthAndParameter first = halvedArcLengthTo(p0, p01, p012, mid, length, tolerance / 2, depth + 1);
  // The parameter is relative to the half, so it is scaled back to the whole: 0.5 in the first
  // half becomes 0.25, and 0.5 in the second becomes 0.75.
  if (first.length >= length) return {first.length, first.parameter / 2};
  ZVArcLengthAndParameter second =
      halvedArcLengthTo(mid, p123, p23, p3, length - first.length, tolerance / 2, depth + 1);
  return {first.length + second.length, (second.parameter + 1) / 2};
}

bool segmentInPath(const ZVBezierPath* path, int64_t segment) {
  if (segment >= 0 && segment < countOf(path)) return true;
  ZVLogError("Segment %lld is outside the path of %lld elements", (long long)segment, (long long)countOf(path));
  return false;
}

}  // namespace

// ---- The walk

bool initializeSubpathWalkingState(subpathWalkingState* state, const ZVBezierPath* path, int32_t startIndex,
                                   bool closesImplicitly) {
  const int64_t n = countOf(path);
  // The moveto must have an element after it. On failure the state is left untouched, so it must
  // not be walked.
  if (!state || startIndex < 0 || startIndex >= n - 1) return false;
  const ZVBezierPathElementStruct& start = elementAt(path, startIndex);
  if (start.type != ZVMoveToBezierPathElement) return false;
  state->path = path;
  state->endIndex = int32_t(std::min<int64_t>(n, std::numeric_limits<int32_t>::max()));
  state->closesImplicitly = closesImplicitly;
  std::copy_n(start.points, 3, state->points);
  state->segmentStart = start.points[0];
  state->segmentKind = start.type;
  state->subpathStart = start.points[0];
  // The walk now stands on the moveto, before any segment; nextSubpathElement has to be called
  // once to reach the first.
  state->elementIndex = startIndex;
  return true;
}

bool nextSubpathElement(subpathWalkingState* s) {
  // The finished segment's end becomes the new start, and this must happen before loadElement
  // overwrites the points.
  switch (s->segmentKind) {
    case ZVLineToBezierPathElement: s->segmentStart = s->points[0]; break;
    case ZVCurveToBezierPathElement: s->segmentStart = s->points[2]; break;
    case ZVMoveToBezierPathElement: break;
    default: return false;  // a close ends the walk
  }
  ++s->elementIndex;
  if (s->elementIndex < s->endIndex) {
    loadElement(s, s->elementIndex);
    switch (s->segmentKind) {
      case ZVClosePathBezierPathElement:
        // The subpath has its own close, so the implicit one is cancelled and
        // hasNextSubpathElement stays correct.
        s->closesImplicitly = false;
        s->endIndex = s->elementIndex + 1;
        s->points[0] = s->subpathStart;
        return true;
      case ZVMoveToBezierPathElement:
        // The end shrinks from the path's end to this subpath's, so an added close has
        // elementIndex equal to endIndex, the index that repositionSubpathWalkingState expects for
        // it.
        s->endIndex = s->elementIndex;
        if (s->closesImplicitly) {
          makeVirtualClose(s);
          return true;
        }
        // Stepping back leaves elementIndex on the last segment delivered, which
        // segmentAndParameterAfterLengthFractional reports when the length runs out, and makes
        // further calls return false again.
        --s->elementIndex;
        return false;
      default:
        return true;
    }
  }
  if (s->closesImplicitly) {
    makeVirtualClose(s);
    return true;
  }
  --s->elementIndex;
  return false;
}

bool hasNextSubpathElement(const subpathWalkingState* s) {
  if (s->segmentKind == ZVClosePathBezierPathElement) return false;
  // A pending implicit close means that at least one more segment will come, whatever the
  // following element is.
  if (s->closesImplicitly) return true;
  int32_t next = s->elementIndex + 1;
  return next < s->endIndex && elementAt(s->path, next).type != ZVMoveToBezierPathElement;
}

// Jumps straight to segment k, keeping the subpath start and the end index already found. Index 0
// restarts the walk on the moveto; the end index itself is accepted only for an added close. A
// rejected index is logged and leaves the state as it was.
void repositionSubpathWalkingState(subpathWalkingState* s, int32_t k) {
  if (k == 0) {
    initializeSubpathWalkingState(s, s->path, 0, s->closesImplicitly);
    return;
  }
  const bool virtualClose = k == s->endIndex && s->closesImplicitly;
  if (k < 0 || k > s->endIndex || (k == s->endIndex && !virtualClose) || k > countOf(s->path)) {
    ZVLogError("Cannot reposition the walk to element %d (end %d)", k, s->endIndex);
    return;
  }
  s->segmentStart = endPointOf(elementAt(s->path, k - 1));
  s->elementIndex = k;
  if (virtualClose) {
    makeVirtualClose(s);
    return;
  }
  loadElement(s, k);
  if (s->segmentKind == ZVClosePathBezierPathElement) s->points[0] = s->subpathStart;
}

// ---- Cubic lengths and splitting

double arclength(Point p0, Point p1, Point p2, Point p3, double tolerance) {
  return halvedArclength(p0, p1, p2, p3, tolerance, 0);
}

ZVArcLengthAndParameter arcLength_l(Point p0, Point p1, Point p2, Point p3, double length, double tolerance) {
  return halvedArcLengthTo(p0, p1, p2, p3, length, tolerance, 0);
}

// De Casteljau's construction: x values 0, 4, 8, 12 split at 0.25 give 0, 1, 2, 3 and 3, 6, 9, 12.
// Both halves share the split point exactly, so no gap opens between them.
void splitBezierCurveTo(const Point c[4], Point first[4], Point second[4], float t) {
  const double wu = double(1.0f - t), wt = double(t);
  auto mix = [&](Point a, Point b) { return Point{wu * a.x + wt * b.x, wu * a.y + wt * b.y}; };
  Point p01 = mix(c[0], c[1]), p12 = mix(c[1], c[2]), p23 = mix(c[2], c[3]);
  Point p012 = mix(p01, p12), p123 = mix(p12, p23);
  Point p0123 = mix(p012, p123);
  // Both results are complete before anything is copied out, so an output may be the same array as
  // the input.
  const Point a[4] = {c[0], p01, p012, p0123}, b[4] = {p0123, p123, p23, c[3]};
  if (first) std::copy_n(a, 4, first);
  if (second) std::copy_n(b, 4, second);
}

// ---- Points on the path

Point currentpointForSegment(const ZVBezierPath* path, int32_t segment) {
  if (!segmentInPath(path, segment)) return NaNPoint;
  // Other segments start where the previous element ends; element 0 has none before it, so only a
  // moveto can supply a point.
  if (segment == 0) {
    const ZVBezierPathElementStruct& e = elementAt(path, 0);
    if (e.type == ZVMoveToBezierPathElement) return e.points[0];
    ZVLogError("Segment %d has no currentpoint", 0);
    return NaNPoint;
  }
  return endPointOf(elementAt(path, segment - 1));
}

Point _endPointForSegment(const ZVBezierPath* path, uint64_t elementIndex) {
  // The first test keeps a huge unsigned index from turning negative in the cast.
  if (elementIndex > uint64_t(std::numeric_limits<int64_t>::max()) || !segmentInPath(path, int64_t(elementIndex)))
    return NaNPoint;
  return endPointOf(elementAt(path, int64_t(elementIndex)));
}

Point getPointForPosition(const ZVBezierPath* path, OABezierPathPosition position) {
  const int32_t s = position.segment;
  const double t = position.parameter;
  if (t < 1e-9) return currentpointForSegment(path, s);
  if (!segmentInPath(path, s)) return NaNPoint;
  const ZVBezierPathElementStruct& e = elementAt(path, s);
  // Returning the stored end point avoids rounding at the end of a segment. A close is left out
  // because its end is the subpath's start, which the search below has to find.
  if (t > 0.999999999 && e.type != ZVClosePathBezierPathElement) return endPointOf(e);
  const Point A = currentpointForSegment(path, s);
  const double u = float(t);
  switch (e.type) {
    case ZVMoveToBezierPathElement:
    case ZVLineToBezierPathElement:
      return {A.x + u * (e.points[0].x - A.x), A.y + u * (e.points[0].y - A.y)};
    case ZVCurveToBezierPathElement:
      return Cubic(A, e.points[0], e.points[1], e.points[2]).at(u);
    default:
      for (int32_t j = s - 1; j >= 0; --j) {
        const ZVBezierPathElementStruct& m = elementAt(path, j);
        if (m.type == ZVMoveToBezierPathElement)
          return {A.x + u * (m.points[0].x - A.x), A.y + u * (m.points[0].y - A.y)};
      }
      ZVLogError("Segment %d has no preceding moveto", s);
      return NaNPoint;
  }
}

pointInfo _getPointInfoForPosition(const ZVBezierPath* path, float fraction) {
  const int64_t n = countOf(path);
  if (n < 2) {
    ZVLogError("A path of %lld elements has no segment", (long long)n);
    return {NaNPoint, 0, 0};
  }
  // NaN needs its own case because clamp would pass it through.
  float f = std::isnan(fraction) ? 0.0f : std::clamp(fraction, 0.0f, 1.0f);
  int64_t k;
  double t;
  if (f == 1.0f) {
    k = n - 2;
    t = 1;
  } else {
    float s = f * float(n - 1);
    k = int64_t(std::floor(s));
    t = s - float(k);
    // Past 2^24 elements the count itself rounds, and can carry the step past the
    // last element: that is the last element's end.
    if (k > n - 2) {
      k = n - 2;
      t = 1;
    }
  }
  const Point A = endPointOf(elementAt(path, k));
  const ZVBezierPathElementStruct& e = elementAt(path, k + 1);
  switch (e.type) {
    case ZVMoveToBezierPathElement:
    case ZVLineToBezierPathElement: {
      Point d{e.points[0].x - A.x, e.points[0].y - A.y};
      return {{A.x + t * d.x, A.y + t * d.y}, d.x, d.y};
    }
    case ZVCurveToBezierPathElement: {
      Cubic cubic(A, e.points[0], e.points[1], e.points[2]);
      Point d = cubic.derivative(t);
      return {cubic.at(t), d.x, d.y};
    }
    case ZVClosePathBezierPathElement: {
      Point start = elementAt(path, 0).points[0];
      for (int64_t j = k - 1; j >= 0; --j) {
        if (elementAt(path, j).type != ZVClosePathBezierPathElement) continue;
        if (j + 1 < n && elementAt(path, j + 1).type == ZVMoveToBezierPathElement) start = elementAt(path, j + 1).points[0];
        break;
      }
      Point d{start.x - A.x, start.y - A.y};
      return {{A.x + t * d.x, A.y + t * d.y}, d.x, d.y};
    }
    default:
      return {A, 0, 0};
  }
}

Point getPointForPositionAndOffset(const ZVBezierPath* path, float fraction, float offset) {
  pointInfo info = _getPointInfoForPosition(path, fraction);
  double length = std::hypot(info.tangentX, info.tangentY);
  // Without a usable direction, NaN included, there is no side to move to, so the point itself is
  // returned.
  if (!(length >= 1e-15)) return info.point;
  double vx = info.tangentX, vy = info.tangentY;
  // Turning leftward tangents around keeps the offset on the same side whichever way the path
  // runs. Tangents (3, 4) and (-3, -4) with offset 5 both move the point by (4, -3). Exactly
  // vertical tangents are not turned, so their side still follows the direction.
  if (vx < 0) {
    vx = -vx;
    vy = -vy;
  }
  return {info.point.x + offset * vy / length, info.point.y - offset * vx / length};
}

float getNormalForPosition(const ZVBezierPath* path, float fraction) {
  pointInfo info = _getPointInfoForPosition(path, fraction);
  // This is the angle in degrees of the tangent turned a quarter, (-y, x): a tangent along +x
  // gives 90.
  return float(std::atan2(info.tangentX, -info.tangentY) * 180 / std::numbers::pi);
}

// ---- Lengths along the first subpath

double lengthToSegmentParameterTotalLength(const ZVBezierPath* path, int32_t segment, double parameter,
                                           double* totalLength) {
  if (totalLength) *totalLength = 0;
  subpathWalkingState walk;
  if (!initializeSubpathWalkingState(&walk, path, 0, false)) return 0;
  double result = 0, total = 0;
  while (nextSubpathElement(&walk)) {
    const int32_t i = walk.elementIndex;
    // When no total is wanted, the target segment is not measured in full, which saves halving a
    // curve whose length would go unused.
    if (totalLength || i < segment) {
      double length = segmentLength(walk);
      if (i < segment) result += length;
      total += length;
    }
    if (i == segment && parameter > 0) {
      if (walk.segmentKind == ZVCurveToBezierPathElement) {
        const Point curve[4] = {walk.segmentStart, walk.points[0], walk.points[1], walk.points[2]};
        Point piece[4];
        // Length along a cubic is not proportional to its parameter, so the part before the
        // parameter is cut off and measured on its own.
        splitBezierCurveTo(curve, piece, nullptr, float(parameter));
        result += arclength(piece[0], piece[1], piece[2], piece[3], 0.5 / walk.endIndex);
      } else if (walk.segmentKind == ZVLineToBezierPathElement || walk.segmentKind == ZVClosePathBezierPathElement) {
        result += distance(walk.segmentStart, walk.points[0]) * parameter;
      }
    }
    // The walk can stop here early only because nobody asked for the total.
    if (!totalLength && i >= segment) return result;
  }
  if (totalLength) *totalLength = total;
  return result;
}

// Inverse of the function above: a length, or a share of the total when fractional, becomes a
// segment and parameter. Lengths of zero or less, and paths that cannot be walked, answer segment
// 0 at 0.
int32_t segmentAndParameterAfterLengthFractional(const ZVBezierPath* path, double* parameter, double length,
                                                 bool fractional) {
  auto answer = [parameter](int32_t segment, double value) {
    if (parameter) *parameter = value;
    return segment;
  };
  if (length <= 0) return answer(0, 0);
  subpathWalkingState walk;
  if (!initializeSubpathWalkingState(&walk, path, 0, false)) return answer(0, 0);
  const int64_t n = countOf(path);
  if (fractional && length >= 1) return answer(int32_t(n - 1), 1);

  int32_t found = -1;
  double remaining = 0, foundLength = 0;
  if (fractional) {
    // Indexed by element, so the moveto at 0 keeps a length of zero and is passed over by the
    // search.
    std::vector<double> lengths(size_t(n) + 1, 0.0);
    double sum = 0;
    while (nextSubpathElement(&walk)) {
      lengths[size_t(walk.elementIndex)] = segmentLength(walk);
      sum += lengths[size_t(walk.elementIndex)];
    }
    // For lines of 10 and 30 and a share of 0.5, 20 is left; the first line takes 10, and the rest
    // falls in element 2 at 10 / 30.
    double left = length * sum;
    for (size_t i = 0; i < lengths.size(); ++i) {
      // The strict comparison skips zero-length segments, so the later division is by a positive
      // length. A share that ends exactly on a joint gives the start of the next segment.
      if (lengths[i] > left) {
        found = int32_t(i);
        foundLength = lengths[i];
        break;
      }
      left -= lengths[i];
    }
    // Rounding can use up every length without a match; the end of the last segment walked is the
    // answer then.
    if (found < 0) return answer(walk.elementIndex, 1);
    if (!parameter) return found;
    // Summing has run the walk to its end, so it must be moved back to the found segment before
    // its points are read.
    repositionSubpathWalkingState(&walk, found);
    remaining = left;
  } else {
    double left = length;
    while (nextSubpathElement(&walk)) {
      double segment = segmentLength(walk);
      // Here a length ending exactly on a joint stays with the earlier segment: 10 along lines of
      // 10 and 30 gives element 1 at parameter 1. The found segment is at least as long as the
      // positive remainder, so it cannot be zero.
      if (segment < left) {
        left -= segment;
        continue;
      }
      found = walk.elementIndex;
      foundLength = segment;
      break;
    }
    if (found < 0) return answer(walk.elementIndex, 1);
    if (!parameter) return found;
    remaining = left;
  }

  double value = 0;
  switch (walk.segmentKind) {
    case ZVLineToBezierPathElement:
    case ZVClosePathBezierPathElement:
      value = remaining / foundLength;
      break;
    case ZVCurveToBezierPathElement:
      value = arcLength_l(walk.segmentStart, walk.points[0], walk.points[1], walk.points[2], remaining,
                          0.5 / walk.endIndex)
                  .parameter;
      break;
    default:
      break;
  }
  // The cap keeps rounding in the division or the curve search from giving a parameter past the
  // segment's end.
  return answer(found, std::min(value, 1.0));
}

}  // namespace vg
