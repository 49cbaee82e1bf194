// How path nodes look and feel on the canvas: a square handle of 7 screen points at
// the node, filled when selected; a selected node that is not a corner also shows its
// control points joined to it by lines. The warp cursor over every shown handle.
#pragma once
#include "Platform/Foundation/Geometry.h"

namespace vg {

class PathNode;
class ZCKOperator;

namespace ZCKPathNodeHandles {

// The handle's side in page units at the operator's zoom.
Size handleSize(const ZCKOperator* op);
void drawPathNode(const ZCKOperator* op, const PathNode* node, bool selected);
void addCursorRectsForPathNode(const ZCKOperator* op, const PathNode* node, bool selected);

}  // namespace ZCKPathNodeHandles
}  // namespace vg
