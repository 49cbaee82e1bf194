// Connecting tails between the bubbles of a balloon, as plain functions: the spine
// runs from the receiving bubble's centre C through its curvature node to the point P
// the balloon gives (the preceding bubble's centre).
#pragma once
#include <functional>

#include "Dozoruzidov/ZVDarevEro/Model/Balloons/TailGeometry.h"

namespace vg {

// Whether two bubbles overlap: their extents meet and their rotated outlines cross.
// A bubble wholly inside the other, without crossings, does not overlap.
bool connectedBubblesOverlap(const Rect& extent, const Rect& precedingExtent, const ZVBezierPath* rotatedOutline,
                             const ZVBezierPath* precedingRotatedOutline);

// Circles of diameter w, w + 5 apart from C, left out inside the target's bounds.
void addThoughtConnectingTailToPath(ZVBezierPath& path, const TailSpine& spine, float width, int32_t tailType,
                                    OutlineForm join = OutlineForm::Exact);
// A band 0.6 w wide at C and 1.4 w at P (1 straight, 2 jagged, else curved).
void addWideConnectingTailToPath(ZVBezierPath& path, const TailSpine& spine, float width, int32_t tailType,
                                 OutlineForm join = OutlineForm::Exact);

// The outlines of the two bubbles grown by 10, for stroked connecting tails.
struct GrownBubbleOutlines {
  Ref<ZVBezierPath> receiving;
  Ref<ZVBezierPath> preceding;
};
// Appends the open line between the two grown outlines (0 curved, 1 straight, 2 jagged).
void addStrokedConnectingTailToPath(ZVBezierPath& path, const TailSpine& spine, int32_t tailType,
                                    const GrownBubbleOutlines& grown);

// The connector of a tail kind: 1 circles, 4 line (asks for the grown outlines),
// 0, 2 and 3 band; any other kind nothing.
void addConnectingTailToPath(ZVBezierPath& path, const TailSpine& spine, float width, int32_t tailType,
                             int32_t tailKind, const std::function<GrownBubbleOutlines()>& grownOutlines,
                             OutlineForm join = OutlineForm::Exact);

// The automatic node of the connector from the preceding bubble's centre to this
// bubble's centre: jagged at the midpoint with control 1 2w off the line; otherwise
// at the midpoint bent by the adjusted tenth of the distance, control 1 0.3 d
// towards this bubble; control 2 mirrored.
Ref<MutablePathNode> automaticConnectingTailNode(Point center, Point precedingCenter, int32_t tailType, float width,
                                                 const BalloonFrameFacts& balloon, const PathNode* current);

}  // namespace vg
