/*
 * Builds the connectors between two bubbles and appends them to, or unites them with, a path the
 * caller owns. The tail kind selects circles, a band or an open line, and the tail type selects
 * how the spine between the bubbles runs. Circles and bands can be merged into the existing
 * outline, while the line is trimmed against both grown outlines and always appended. The
 * automatic node, which gives a spine its bend, is computed separately.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/ConnectingTailGeometry.h"

#include <cmath>

#include "Dozoruzidov/ZVDarevEro/Model/Balloons/SpineTrimming.h"
#include "Dozoruzidov/ZVDarevEro/Model/PathNode.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

namespace {

// Simple just appends the piece, leaving overlapping contours; otherwise the path becomes the
// union of both. The union works on a copy because the caller's path object is emptied and
// refilled in place.
void join(ZVBezierPath& path, Ref<ZVBezierPath> piece, OutlineForm how) {
  if (how == OutlineForm::Simple) {
    path.appendBezierPath(piece.get());
    return;
  }
  auto united = ZVBezierPath::unionOfPaths({path.copyPath(), std::move(piece)});
  path.removeAllPoints();
  path.appendBezierPath(united.get());
}

Point offset(Point p, Point direction, double distance) {
  return ZVOffsetPointUsingDirectionAndDistance(p, direction, distance);
}

}  // namespace

bool connectedBubblesOverlap(const Rect& extent, const Rect& precedingExtent, const ZVBezierPath* outline,
                             const ZVBezierPath* precedingOutline) {
  // The null and extent tests come first, so the outlines are intersected only when the extents
  // meet.
  if (!outline || !precedingOutline || !RectIntersectsRect(extent, precedingExtent)) return false;
  return !outline->intersectionsWithPath(precedingOutline).empty();
}

void addThoughtConnectingTailToPath(ZVBezierPath& path, const TailSpine& spine, float w, int32_t tailType,
                                    OutlineForm how) {
  double q1 = spine.firstHalfLength();
  float length = tailType == kTailTypeStraight ? float(ZVDistanceBetweenPoints(spine.start, spine.end))
                                               : float(q1 + spine.secondHalfLength());
  // Taken before any circle exists, so circles are tested against the target alone and not against
  // each other.
  Rect entryBounds = path.isEmpty() ? Rect{} : path.bounds();
  std::vector<Ref<ZVBezierPath>> pieces{path.copyPath()};
  if (length > 0) {
    // With w = 10 the step is 15, so a spine of length 50 gets circles at 15, 30 and 45; 60 ends
    // the loop. A spine no longer than one step gets none.
    float step = w + 5, r = 0;
    while (length > r) {
      r += step;
      if (!(r < length)) break;
      Point centre = tailType == kTailTypeStraight
                         ? ZVPointAlongLine(spine.start, spine.end, double(r / length))
                         : spine.pointAtDistance(r, q1);
      Rect circleRect{{centre.x - w / 2.0, centre.y - w / 2.0}, {double(w), double(w)}};
      // Only a circle wholly inside the bounds is skipped; one that straddles the edge stays, and
      // the walk goes on either way.
      if (!path.isEmpty() && RectContainsRect(entryBounds, circleRect)) continue;
      pieces.push_back(ZVBezierPath::bezierPathWithOvalInRect(circleRect));
    }
  }
  if (how == OutlineForm::Simple) {
    // Starts at 1 because piece 0 is the copy of the path itself, needed only for the union.
    for (size_t i = 1; i < pieces.size(); ++i) path.appendBezierPath(pieces[i].get());
    return;
  }
  auto united = ZVBezierPath::unionOfPaths(pieces);
  path.removeAllPoints();
  path.appendBezierPath(united.get());
}

void addWideConnectingTailToPath(ZVBezierPath& path, const TailSpine& spine, float w, int32_t tailType,
                                 OutlineForm how) {
  if (tailType == kTailTypeJagged) {
    Point a1 = spine.jaggedCorner1(), a2 = spine.jaggedCorner2();
    Point u1 = segmentNormal(spine.start, a1), u2 = segmentNormal(a1, a2), u3 = segmentNormal(a2, spine.end);
    // At a corner the sum of the two neighbouring normals gives the offset direction, so both
    // segments share one corner point on each side.
    Point u12{u1.x + u2.x, u1.y + u2.y}, u23{u2.x + u3.x, u2.y + u3.y};
    auto polygon = ZVBezierPath::bezierPath();
    // The polygon runs along one side from start to end and back along the other with negated
    // distances. For w = 10 these are 8 at the start, 10 at the corners and 12 at the end.
    polygon->moveToPoint(offset(spine.start, u1, 0.8 * w));
    polygon->lineToPoint(offset(a1, u12, w));
    polygon->lineToPoint(offset(a2, u23, w));
    polygon->lineToPoint(offset(spine.end, u3, 1.2 * w));
    polygon->lineToPoint(offset(spine.end, u3, -1.2 * w));
    polygon->lineToPoint(offset(a2, u23, -w));
    polygon->lineToPoint(offset(a1, u12, -w));
    polygon->lineToPoint(offset(spine.start, u1, -0.8 * w));
    polygon->closePath();
    join(path, polygon, how);
    return;
  }
  // The straight spine is the curved one with its node on the midpoint.
  TailSpine along = tailType == kTailTypeStraight ? TailSpine::make(spine.start, spine.end, nullptr) : spine;
  // The template's x runs from 0 at the spine's start to 100 at its end, and y is the half-width:
  // w = 10 widens from 3 to 7 on each side.
  join(path, templateAlongSpine({{0, -0.3 * w}, {100, -0.7 * w}, {100, 0.7 * w}, {0, 0.3 * w}}, along, how), how);
}

void addStrokedConnectingTailToPath(ZVBezierPath& path, const TailSpine& spine, int32_t tailType,
                                    const GrownBubbleOutlines& grown) {
  if (!grown.receiving || !grown.preceding) return;
  if (tailType == kTailTypeStraight) {
    auto line = ZVBezierPath::bezierPathWithLineFromTo(spine.start, spine.end);
    auto atPreceding = line->intersectionsWithPath(grown.preceding.get());
    auto atReceiving = line->intersectionsWithPath(grown.receiving.get());
    if (atPreceding.empty() || atReceiving.empty()) return;
    Point xu = atPreceding.front(), xb = atReceiving.front();
    double a0 = ZVAngleBetweenPoints(spine.start, spine.end);
    // The gap must be longer than 1, and the way from the receiving outline to the preceding one
    // must point as the spine does, compared in whole units. If the grown outlines overlap along
    // the line, the crossings swap, the direction reverses and no line is drawn.
    if (float(ZVDistanceBetweenPoints(xu, xb)) > 1 && std::trunc(ZVAngleBetweenPoints(xb, xu)) == std::trunc(a0)) {
      path.moveToPoint(xu);
      path.lineToPoint(xb);
    }
    return;
  }
  if (tailType != kTailTypeCurved && tailType != kTailTypeJagged) return;
  auto spinePath = tailType == kTailTypeCurved ? spine.curvedPath() : spine.jaggedPath();
  // Trimming takes two steps: first the part beyond the receiving outline, then that remainder up
  // to the preceding one. If either step yields nothing, the path is left as it was.
  auto beyond = spineBeyondOutline(spinePath.get(), grown.receiving.get());
  if (!beyond) return;
  auto line = spineUpToOutline(beyond.get(), grown.preceding.get());
  if (line) path.appendBezierPath(line.get());
}

void addConnectingTailToPath(ZVBezierPath& path, const TailSpine& spine, float width, int32_t tailType,
                             int32_t tailKind, const std::function<GrownBubbleOutlines()>& grownOutlines,
                             OutlineForm how) {
  switch (tailKind) {
    case kTailKindBubbles: addThoughtConnectingTailToPath(path, spine, width, tailType, how); break;
    // The callback is called for this kind only, so the other kinds never ask for grown outlines.
    case kTailKindStroked: addStrokedConnectingTailToPath(path, spine, tailType, grownOutlines()); break;
    case kTailKindTapered:
    case kTailKindArrow:
    case kTailKindBurst: addWideConnectingTailToPath(path, spine, width, tailType, how); break;
    default: break;
  }
}

Ref<MutablePathNode> automaticConnectingTailNode(Point a, Point b, int32_t tailType, float width,
                                                 const BalloonFrameFacts& balloon, const PathNode* current) {
  Ref<MutablePathNode> node = mutableNodeOrNew(current);
  double distance = ZVDistanceBetweenPoints(a, b);
  Point mid = ZVLineMidpoint(a, b);
  // The a-to-b vector turned by a quarter: a = (0, 0) and b = (100, 0) give (0, -100). Swapping
  // the points flips the side the tail bends to.
  Point normal{b.y - a.y, a.x - b.x};
  Point location, control1;
  if (tailType == kTailTypeJagged) {
    location = mid;
    control1 = offset(mid, normal, 2.0 * double(width));
  } else {
    // The tenth of the distance is only the proposed bend, 10 for centres 100 apart; the adjusted
    // value is what moves the node off the midpoint.
    float bend = adjustTailCurvature(b, a, float(0.1 * distance), balloon);
    location = offset(mid, normal, bend);
    control1 = offset(location, {b.x - a.x, b.y - a.y}, -0.3 * distance);
  }
  node->setLocation(location);
  node->changeControlPoint1KeepingControlPoint2Symmetric(control1, true);
  return node;
}

}  // namespace vg
