#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierPath+Merge.h"

#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVBezierPath+BezierCurve.h"
#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVBezierCurve.h"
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
  SubpathList subpaths = _generateBezierSubpathsOfClosedBezierPaths(paths);
  if (subpaths.size() < 2) return closedCopy(paths.front().get());
  try {
    _intersectAllSubpaths(subpaths);
    SubpathList crossing, single;
    for (const Ref<ZVBezierSubpath>& s : subpaths) (s->intersections().size() > 1 ? crossing : single).push_back(s);
    SubpathList pieces = _buildSubpathsFromIntersections(crossing);
    pieces.insert(pieces.end(), single.begin(), single.end());
    std::stable_sort(pieces.begin(), pieces.end(), [](const Ref<ZVBezierSubpath>& a, const Ref<ZVBezierSubpath>& b) {
      return compareBeziersArea(a.get(), b.get()) < 0;
    });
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
