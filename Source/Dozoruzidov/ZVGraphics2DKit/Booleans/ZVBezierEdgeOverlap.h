// Shared stretches of two outlines in a boolean operation, on three levels: one
// stretch shared by one edge of each outline (edge overlap), a chain of such stretches
// without a gap along the first outline (run), and all runs between one contour of
// each graph (contour overlap).
#pragma once
#include <functional>
#include <vector>

#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdge.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierIntersectRange.h"

namespace vg {

class ZVBezierContour;
class ZVBezierEdgeCrossing;

class ZVBezierEdgeOverlap : public Object {
  VG_OBJECT(ZVBezierEdgeOverlap, Object)

 public:
  ZVBezierEdgeOverlap(ZVBezierIntersectRange* range, ZVBezierEdge* edge1, ZVBezierEdge* edge2);
  ~ZVBezierEdgeOverlap() override;
  static Ref<ZVBezierEdgeOverlap> initWithRangeEdge1Edge2(ZVBezierIntersectRange* range, ZVBezierEdge* edge1,
                                                         ZVBezierEdge* edge2);

  // Whether the other overlap continues this one along edge 1's contour.
  bool fitsBefore(const ZVBezierEdgeOverlap* other) const;
  // Whether this overlap continues the other one.
  bool fitsAfter(const ZVBezierEdgeOverlap* other) const;
  void addMiddleCrossing();
  bool doesContainParameterOnEdgeStartExtendsEndExtends(double parameter, const ZVBezierEdge* edge,
                                                        bool startExtends, bool endExtends) const;

  ZVBezierIntersectRange* range() const { return m_range.get(); }
  void setRange(ZVBezierIntersectRange* range) { m_range = range; }
  ZVBezierEdge* edge1() const { return m_edge1.get(); }
  void setEdge1(ZVBezierEdge* edge) { m_edge1 = edge; }
  ZVBezierEdge* edge2() const { return m_edge2.get(); }
  void setEdge2(ZVBezierEdge* edge) { m_edge2 = edge; }

 private:
  Ref<ZVBezierEdge> m_edge1;
  Ref<ZVBezierEdge> m_edge2;
  Ref<ZVBezierIntersectRange> m_range;
};

class ZVBezierEdgeOverlapRun : public Object {
  VG_OBJECT(ZVBezierEdgeOverlapRun, Object)

 public:
  ZVBezierEdgeOverlapRun() = default;
  ~ZVBezierEdgeOverlapRun() override;

  // Appends or prepends an overlap that continues the run; NO when it fits neither end.
  bool insertOverlap(ZVBezierEdgeOverlap* overlap);
  // Whether the run closes on itself.
  bool isComplete() const;
  bool doesContainCrossing(const ZVBezierEdgeCrossing* crossing) const;
  bool doesContainParameterOnEdge(double parameter, const ZVBezierEdge* edge) const;
  // Whether the second outline passes from one side of the first to the other along the run.
  bool isCrossing() const;
  // One crossing pair in the middle overlap of the run.
  void addCrossings();
  Ref<ZVBezierContour> contour1() const;
  Ref<ZVBezierContour> contour2() const;
  const std::vector<Ref<ZVBezierEdgeOverlap>>& overlaps() const { return m_overlaps; }

 private:
  std::vector<Ref<ZVBezierEdgeOverlap>> m_overlaps;
};

class ZVBezierContourOverlap : public Object {
  VG_OBJECT(ZVBezierContourOverlap, Object)

 public:
  ZVBezierContourOverlap() = default;
  ~ZVBezierContourOverlap() override;

  void addOverlapForEdge1Edge2(ZVBezierIntersectRange* range, ZVBezierEdge* edge1, ZVBezierEdge* edge2);
  bool doesContainCrossing(const ZVBezierEdgeCrossing* crossing) const;
  bool doesContainParameterOnEdge(double parameter, const ZVBezierEdge* edge) const;
  // Calls the block with each run in order until it answers YES.
  void runsWithBlock(const std::function<bool(ZVBezierEdgeOverlapRun*)>& block) const;
  void reset() { m_runs.clear(); }
  // Exactly one run, and it closes on itself.
  bool isComplete() const;
  bool isEmpty() const { return m_runs.empty(); }
  Ref<ZVBezierContour> contour1() const;
  Ref<ZVBezierContour> contour2() const;
  bool isBetweenContourAndContour(const ZVBezierContour* a, const ZVBezierContour* b) const;
  const std::vector<Ref<ZVBezierEdgeOverlapRun>>& runs() const { return m_runs; }

 private:
  std::vector<Ref<ZVBezierEdgeOverlapRun>> m_runs;
};

}  // namespace vg
