/*
 * Edits the node list of a mutable path in place: inserts at a hit point, deletes a set of nodes
 * or steps one node through its kinds. The functions check their input before changing anything,
 * so a refused request leaves the path as it was.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKReshapeEditing.h"

#include <algorithm>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKAffordanceGeometry.h"
#include "Dozoruzidov/ZVDarevEro/Model/Path.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

namespace vg::ZCKReshapeEditing {

std::optional<size_t> insertNodeOnStroke(MutablePath* path, Point p) {
  if (!path || !ZCKIsFinitePoint(p)) return std::nullopt;
  Ref<ZVBezierPath> bezier = path->bezierPath();
  if (!bezier || !bezier->isStrokeHitByPoint(p)) return std::nullopt;
  const int32_t segment = bezier->segmentHitByPoint(p);
  // A segment is numbered by the node it ends at, and no segment ends at the first node of the
  // list, so zero counts as no hit just as a negative number does.
  if (segment <= 0) return std::nullopt;
  // The segment's element index is the index of the node it ends at; the closing
  // segment of a closed path ends past the last node.
  const size_t index = std::min(size_t(segment), path->nodes().size());
  // On a closed path of 4 nodes, a closing segment numbered 4 or higher is held at 4, which
  // appends the node after the last one.
  path->insertNodeAtIndex(MutablePathNode::nodeWithPoint(p).get(), index);
  return index;
}

bool deleteNodes(MutablePath* path, const std::vector<size_t>& indexes) {
  if (!path || indexes.empty()) return false;
  std::vector<size_t> sorted = indexes;
  std::sort(sorted.begin(), sorted.end());
  // Duplicates must go before the minimum is checked: {2, 2} removes one node, not two.
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  const size_t count = path->nodes().size();
  // The largest index speaks for the whole sorted list, so one index out of range refuses the
  // request before any node is removed.
  if (sorted.back() >= count) return false;
  const size_t minimum = path->closed() ? 3 : 2;
  if (count - sorted.size() < minimum) return false;
  // The nodes are gathered first because a deletion shifts the indexes behind it.
  std::vector<Ref<PathNode>> doomed;
  for (size_t i : sorted) doomed.push_back(path->nodes()[i]);
  for (const auto& node : doomed) path->deleteNode(node.get());
  return true;
}

void cycleNodeKind(MutablePath* path, size_t index) {
  if (!path || index >= path->nodes().size()) return;
  auto* node = dynamic_cast<MutablePathNode*>(path->nodes()[index].get());
  if (!node) return;
  if (node->type() != PathNodeFullCurve)
    path->convertNodeToFullCurve(node);
  else if (node->colinear())
    node->changeType(PathNodeCorner);
  else
    node->changeColinear(true);
}

}  // namespace vg::ZCKReshapeEditing
