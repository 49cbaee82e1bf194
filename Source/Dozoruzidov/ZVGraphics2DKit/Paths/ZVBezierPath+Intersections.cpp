// Meetings of two paths' first subpaths, segment pair by segment pair.
#include <algorithm>
#include <vector>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVCurvePairIntersections.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVPathIntersections.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVPathPositions.h"

namespace vg {

namespace {

// Compares each segment of one path's walk with the segments of the other's and collects where
// they meet. segmentPairRecords picks the line or curve routine for a pair, makeIntersection turns
// each raw record into a located result, and insertSorted keeps the list ordered along the first
// path. A path compared with itself takes a separate branch that visits each pair once and drops
// the joints neighbouring segments share. intersectionsWithPath reduces the finished list to its
// locations.
bool isCurve(const subpathWalkingState& w) { return w.segmentKind == ZVCurveToBezierPathElement; }

ZVLineForm lineOf(const subpathWalkingState& w) {
  ZVLineForm form;
  _parameterizeLine(&form, w.segmentStart, w.points[0]);
  return form;
}

ZVCurvePowerForm curveOf(const subpathWalkingState& w) {
  ZVCurvePowerForm form;
  _parameterizeCurve(&form, w.segmentStart, w.points[2], w.points[0], w.points[1]);
  return form;
}

// The records of one pair of segments, the first object A's.
std::vector<intersectionInfo> segmentPairRecords(const subpathWalkingState& a, const subpathWalkingState& b) {
  std::vector<intersectionInfo> records;
  // Three slots are enough because a line and a cubic that do not overlap meet at most three
  // times.
  intersectionInfo found[3];
  if (!isCurve(a) && !isCurve(b)) {
    records.assign(found, found + intersectionsBetweenLineAndLine(lineOf(a), lineOf(b), found));
  } else if (isCurve(a) && !isCurve(b)) {
    records.assign(found, found + intersectionsBetweenCurveAndLine(curveOf(a), lineOf(b), found));
  } else if (!isCurve(a)) {
    // The routine takes the curve first, so for a line against a curve the arguments are swapped
    // and each record is reversed to make its first parameter refer to a again.
    const int count = intersectionsBetweenCurveAndLine(curveOf(b), lineOf(a), found);
    for (int i = 0; i < count; ++i) records.push_back(ZVReversedIntersectionInfo(found[i]));
  } else {
    intersectionsBetweenCurveAndCurve(curveOf(a), curveOf(b), records);
  }
  return records;
}

// Recognizes a single point, not an overlap, at the end of the first segment and the start of the
// second, where consecutive segments join.
bool isJointAtEnd(const intersectionInfo& r) {
  return r.firstParameterDistance < 1e-9 && r.firstParameter >= 0.9999 && r.secondParameter <= 1e-4;
}

bool isJointAtStart(const intersectionInfo& r) {
  return r.firstParameterDistance < 1e-9 && r.firstParameter <= 1e-4 && r.secondParameter >= 0.9999;
}

OABezierPathIntersection makeIntersection(const subpathWalkingState& a, int32_t otherSegment,
                                          const intersectionInfo& r) {
  OABezierPathIntersection result;
  // A negative second distance means the shared stretch runs backwards along the other segment;
  // the entry and exit aspects on the left side are then exchanged, while the right side keeps
  // their order and negates them.
  const bool forward = r.secondParameterDistance >= 0;
  result.left = {a.elementIndex, r.firstParameter, r.firstParameterDistance,
                 forward ? r.entryAspect : r.exitAspect, forward ? r.exitAspect : r.entryAspect};
  result.right = {otherSegment, r.secondParameter, r.secondParameterDistance, -r.entryAspect, -r.exitAspect};
  // The location is computed on a's segment at the first parameter, so an overlap is represented
  // by one end of its stretch. A line from (0, 0) to (10, 0) at 0.25 gives (2.5, 0).
  if (isCurve(a)) {
    result.location = ZVPowerFormPoint(curveOf(a), r.firstParameter);
  } else {
    const ZVLineForm line = lineOf(a);
    result.location = {line.start.x + r.firstParameter * line.delta.x, line.start.y + r.firstParameter * line.delta.y};
  }
  return result;
}

// After every record of an earlier segment and every record of the same segment
// whose parameter is not larger.
void insertSorted(std::vector<OABezierPathIntersection>& list, const OABezierPathIntersection& record) {
  // upper_bound places a record after its equals, so ties stay in the order they were found.
  auto place = std::upper_bound(list.begin(), list.end(), record, [](const auto& x, const auto& y) {
    if (x.left.segment != y.left.segment) return x.left.segment < y.left.segment;
    return x.left.parameter < y.left.parameter;
  });
  list.insert(place, record);
}

}  // namespace

OABezierPathIntersectionList ZVBezierPath::allIntersectionsWithPath(const ZVBezierPath* other) const {
  OABezierPathIntersectionList result;
  subpathWalkingState a;
  if (!other || !initializeSubpathWalkingState(&a, this, 0, false)) return result;
  const bool withSelf = other == this;
  std::vector<OABezierPathIntersection> list;
  while (nextSubpathElement(&a)) {
    subpathWalkingState b;
    // The inner walk is used up by each pass and has to be set up afresh for every segment of a.
    if (!initializeSubpathWalkingState(&b, other, 0, false)) break;
    while (nextSubpathElement(&b)) {
      std::vector<intersectionInfo> records;
      if (withSelf) {
        // Against itself, the pair (2, 5) would turn up again as (5, 2); skipping lower indices
        // leaves each pair once.
        if (b.elementIndex < a.elementIndex) continue;
        if (b.elementIndex == a.elementIndex) {
          intersectionInfo loop;
          // A straight segment cannot cross itself, so only a curve is checked for a loop.
          if (isCurve(a) && intersectionsBetweenCurveAndSelf(curveOf(a), &loop)) records.push_back(loop);
        } else {
          records = segmentPairRecords(a, b);
          if (b.elementIndex == a.elementIndex + 1) {
            // Neighbours always touch at their shared point, which is not a real crossing. Only
            // that last record is removed, so a further meeting of the same two segments is kept.
            if (!records.empty() && isJointAtEnd(records.back())) records.pop_back();
          } else if (a.elementIndex == 1 && !hasNextSubpathElement(&b)) {
            // On a closed subpath the first segment starts where the last one ends, so that joint
            // is dropped in the same way.
            if (!records.empty() && isJointAtStart(records.front())) records.erase(records.begin());
          }
        }
      } else {
        records = segmentPairRecords(a, b);
      }
      for (const intersectionInfo& r : records) insertSorted(list, makeIntersection(a, b.elementIndex, r));
    }
  }
  if (list.empty()) return result;
  result.count = uint32_t(list.size());
  // The result owns the array, so the pointers into it last only as long as the list does.
  result.intersections = std::make_unique<OABezierPathIntersection[]>(list.size());
  std::copy(list.begin(), list.end(), result.intersections.get());
  return result;
}

std::vector<Point> ZVBezierPath::intersectionsWithPath(const ZVBezierPath* other) const {
  const OABezierPathIntersectionList list = allIntersectionsWithPath(other);
  std::vector<Point> points;
  points.reserve(list.count);
  for (uint32_t i = 0; i < list.count; ++i) points.push_back(list.intersections[i].location);
  return points;
}

}  // namespace vg
