// Union, intersection, subtraction and exclusive or of paths: each path becomes a
// contour graph of its own, the graphs are combined and the result graph's path is
// answered. The graphs copy the geometry, so the operand paths stay untouched.
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdge.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierGraph.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVSharedEdges.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

namespace vg {

namespace {

// An operand's graph, an open subpath closed by a line back to its start: it bounds
// an area like every other outline, and the walk never runs off its loose end (which
// would lose the other operand).
Ref<ZVBezierGraph> operandGraph(const ZVBezierPath* path) {
  Ref<ZVBezierGraph> graph = ZVBezierGraph::bezierGraphWithBezierPath(path);
  for (const Ref<ZVBezierContour>& contour : graph->contours()) {
    const std::vector<Ref<ZVBezierEdge>>& edges = contour->edges();
    if (edges.empty()) continue;
    Point first = edges.front()->endPoint1(), last = edges.back()->endPoint2();
    if (!(first == last)) contour->addEdge(ZVBezierEdge::bezierEdgeWithLineStartPointEndPoint(last, first).get());
  }
  return graph;
}

template <class Operation>
Ref<ZVBezierPath> combine(const ZVBezierPath* receiver, const ZVBezierPath* other, Operation operation) {
  Ref<ZVBezierGraph> a = operandGraph(receiver);
  Ref<ZVBezierGraph> b = operandGraph(other);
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
  Ref<ZVBezierGraph> graph = operandGraph(paths.empty() ? nullptr : paths.front().get());
  for (size_t i = 1; i < paths.size(); ++i) {
    Ref<ZVBezierGraph> next = operandGraph(paths[i].get());
    graph = graph->unionWith(next.get());
  }
  return pathDissolvingSharedEdges(graph->bezierPath());
}

}  // namespace vg
