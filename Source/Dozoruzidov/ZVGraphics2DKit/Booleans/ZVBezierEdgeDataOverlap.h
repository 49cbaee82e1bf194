// The overlap steps of the edge intersection search: whether the two current pieces
// of two edges run along each other, and if so the intersect range that records the
// shared stretch on both edges. Ranges are in the whole edges' parameters and are
// narrowed in place; a piece passed by reference may be replaced by a narrower one.
#pragma once
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdge.h"

namespace vg {

class ZVBezierIntersectRange;

struct ZVBezierEdgeDataOverlap {
  using Piece = Ref<ZVBezierEdgeData>;
  using RangeRef = Ref<ZVBezierIntersectRange>;

  // Two straight pieces that are collinear and share a stretch record it.
  static bool straightLineOverlap(RangeRef& intersectRange, ZVParameterRange& usRange, ZVParameterRange& themRange,
                                  ZVBezierEdge* originalUs, ZVBezierEdge* originalThem, Piece& us, Piece& them);
  // Whether two straight pieces are collinear and overlap; clips both to the shared
  // stretch (taken from the full data) when they do.
  static bool checkLinesForOverlap(ZVParameterRange& usRange, ZVParameterRange& themRange,
                                   const ZVBezierEdgeData* originalUs, const ZVBezierEdgeData* originalThem, Piece& us,
                                   Piece& them);
  // The part of a straight piece between the projections of the other's end points.
  static Piece clipLineOriginalEdgeData(const ZVBezierEdgeData* data, const Piece& piece, ZVParameterRange& range,
                                        const ZVBezierEdgeData* other, bool* intersects);
  // After a clip without a hit: one last overlap test of the current pieces.
  static void checkNoIntersectionsForOverlapRange(RangeRef& intersectRange, ZVParameterRange& usRange,
                                                  ZVParameterRange& themRange, ZVBezierEdge* originalUs,
                                                  ZVBezierEdge* originalThem, Piece& us, Piece& them);
  // Records a range over the current ranges when the pieces are equal, either way.
  static bool checkForOverlapRange(RangeRef& intersectRange, const ZVParameterRange& usRange,
                                   const ZVParameterRange& themRange, ZVBezierEdge* originalUs,
                                   ZVBezierEdge* originalThem, const ZVBezierEdgeData* us,
                                   const ZVBezierEdgeData* them);
  // checkForOverlapRange, else the same on the stretches of each whole edge between
  // the projections of the other piece's end points.
  static bool checkEdgesForOverlapRange(RangeRef& intersectRange, ZVParameterRange& usRange,
                                        ZVParameterRange& themRange, ZVBezierEdge* originalUs,
                                        ZVBezierEdge* originalThem, const ZVBezierEdgeData* us,
                                        const ZVBezierEdgeData* them);
  static Piece findPossibleOverlap(const ZVBezierEdgeData* originalUs, const ZVBezierEdgeData* them,
                                   ZVParameterRange* possibleRange);
  // Neither a point, same straight flag; end points within 1e-4, control points of
  // curves within 0.1.
  static bool edgesAreEqual(const ZVBezierEdgeData* edge, const ZVBezierEdgeData* other);
  static Piece reversed(const ZVBezierEdgeData* piece);
  // Both: the first widened to cover the second; otherwise whichever is given.
  static RangeRef mergeIntersectRange(const RangeRef& intersectRange, const RangeRef& otherIntersectRange);
};

}  // namespace vg
