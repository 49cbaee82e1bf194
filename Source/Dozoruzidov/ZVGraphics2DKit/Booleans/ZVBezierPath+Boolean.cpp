// Union, intersection, subtraction and exclusive or of paths: each path becomes a
// contour graph of its own, the graphs are combined and the result graph's path is
// answered. The graphs copy the geometry, so the operand paths stay untouched.
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierGraph.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVSharedEdges.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

namespace vg {

namespace {

template <class Operation>
Ref<ZVBezierPath> combine(const ZVBezierPath* receiver, const ZVBezierPath* other, Operation operation) {
  Ref<ZVBezierGraph> a = ZVBezierGraph::bezierGraphWithBezierPath(receiver);
  Ref<ZVBezierGraph> b = ZVBezierGraph::bezierGraphWithBezierPath(other);
  Ref<ZVBezierGraph> result = operation(a.get(), b.get());
  return result->bezierPath();
}

}  // namespace

// A union's outlines that share a stretch are neighbours: the seam between them goes.
Ref<ZVBezierPath> ZVBezierPath::unionWith(const ZVBezierPath* other) const {
  return pathDissolvingSharedEdges(
      combine(this, other, [](ZVBezierGraph* a, ZVBezierGraph* b) { return a->unionWith(b); }));
}

Ref<ZVBezierPath> ZVBezierPath::intersectWith(const ZVBezierPath* other) const {
  return combine(this, other, [](ZVBezierGraph* a, ZVBezierGraph* b) { return a->intersectWith(b); });
}

Ref<ZVBezierPath> ZVBezierPath::subtractWith(const ZVBezierPath* other) const {
  return combine(this, other, [](ZVBezierGraph* a, ZVBezierGraph* b) { return a->subtractWith(b); });
}

Ref<ZVBezierPath> ZVBezierPath::differenceWith(const ZVBezierPath* other) const {
  return combine(this, other, [](ZVBezierGraph* a, ZVBezierGraph* b) { return a->differenceWith(b); });
}

Ref<ZVBezierPath> ZVBezierPath::unionOfPaths(const std::vector<Ref<ZVBezierPath>>& paths) {
  Ref<ZVBezierGraph> graph = ZVBezierGraph::bezierGraphWithBezierPath(paths.empty() ? nullptr : paths.front().get());
  for (size_t i = 1; i < paths.size(); ++i) {
    Ref<ZVBezierGraph> next = ZVBezierGraph::bezierGraphWithBezierPath(paths[i].get());
    graph = graph->unionWith(next.get());
  }
  return pathDissolvingSharedEdges(graph->bezierPath());
}

}  // namespace vg
