// The node-path edits of the reshape handles as plain functions on a mutable path:
// inserting a node where a press hits the stroke, deleting nodes while the path keeps
// enough of them, and cycling a node's kind (corner, full curve, smooth full curve).
#pragma once
#include <optional>
#include <vector>

#include "Platform/Foundation/Geometry.h"

namespace vg {

class Element;
class MutablePath;
class ZVBezierPath;

namespace ZCKReshapeEditing {

// Inserts a corner node at the point between the two nodes of the stroke segment the
// point hits (within 5 units); answers its index, none when no segment is hit.
std::optional<size_t> insertNodeOnStroke(MutablePath* path, Point point);
// Deletes the nodes at the indexes unless that leaves an open path fewer than two
// nodes or a closed one fewer than three; answers whether it deleted.
bool deleteNodes(MutablePath* path, const std::vector<size_t>& indexes);
// Corner or half curve → full curve; smooth full curve → corner; full curve → smooth.
void cycleNodeKind(MutablePath* path, size_t index);

}  // namespace ZCKReshapeEditing
}  // namespace vg
