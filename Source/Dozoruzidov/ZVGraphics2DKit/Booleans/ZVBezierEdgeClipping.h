// The intersection search of two cubic edges by Bezier clipping with fat lines: each
// edge's parameter range is narrowed to the part that can lie inside the other's fat
// line and perpendicular fat line until both ranges shrink to a point; a stalled pair
// is tested for an overlap and otherwise split in half. Straight pairs and pieces
// that become points take their own paths. Work is bounded: at most 500 clipping
// iterations per call and halving down to depth 10.
#pragma once
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdge.h"

namespace vg {

class ZVBezierIntersectRange;

struct ZVBezierEdgeClipping {
  using Piece = Ref<ZVBezierEdgeData>;
  using RangeRef = Ref<ZVBezierIntersectRange>;

  static constexpr unsigned ConvergencePlaces = 6;
  static constexpr int MaximumIterations = 500;
  static constexpr double StallFraction = 0.2;
  static constexpr uint64_t MaximumSplitDepth = 9;
  static constexpr double AgreementTolerance = 0.001;
  // Farther apart than this, the two points of a converged search are no meeting.
  static constexpr double PartingTolerance = 0.01;

  // The search on the pieces us and them of the whole edges; ranges are in the whole
  // edges' parameters. Reports intersections to the block; an overlap goes to
  // intersectRange (merged with those of split halves).
  static void pfIntersectionsWithBezierEdge(const ZVBezierEdgeData* us, const ZVBezierEdgeData* them,
                                            ZVParameterRange& usRange, ZVParameterRange& themRange,
                                            ZVBezierEdge* originalUs, ZVBezierEdge* originalThem,
                                            RangeRef& intersectRange, uint64_t depth, bool& stop,
                                            const ZVBezierIntersectionBlock& outputBlock);
  // Narrows the range to the part of `piece` that can meet `other`; answers the piece
  // of the full data over the new range, or the piece unchanged without a hit.
  static Piece bezierClipWithBezierEdge(const Piece& piece, const ZVBezierEdgeData* other,
                                        const ZVBezierEdgeData* originalEdge, ZVParameterRange& originalRange,
                                        bool* intersects);
  // The local parameter range of the piece inside the fat line; (1, 0) when it misses,
  // (0, 1) when the bounds are not finite.
  static ZVParameterRange clipWithFatLine(const ZVBezierEdgeData* piece, const ZVNormalizedLine& line,
                                          ZVParameterRange bounds);
  static ZVNormalizedLine regularFatLineBounds(const ZVBezierEdgeData* piece, ZVParameterRange* bounds);
  static ZVNormalizedLine perpendicularFatLineBounds(const ZVBezierEdgeData* piece, ZVParameterRange* bounds);
  static void refineIntersectionsOverIterations(int iterations, ZVParameterRange& usRange,
                                                ZVParameterRange& themRange, const ZVBezierEdgeData* originalUs,
                                                const ZVBezierEdgeData* originalThem, Piece& us, Piece& them,
                                                Piece& nonpointUs, Piece& nonpointThem);
  // The meetings of a straight edge and a curved one, as the roots of the curve's
  // distance from the line; NO (nothing reported) unless exactly one edge is straight
  // and the curve leaves the line.
  static bool intersectionsOfLineAndCurve(const ZVBezierEdgeData* us, const ZVBezierEdgeData* them,
                                          ZVBezierEdge* originalUs, ZVBezierEdge* originalThem, bool& stop,
                                          const ZVBezierIntersectionBlock& outputBlock);
  // The crossing of two straight pieces, reported with unclamped parameters.
  static bool intersectionsWithStraightLines(const ZVBezierEdgeData* us, const ZVBezierEdgeData* them,
                                             ZVParameterRange& usRange, ZVParameterRange& themRange,
                                             ZVBezierEdge* originalUs, ZVBezierEdge* originalThem, bool& stop,
                                             const ZVBezierIntersectionBlock& outputBlock);
};

}  // namespace vg
