// Union, intersection, subtraction and exclusive or of paths: each path becomes a
// contour graph of its own, the graphs are combined and the result graph's path is
// answered. The graphs copy the geometry, so the operand paths stay untouched.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdge.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierGraph.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVPathPointsBox.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVSharedEdges.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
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

Point onTenThousandths(Point p) { return {std::round(p.x * 10000.0) / 10000.0, std::round(p.y * 10000.0) / 10000.0}; }

// Appends the path as the operations write an operand they keep whole, without building
// its graph: one outline per move, closed, lines and curves of no length left out,
// coordinates on ten-thousandths.
void appendKeptWhole(ZVBezierPath& result, const ZVBezierPath* path) {
  if (!path) return;
  struct Piece {
    bool curve;
    Point from, c1, c2, to;
  };
  std::vector<Piece> outline;
  bool open = false;
  auto flush = [&] {
    if (!open) return;
    if (!outline.empty()) {
      if (!(outline.front().from == outline.back().to))
        outline.push_back({false, outline.back().to, {}, {}, outline.front().from});
      result.moveToPoint(onTenThousandths(outline.front().from));
      for (const Piece& piece : outline) {
        if (piece.curve)
          result.curveToPointControlPoint1ControlPoint2(onTenThousandths(piece.to), onTenThousandths(piece.c1),
                                                        onTenThousandths(piece.c2));
        else
          result.lineToPoint(onTenThousandths(piece.to));
      }
    }
    if (!result.isEmpty()) result.closePath();
    outline.clear();
  };
  Point current{};
  for (int64_t i = 0; i < path->elementCount(); ++i) {
    Point p[3];
    switch (path->elementAtIndexAssociatedPoints(i, p)) {
      case ZVMoveToBezierPathElement:
        flush();
        open = true;
        current = p[0];
        break;
      case ZVLineToBezierPathElement:
        if (open && !(p[0] == current)) outline.push_back({false, current, {}, {}, p[0]});
        current = p[0];
        break;
      case ZVCurveToBezierPathElement:
        if (open && !(p[2] == current && p[0] == current && p[1] == current)) outline.push_back({true, current, p[0], p[1], p[2]});
        current = p[2];
        break;
      case ZVClosePathBezierPathElement:
        if (open && !outline.empty() && !(outline.front().from == current))
          outline.push_back({false, current, {}, {}, outline.front().from});
        current = Point{};
        break;
      default: break;
    }
  }
  flush();
}

// Operands whose boxes do not meet: the receiver, the other or both kept whole.
enum class WhenApart { Neither, Receiver, Both };

template <class Operation>
Ref<ZVBezierPath> combine(const ZVBezierPath* receiver, const ZVBezierPath* other, Operation operation,
                          WhenApart whenApart) {
  if (ZVPathsLieApart(receiver, other)) {
    Ref<ZVBezierPath> result = ZVBezierPath::bezierPath();
    result->setWindingRule(4);
    if (whenApart != WhenApart::Neither) appendKeptWhole(*result, receiver);
    if (whenApart == WhenApart::Both) appendKeptWhole(*result, other);
    return result;
  }
  Ref<ZVBezierGraph> a = operandGraph(receiver);
  Ref<ZVBezierGraph> b = operandGraph(other);
  Ref<ZVBezierGraph> result = operation(a.get(), b.get());
  return result->bezierPath();
}

}  // namespace

// A union's outlines that share a stretch are neighbours: the seam between them goes.
Ref<ZVBezierPath> ZVBezierPath::unionWith(const ZVBezierPath* other) const {
  return pathDissolvingSharedEdges(
      combine(this, other, [](ZVBezierGraph* a, ZVBezierGraph* b) { return a->unionWith(b); }, WhenApart::Both));
}

Ref<ZVBezierPath> ZVBezierPath::intersectWith(const ZVBezierPath* other) const {
  return combine(this, other, [](ZVBezierGraph* a, ZVBezierGraph* b) { return a->intersectWith(b); }, WhenApart::Neither);
}

Ref<ZVBezierPath> ZVBezierPath::subtractWith(const ZVBezierPath* other) const {
  return combine(this, other, [](ZVBezierGraph* a, ZVBezierGraph* b) { return a->subtractWith(b); }, WhenApart::Receiver);
}

Ref<ZVBezierPath> ZVBezierPath::differenceWith(const ZVBezierPath* other) const {
  return combine(this, other, [](ZVBezierGraph* a, ZVBezierGraph* b) { return a->differenceWith(b); }, WhenApart::Both);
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
