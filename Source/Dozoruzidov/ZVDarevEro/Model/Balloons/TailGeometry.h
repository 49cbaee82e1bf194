// Tail geometry as plain functions on a spine: the automatic bend, the outlines of
// every tail kind and type, arrowheads and bursts, the hit test and the placing of a
// new tail. The Tail element and the connecting tails of bubbles build on these.
#pragma once
#include <vector>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

namespace vg {

class PathNode;
class MutablePathNode;

enum TailType : int32_t { kTailTypeCurved = 0, kTailTypeStraight = 1, kTailTypeJagged = 2 };
enum TailKind : int32_t {
  kTailKindTapered = 0,
  kTailKindBubbles = 1,
  kTailKindArrow = 2,
  kTailKindBurst = 3,
  kTailKindStroked = 4,
};

// "kTailTypeCurved", "kTailTypeStraight", "kTailTypeJagged"; "UNKNOWN" otherwise.
QString tailTypeName(int32_t type);
// "Curved", "Straight", "Jagged" through the string tables; "Invalid" otherwise.
QString localizedNameForTailType(int32_t type);

// A spine: start, end and the curvature node (location m, controls c1 and c2). The
// curved spine is start → quadratic (c1) → m → quadratic (c2) → end. Without a node
// the spine bends nowhere: m is the midpoint and both controls lie on it.
struct TailSpine {
  Point start;
  Point end;
  Point location;
  Point control1;
  Point control2;

  static TailSpine make(Point start, Point end, const PathNode* node);
  // The corners of the jagged spine: m + 0.4 (c1 − m) and m + 0.4 (c2 − m).
  Point jaggedCorner1() const;
  Point jaggedCorner2() const;
  Ref<ZVBezierPath> curvedPath() const;
  // start → a1 → a2 → end, or from another first point.
  Ref<ZVBezierPath> jaggedPath() const;
  Ref<ZVBezierPath> jaggedPathFrom(Point first) const;
  // Lengths of the two quadratic halves.
  double firstHalfLength() const;
  double secondHalfLength() const;
  // The point at a distance along the curved spine.
  Point pointAtDistance(double distance, double firstHalf) const;
};

// A mutable copy of the node, or a new full-curve node at the origin for none.
Ref<MutablePathNode> mutableNodeOrNew(const PathNode* current);

// The stored copy of a node (an immutable node answers itself); none for none.
Ref<PathNode> immutableCopyOfNode(const PathNode* node);

// Exact outlines are united and warped; simple ones, for bounds, hit tests and drag
// steps, append their pieces and sample the spine instead (no boolean operations).
enum class OutlineForm { Exact, Simple };

// The balloon-side facts the bend needs: its angle and centre.
struct BalloonFrameFacts {
  float angle = 0;
  Point center;
};

// The signed bend distance of a spine from p to q: the desired curvature, negated
// for spines running down-right or up-left in the balloon's frame, times
// min(|dx|, |dy|) / max(|dx|, |dy|); 0 for a horizontal or vertical spine.
float adjustTailCurvature(Point p, Point q, float desiredCurvature, const BalloonFrameFacts& balloon);

// The automatic node of a tail: jagged (type 2 and not a thought tail) at 70 % of the
// way with control 1 2w off the line; otherwise at the midpoint bent by the
// adjusted tenth of the length, control 1 0.3 L towards the start; control 2 mirrored.
// `current` (or none) gives the node's type and flags.
Ref<MutablePathNode> automaticTailNode(Point start, Point end, int32_t tailType, float width, bool thoughtTail,
                                       const BalloonFrameFacts& balloon, const PathNode* current);

// The shaded outline of a tail of the kinds 0 to 3 (bubbles for 1) and its
// generators; tapered and blunt append an open subpath, bubbles replace the target.
void addTaperedTailToPath(ZVBezierPath& path, const TailSpine& spine, float width, int32_t tailType,
                          OutlineForm form = OutlineForm::Exact);
void addBluntTailToPath(ZVBezierPath& path, const TailSpine& spine, float width, int32_t tailType,
                        OutlineForm form = OutlineForm::Exact);
void addBubblesTailToPath(ZVBezierPath& path, const TailSpine& spine, float width, int32_t tailType,
                          OutlineForm form = OutlineForm::Exact);
// The closed template (x from 0 at the start to 100 at the end, y across) bent along
// the curved spine: warped (exact) or mapped through samples of the spine (simple).
Ref<ZVBezierPath> templateAlongSpine(std::initializer_list<Point> polygon, const TailSpine& spine, OutlineForm form);
// The path united with an arrowhead (15 × 15, notch 3) or a burst (20 × 20) at the
// tip; for no path, the arrowhead or burst alone.
Ref<ZVBezierPath> unionArrowWithPath(const ZVBezierPath* path, const TailSpine& spine, int32_t tailType);
Ref<ZVBezierPath> unionBurstWithPath(const ZVBezierPath* path, const TailSpine& spine);

// What a stroked tail needs of its balloon: the primary bubble's outline grown by 10
// on every side, the bubble's centre, the end decoration and the stroke width.
struct StrokedTailSettings {
  Ref<ZVBezierPath> grownBubbleOutline;
  Point bubbleCenter;
  int32_t endpointType = 0;
  float strokeWidth = 1;
};
// An outline copy mapped from the frame onto the frame grown by 10, then turned by
// the angle about the frame's centre.
Ref<ZVBezierPath> grownBubbleOutline(const ZVBezierPath* unrotatedOutline, const Rect& frame, float angle);
// Appends the open stroke line of the type, trimmed where it leaves the grown outline,
// and its end decoration; nothing when the tip lies inside or the line never crosses.
void addStrokedTailToPath(ZVBezierPath& path, const TailSpine& spine, int32_t tailType,
                          const StrokedTailSettings& settings);

// The outline of a tail kind (miter limit 25); empty for kinds outside 0 to 4 and for
// kind 4 without settings.
Ref<ZVBezierPath> tailOutlinePath(const TailSpine& spine, float width, int32_t tailType, int32_t tailKind,
                                  const StrokedTailSettings* stroked, OutlineForm form = OutlineForm::Exact);

// Inside the outline, or less than 5 from the tip.
bool tailOutlineHitTest(const ZVBezierPath* outline, Point end, Point point);

// The tail width of a primary bubble of the size: a sixth of its smaller side, held
// to the limit unless the limit is 0.
float tailWidthForBubbleSize(Size primaryBubbleSize, int32_t limit);

// The smallest distance from the point to any of the tips; FLT_MAX for none.
float minimalDistanceToTailEnds(const std::vector<Point>& tips, Point point);
// Where a new tail's tip goes: turned away from the existing tips about the primary
// bubble's centre, one bubble width out.
Point tipForNewTail(const Rect& primaryBubbleFrame, const std::vector<Point>& tips);

}  // namespace vg
