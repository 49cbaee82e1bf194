#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <vector>

#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierPath+Merge.h"

#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVBezierPath+BezierCurve.h"
#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVBezierCurve.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Platform/Foundation/UnifiedLog.h"

namespace vg {

namespace {

const UnifiedLog& consoleLog() {
  static const UnifiedLog* log = new UnifiedLog(QStringLiteral("com.zevrant.vignora"), QStringLiteral("default"));
  return *log;
}

using SubpathList = std::vector<Ref<ZVBezierSubpath>>;

// The path as the merge sees it: closed, and never the caller's own object.
Ref<ZVBezierPath> closedCopy(const ZVBezierPath* path) {
  Ref<ZVBezierPath> copy = path ? path->copyPath() : ZVBezierPath::bezierPath();
  if (!copy->isClosed()) copy->closePath();
  return copy;
}

// The signed area of the path's largest closed subpath; 0 when it has none.
float largestSubpathArea(const ZVBezierPath* path) {
  float largest = 0;
  for (const Ref<ZVBezierSubpath>& s : _bezierSubpathsOfClosedSubpaths(path))
    if (std::fabs(s->area()) > std::fabs(largest)) largest = s->area();
  return largest;
}

// The paths with each one whose largest subpath turns against the first path's
// reversed as a whole, so that its holes stay opposite to its outline.
std::vector<Ref<ZVBezierPath>> turnedAlike(const std::vector<Ref<ZVBezierPath>>& paths) {
  std::vector<Ref<ZVBezierPath>> turned;
  float reference = 0;
  for (const Ref<ZVBezierPath>& path : paths) {
    if (!path) continue;
    Ref<ZVBezierPath> closed = path->isClosed() ? path : closedCopy(path.get());
    const float area = largestSubpathArea(closed.get());
    if (reference == 0) reference = area;
    turned.push_back(area * reference < 0 ? closed->bezierPathByReversingPath() : closed);
  }
  return turned;
}

bool sameCurves(const ZVBezierSubpath* a, const ZVBezierSubpath* b) {
  const ZVBezierCurveArray &curvesA = a->bezierCurveArray(), &curvesB = b->bezierCurveArray();
  if (curvesA.size() != curvesB.size()) return false;
  for (size_t i = 0; i < curvesA.size(); ++i)
    for (int k = 0; k < 4; ++k)
      if (!ZVEqualPoints(curvesA[i]->points()[k], curvesB[i]->points()[k], 1e-4)) return false;
  return true;
}

// A subpath drawn twice runs along itself everywhere and has no crossings to walk:
// it takes part once.
SubpathList withoutRepeats(const SubpathList& subpaths) {
  SubpathList kept;
  for (const Ref<ZVBezierSubpath>& s : subpaths)
    if (std::none_of(kept.begin(), kept.end(), [&](const Ref<ZVBezierSubpath>& k) { return sameCurves(k.get(), s.get()); }))
      kept.push_back(s);
  return kept;
}

// A point just inside the subpath beside one of its curves, if one can be found.
std::optional<Point> pointJustInside(ZVBezierSubpath* subpath) {
  // area() is negative for a subpath turning counter-clockwise with y up: its inside
  // lies to the left of its curves.
  const double side = subpath->area() < 0 ? 1 : -1;
  for (double offset : {0.5, 0.1}) {
    for (const Ref<ZVBezierCurve>& curve : subpath->bezierCurveArray()) {
      const Point at = curve->pointForParameter(0.5f), tangent = curve->tangentForParameter(0.5f);
      const double length = std::hypot(tangent.x, tangent.y);
      if (length == 0) continue;
      const Point p{at.x - side * offset * tangent.y / length, at.y + side * offset * tangent.x / length};
      if (subpath->containsPoint(p)) return p;
    }
  }
  return std::nullopt;
}

// Whether the inputs cover the point: their subpaths' windings there (each counted
// by its turn against the reference) add up to more than nothing.
bool inputsCover(const SubpathList& inputs, float reference, Point p) {
  int winding = 0;
  for (const Ref<ZVBezierSubpath>& s : inputs)
    if (s->containsPoint(p)) winding += s->area() * reference < 0 ? -1 : 1;
  return winding > 0;
}

// Pieces turning against the largest bound holes; a walk across stretches lying
// inside the union (edges shared by neighbours) can close such a piece round ground
// the inputs cover. Those pieces are no holes and are left out.
void dropCoveredHoles(SubpathList& pieces, const SubpathList& inputs) {
  if (pieces.empty()) return;
  const float reference = pieces.front()->area();
  std::erase_if(pieces, [&](const Ref<ZVBezierSubpath>& piece) {
    if (piece->area() * reference >= 0) return false;
    const std::optional<Point> inside = pointJustInside(piece.get());
    return inside && inputsCover(inputs, reference, *inside);
  });
}

// Whether the open segments ab and cd cross.
bool segmentsCross(Point a, Point b, Point c, Point d) {
  auto side = [](Point p, Point q, Point r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); };
  const double d1 = side(a, b, c), d2 = side(a, b, d), d3 = side(c, d, a), d4 = side(c, d, b);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Whether one cubic loops over itself, found on a polyline along it (the curve
// intersection search does not look for a curve's own loop).
bool curveLoops(const ZVBezierCurve& curve) {
  if (curve.runsOneWay()) return false;
  constexpr int steps = 24;
  Point line[steps + 1];
  for (int k = 0; k <= steps; ++k) line[k] = pointForParameter(&curve, double(k) / steps);
  for (int i = 0; i < steps; ++i)
    for (int j = i + 2; j < steps; ++j)
      if (segmentsCross(line[i], line[i + 1], line[j], line[j + 1])) return true;
  return false;
}

// Whether a subpath meets itself: a figure of eight, a loop, a curve crossing
// another of its subpath. Cut at such a meeting, it gives lobes turning against it
// and pieces that still cross themselves, which the walk takes for holes or measures
// wrongly.
bool meetsItself(const SubpathList& subpaths) {
  return std::any_of(subpaths.begin(), subpaths.end(), [](const Ref<ZVBezierSubpath>& s) {
    return std::any_of(s->intersections().begin(), s->intersections().end(),
                       [&](const Ref<ZVBezierSubpathIntersection>& r) { return r->otherSubpathIdentity() == s.get(); }) ||
           std::any_of(s->bezierCurveArray().begin(), s->bezierCurveArray().end(),
                       [](const Ref<ZVBezierCurve>& c) { return curveLoops(*c); });
  });
}

// Whether a stretch of one curve lies on the other: two of its ends and middle within
// a thousandth of it. Lines along one line meet at no single point, so the crossings
// do not show them.
bool liesAlong(ZVBezierCurve& piece, ZVBezierCurve& curve) {
  int on = 0;
  for (Point p : {piece.from(), piece.pointForParameter(0.5f), piece.to()})
    if (curve.pointIsCloserThan(p, 1e-3f)) ++on;
  return on >= 2;
}

bool boxesMeet(const Rect& a, const Rect& b) {
  return a.minX() <= b.maxX() && b.minX() <= a.maxX() && a.minY() <= b.maxY() && b.minY() <= a.maxY();
}

Rect boundsOf(const ZVBezierSubpath& subpath) {
  Rect bounds = RectNull;
  for (const Ref<ZVBezierCurve>& curve : subpath.bezierCurveArray()) bounds = RectUnion(bounds, curve->bounds());
  return bounds;
}

// Whether two subpaths run along each other somewhere. The walk would take such a
// shared stretch twice or not at all.
bool sharesAStretch(const SubpathList& subpaths) {
  std::vector<Rect> bounds;
  for (const Ref<ZVBezierSubpath>& s : subpaths) bounds.push_back(boundsOf(*s));
  for (size_t i = 0; i < subpaths.size(); ++i)
    for (size_t j = i + 1; j < subpaths.size(); ++j) {
      if (!boxesMeet(bounds[i], bounds[j])) continue;
      for (const Ref<ZVBezierCurve>& a : subpaths[i]->bezierCurveArray())
        for (const Ref<ZVBezierCurve>& b : subpaths[j]->bezierCurveArray())
          if (boxesMeet(a->bounds(), b->bounds()) && (liesAlong(*a, *b) || liesAlong(*b, *a))) return true;
    }
  return false;
}

// The union as the contour graph finds it, written the way the walk writes its
// result (closed, on hundredths); without the holes when they are not kept.
Ref<ZVBezierPath> contourGraphUnion(const std::vector<Ref<ZVBezierPath>>& paths, bool keepHoles) {
  const SubpathList parts = _bezierSubpathsOfClosedSubpaths(ZVBezierPath::unionOfPaths(paths).get());
  Ref<ZVBezierPath> result = ZVBezierPath::bezierPath();
  for (const Ref<ZVBezierSubpath>& part : parts) {
    const bool inside = !keepHoles && std::any_of(parts.begin(), parts.end(), [&](const Ref<ZVBezierSubpath>& other) {
      return other != part && std::fabs(other->area()) > std::fabs(part->area()) && other->containsBezierSubpath(part.get());
    });
    if (!inside) addBezierCurveArrayClose(result.get(), part->bezierCurveArray(), true);
  }
  return result;
}

}  // namespace

int compareBeziersArea(ZVBezierSubpath* a, ZVBezierSubpath* b) {
  const float areaA = std::fabs(a->area()), areaB = std::fabs(b->area());
  if (areaB < areaA) return -1;
  if (areaB > areaA) return 1;
  return 0;
}

Ref<ZVBezierPath> outlineBezierPaths(const std::vector<Ref<ZVBezierPath>>& paths) {
  return _mergeBezierPathsKeepHoles(paths, false);
}

Ref<ZVBezierPath> combineBezierPaths(const std::vector<Ref<ZVBezierPath>>& paths) {
  return _mergeBezierPathsKeepHoles(paths, true);
}

Ref<ZVBezierPath> _mergeBezierPathsKeepHoles(const std::vector<Ref<ZVBezierPath>>& paths,
                                                           bool keepHoles) {
  if (paths.empty()) return ZVBezierPath::bezierPath();
  const std::vector<Ref<ZVBezierPath>> turned = turnedAlike(paths);
  const SubpathList all = _generateBezierSubpathsOfClosedBezierPaths(turned);
  if (all.size() < 2) return closedCopy(paths.front().get());
  SubpathList subpaths = withoutRepeats(all);
  if (subpaths.size() < 2) {
    Ref<ZVBezierPath> result = ZVBezierPath::bezierPath();
    addBezierCurveArrayClose(result.get(), subpaths.front()->bezierCurveArray(), true);
    return result;
  }
  // Copies for the coverage test: the walk leaves its marks on the subpaths.
  SubpathList inputs;
  for (const Ref<ZVBezierSubpath>& s : subpaths)
    inputs.push_back(ZVBezierSubpath::bezierSubpathWithBezierCurveArray(s->bezierCurveArray()));
  try {
    _intersectAllSubpaths(subpaths);
    if (meetsItself(subpaths) || sharesAStretch(subpaths)) return contourGraphUnion(turned, keepHoles);
    SubpathList crossing, single;
    for (const Ref<ZVBezierSubpath>& s : subpaths) (s->intersections().size() > 1 ? crossing : single).push_back(s);
    SubpathList pieces = _buildSubpathsFromIntersections(crossing);
    pieces.insert(pieces.end(), single.begin(), single.end());
    std::stable_sort(pieces.begin(), pieces.end(), [](const Ref<ZVBezierSubpath>& a, const Ref<ZVBezierSubpath>& b) {
      return compareBeziersArea(a.get(), b.get()) < 0;
    });
    if (keepHoles) dropCoveredHoles(pieces, inputs);
    Ref<ZVBezierSubpath> candidate = _assembleCandidateSubpathFromSubpathsKeepHoles(pieces, keepHoles);
    Ref<ZVBezierPath> result = ZVBezierPath::bezierPath();
    if (candidate) addBezierCurveArrayClose(result.get(), candidate->bezierCurveArray(), true);
    return result;
  } catch (const std::exception& e) {
    consoleLog().write(LogType::Error, QStringLiteral("Error while merging paths : %1").arg(QString::fromUtf8(e.what())));
    return ZVBezierPath::bezierPath();
  }
}

std::vector<Ref<ZVBezierSubpath>> _generateBezierSubpathsOfClosedBezierPaths(
    const std::vector<Ref<ZVBezierPath>>& paths) {
  SubpathList subpaths;
  for (const Ref<ZVBezierPath>& path : paths) {
    if (!path) continue;
    // An open outline takes part closed; the caller's path stays as it is.
    Ref<ZVBezierPath> closed = path->isClosed() ? path : closedCopy(path.get());
    if (closed->isEmpty()) continue;
    SubpathList own = _bezierSubpathsOfClosedSubpaths(closed.get());
    subpaths.insert(subpaths.end(), own.begin(), own.end());
  }
  return subpaths;
}

std::vector<Ref<ZVBezierSubpath>> _bezierSubpathsOfClosedSubpaths(const ZVBezierPath* path) {
  SubpathList subpaths;
  int32_t index = 0;
  if (!path) return subpaths;
  while (index < path->elementCount()) {
    const int32_t before = index;
    bool closed = false;
    ZVBezierCurveArray curves = bezierCurveArrayWithNextIndexIsClosed(path, &index, &closed);
    if (closed && !curves.empty()) subpaths.push_back(ZVBezierSubpath::bezierSubpathWithBezierCurveArray(curves));
    if (index <= before) break;  // the reader made no progress
  }
  return subpaths;
}

void _intersectAllSubpaths(const std::vector<Ref<ZVBezierSubpath>>& subpaths) {
  for (size_t i = 0; i < subpaths.size(); ++i) {
    if (subpaths[i]->area() == 0) continue;
    for (size_t j = i; j < subpaths.size(); ++j)
      if (subpaths[j]->area() != 0) ZVBezierSubpath::intersectSubpathWithSubpath(subpaths[i].get(), subpaths[j].get());
  }
}

std::vector<Ref<ZVBezierSubpath>> _buildSubpathsFromIntersections(
    const std::vector<Ref<ZVBezierSubpath>>& subpaths) {
  SubpathList pieces;
  SubpathList remaining = subpaths;
  // Every step visits a record, so the walks end after this many steps at most.
  size_t records = 0;
  for (const Ref<ZVBezierSubpath>& s : subpaths) records += s->intersections().size();
  size_t budget = records + 1;
  while (budget > 0) {
    Ref<ZVBezierSubpathIntersection> start = ZVBezierSubpath::findUnvisitedIntersectionInSubpathArray(remaining);
    if (!start) break;
    Ref<ZVBezierSubpath> piece = make<ZVBezierSubpath>();
    Ref<ZVBezierSubpathIntersection> current = start, last;
    while (budget > 0) {
      --budget;
      Ref<ZVBezierSubpath> other = current->otherSubpath();
      Ref<ZVBezierSubpathIntersection> found =
          other ? other->nextUnvisitedIntersectionFromParameter(current->otherParam()) : nullptr;
      if (!found) break;
      if (Ref<ZVBezierSubpath> stretch = other->subpathFromParameterToParameter(current->otherParam(), found->param()))
        piece->appendBezierSubPath(stretch.get());
      found->setVisited(true);
      last = found;
      if (found == start) break;
      current = found;
    }
    start->setVisited(true);
    if (last) last->setVisited(true);
    if (std::fabs(piece->area()) > 0.5f) pieces.push_back(piece);
  }
  return pieces;
}

Ref<ZVBezierSubpath> _assembleCandidateSubpathFromSubpathsKeepHoles(
    const std::vector<Ref<ZVBezierSubpath>>& subpaths, bool keepHoles) {
  if (subpaths.empty()) return nullptr;
  Ref<ZVBezierSubpath> candidate = subpaths.front();
  const float reference = candidate->area();
  for (size_t i = 1; i < subpaths.size(); ++i) {
    ZVBezierSubpath* s = subpaths[i].get();
    const float product = s->area() * reference;
    if (product >= 0) {
      if (!candidate->containsBezierSubpath(s)) candidate->addBezierSubPath(s);
    } else if (keepHoles && candidate->containsBezierSubpath(s)) {
      candidate->addBezierSubPath(s);
    }
  }
  return candidate;
}

bool containsBezier(const ZVBezierPath* path, const ZVBezierPath* other) {
  if (!path || !other) return false;
  Ref<ZVBezierSubpath> own = ZVBezierSubpath::bezierSubpathWithBezierCurveArray(bezierCurveArray(path));
  Ref<ZVBezierSubpath> theirs = ZVBezierSubpath::bezierSubpathWithBezierCurveArray(bezierCurveArray(other));
  return own->containsBezierSubpath(theirs.get());
}

}  // namespace vg
