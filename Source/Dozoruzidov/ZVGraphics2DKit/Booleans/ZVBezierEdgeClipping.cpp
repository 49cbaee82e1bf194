/*
 * Finds where two edges meet, chiefly by clipping: each curve is narrowed in turn to the
 * parameters that can lie inside a band around the other, until both ranges converge. The entry
 * point on the edge first rejects pairs by their rectangles, then tries a direct solution for a
 * straight edge against a curved one, and leaves the rest to the recursive search. Ranges are kept
 * in the parameters of the original edges, and clipped pieces are cut from the original data by
 * those ranges. When narrowing stalls, the search looks for an overlap and otherwise splits the
 * wider range in two. Points go to the caller's block, overlaps to the range reference, and one
 * stop flag is shared by all levels of the recursion.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdgeClipping.h"

#include <algorithm>
#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdgeDataOverlap.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierIntersectRange.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierIntersection.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVEdgeMath.h"

namespace vg {

namespace {

using Piece = ZVBezierEdgeClipping::Piece;

// The loop, the split test and the final stage all ask this one function, so they agree on when a
// range is narrow enough.
bool converged(const ZVParameterRange& range) {
  return ZVParameterRangeHasConverged(ZVBezierEdgeClipping::ConvergencePlaces, range.minimum, range.maximum);
}

// Hands one intersection to the block; its flag counts only when the block answers YES.
void output(ZVBezierIntersection* intersection, bool& stop, const ZVBezierIntersectionBlock& block) {
  bool flag = false;
  if (block && block(intersection, &flag)) stop = flag;
}

// The chord of a piece, end to end, and its length, which both of the piece's fat
// lines are built from.
struct Chord {
  // Members are initialised in the order declared here, and delta is computed from start and end,
  // then length from delta. Moving delta ahead of the points would read them before they are set.
  Point start, end, delta;
  double length;

  explicit Chord(const ZVBezierEdgeData* piece)
      : start(piece->endPoint1()), end(piece->endPoint2()), delta(ZVSubtractPoint(end, start)),
        length(ZVPointLength(delta)) {}
};

// The line through the chord, with the piece's control points' distances from it
// (and 0 for the end points) as the bounds.
ZVNormalizedLine regularFatLine(const ZVBezierEdgeData* piece, const Chord& chord, ZVParameterRange* bounds) {
  // As ZVNormalizedLine::initWithPoint1Point2 builds it, with the length known.
  ZVNormalizedLine line;
  // A chord of length 0 has no direction to divide by, so the default line stays.
  if (chord.length != 0) {
    const double l = chord.length;
    // The coefficients are already normalised, so putting a point in gives its signed distance. A
    // chord from (0,2) to (4,2) gives 0, 1 and -2, and the point (1,5) lies at distance 3.
    line = ZVNormalizedLine::initWithABC(-chord.delta.y / l, chord.delta.x / l,
                                         (chord.start.x * chord.end.y - chord.end.x * chord.start.y) / l);
  }
  double d1 = line.distanceFromPoint(piece->controlPoint1()), d2 = line.distanceFromPoint(piece->controlPoint2());
  // A cubic stays within the hull of its four points, so these bounds enclose the whole piece:
  // control distances 3 and -1 give the band -1 to 3.
  if (bounds) *bounds = {std::min({0.0, d1, d2}), std::max({0.0, d1, d2})};
  return line;
}

// The line through the chord's midpoint along the chord's normal (its own unit normal
// is minus the chord's direction), with the bounds of all four points' distances.
ZVNormalizedLine perpendicularFatLine(const ZVBezierEdgeData* piece, const Chord& chord, ZVParameterRange* bounds) {
  ZVNormalizedLine line;
  if (chord.length != 0) {
    const Point unit{chord.delta.x / chord.length, chord.delta.y / chord.length};
    const Point middle{(chord.start.x + chord.end.x) * 0.5, (chord.start.y + chord.end.y) * 0.5};
    // For a chord from (0,0) to (4,0) the coefficients are -1, 0 and 2, so the distance is 2 - x
    // and the end points lie at 2 and -2. Unlike with the regular line, the end points are off
    // this line and have to be measured for the bounds.
    line = ZVNormalizedLine::initWithABC(-unit.x, -unit.y, unit.x * middle.x + unit.y * middle.y);
  }
  double d[4] = {line.distanceFromPoint(piece->controlPoint1()), line.distanceFromPoint(piece->controlPoint2()),
                 line.distanceFromPoint(piece->endPoint1()), line.distanceFromPoint(piece->endPoint2())};
  if (bounds) *bounds = {*std::min_element(d, d + 4), *std::max_element(d, d + 4)};
  return line;
}

}  // namespace

// ---- Entry points on the edge

void ZVBezierEdge::intersectionsWithBezierEdgeOverlapRangeWithBlock(ZVBezierEdge* other,
                                                                    Ref<ZVBezierIntersectRange>* overlapRange,
                                                                    const ZVBezierIntersectionBlock& block) {
  if (!other || !m_data || !other->m_data) return;
  // If either pair of rectangles is apart, the call ends with no block call and the caller's
  // overlap range untouched.
  if (!ZVLineBoundsMightOverlap(m_data->boundingRect(), other->m_data->boundingRect())) return;
  if (!ZVLineBoundsMightOverlap(m_data->bounds(), other->m_data->bounds())) return;
  Ref<ZVBezierIntersectRange> local;
  // The search needs somewhere to put an overlap even when the caller wants none; the local one is
  // then dropped on return.
  Ref<ZVBezierIntersectRange>& range = overlapRange ? *overlapRange : local;
  ZVParameterRange usRange{0, 1}, themRange{0, 1};
  bool stop = false;
  // True means the pair is settled, even if no point was reported. False means nothing has been
  // reported yet, so running the clipping search cannot repeat a point.
  if (ZVBezierEdgeClipping::intersectionsOfLineAndCurve(m_data.get(), other->m_data.get(), this, other, stop, block))
    return;
  ZVBezierEdgeClipping::pfIntersectionsWithBezierEdge(m_data.get(), other->m_data.get(), usRange, themRange, this,
                                                      other, range, 0, stop, block);
}

bool ZVBezierEdge::doesHaveIntersectionsWithBezierEdge(ZVBezierEdge* other) {
  Ref<ZVBezierIntersectRange> range;
  uint64_t count = 0;
  // The first point raises the stop flag and answers true, without which output would ignore the
  // flag. The search then ends early.
  intersectionsWithBezierEdgeOverlapRangeWithBlock(other, &range, [&](ZVBezierIntersection*, bool* stop) {
    ++count;
    *stop = true;
    return true;
  });
  return count > 0;
}

// ---- The search

void ZVBezierEdgeClipping::pfIntersectionsWithBezierEdge(const ZVBezierEdgeData* usPiece,
                                                         const ZVBezierEdgeData* themPiece, ZVParameterRange& usRange,
                                                         ZVParameterRange& themRange, ZVBezierEdge* originalUs,
                                                         ZVBezierEdge* originalThem, RangeRef& intersectRange,
                                                         uint64_t depth, bool& stop,
                                                         const ZVBezierIntersectionBlock& outputBlock) {
  // Pieces are never changed once made, so the search shares them instead of copying.
  Piece us(const_cast<ZVBezierEdgeData*>(usPiece)), them(const_cast<ZVBezierEdgeData*>(themPiece));
  // The last pieces that had not shrunk to a point. Clipping uses them because a point has no
  // chord to build a band from.
  Piece nonpointUs = us, nonpointThem = them;

  // Shared stretches of straight edges are looked for first, because lines that coincide have no
  // single crossing for the straight-line solution below to find.
  if (ZVBezierEdgeDataOverlap::straightLineOverlap(intersectRange, usRange, themRange, originalUs, originalThem, us, them))
    return;
  if (us->isStraightLine() && them->isStraightLine()) {
    intersectionsWithStraightLines(usPiece, themPiece, usRange, themRange, originalUs, originalThem, stop,
                                   outputBlock);
    return;
  }

  Piece usData(originalUs->data()), themData(originalThem->data());
  bool needsAgreement = false;
  int iteration = 0;
  for (; iteration < MaximumIterations; ++iteration) {
    // At least one clip is made even when both ranges arrive converged, since narrow ranges alone
    // do not show that the pieces meet.
    if (iteration > 0 && converged(usRange) && converged(themRange)) break;
    double oldUsWidth = ZVParameterRangeWidth(usRange), oldThemWidth = ZVParameterRangeWidth(themRange);
    if (!them->isPoint()) nonpointThem = them;

    bool hit = false;
    us = bezierClipWithBezierEdge(nonpointUs, nonpointThem.get(), usData.get(), usRange, &hit);
    if (!hit) {
      // A miss leaves the clipped range as it was, so the overlap helper sees the last valid
      // ranges before the search gives up on a point.
      ZVBezierEdgeDataOverlap::checkNoIntersectionsForOverlapRange(intersectRange, usRange, themRange, originalUs,
                                                               originalThem, us, them);
      return;
    }
    if (iteration > 0 && (us->isPoint() || them->isPoint())) break;
    // On the first pass the other edge has not been clipped yet, so a collapsed piece does not end
    // the loop. nonpointUs keeps the earlier piece for the next clip, and the final meeting is
    // judged by AgreementTolerance.
    if (us->isPoint()) {
      if (iteration == 0) needsAgreement = true;
    } else {
      nonpointUs = us;
    }

    them = bezierClipWithBezierEdge(nonpointThem, nonpointUs.get(), themData.get(), themRange, &hit);
    if (!hit) {
      ZVBezierEdgeDataOverlap::checkNoIntersectionsForOverlapRange(intersectRange, usRange, themRange, originalUs,
                                                               originalThem, us, them);
      return;
    }
    if (iteration > 0 && (us->isPoint() || them->isPoint())) break;

    double newUsWidth = ZVParameterRangeWidth(usRange), newThemWidth = ZVParameterRangeWidth(themRange);
    double usShrink = (oldUsWidth - newUsWidth) / oldUsWidth;
    double themShrink = (oldThemWidth - newThemWidth) / oldThemWidth;
    // Going from width 0.5 to 0.4 is a shrink of 0.2. The pass counts as stalled only when both
    // shrinks are below StallFraction. A range already of width 0 gives 0 / 0, and that NaN
    // compares false, so the loop goes on instead of splitting.
    if (!(usShrink < StallFraction && themShrink < StallFraction)) continue;

    if (ZVBezierEdgeDataOverlap::checkEdgesForOverlapRange(intersectRange, usRange, themRange, originalUs, originalThem,
                                                       us.get(), them.get()))
      return;

    // Clipping stalls when a band keeps catching more than one meeting, and halving the wider
    // range separates them. A range of 0.2 to 0.6 becomes 0.2 to 0.4 and 0.4 to 0.6.
    bool splitUs = newUsWidth > newThemWidth;
    ZVParameterRange& splitRange = splitUs ? usRange : themRange;
    const ZVParameterRange& otherRange = splitUs ? themRange : usRange;
    double middle = ZVParameterRangeMiddle(splitRange);
    ZVParameterRange halves[2] = {{splitRange.minimum, middle}, {middle, splitRange.maximum}};
    // The comparison includes the limit, so a call at depth MaximumSplitDepth may still split once
    // more. Splitting is also refused when a half and the other range are both converged, as there
    // is nothing left to narrow.
    bool recurse = depth <= MaximumSplitDepth;
    for (const ZVParameterRange& half : halves)
      if (converged(half) && converged(otherRange)) recurse = false;
    if (recurse) {
      const ZVBezierEdgeData* splitData = splitUs ? usData.get() : themData.get();
      for (const ZVParameterRange& half : halves) {
        // The recursive call narrows its ranges through references. Fresh copies let the second
        // half start from the full other range, not from what the first half left behind.
        ZVParameterRange halfRange = half, otherCopy = otherRange;
        Piece halfPiece = splitData->subcurveWithRange(halfRange);
        RangeRef found;
        if (splitUs)
          pfIntersectionsWithBezierEdge(halfPiece.get(), them.get(), halfRange, otherCopy, originalUs, originalThem,
                                        found, depth + 1, stop, outputBlock);
        else
          pfIntersectionsWithBezierEdge(us.get(), halfPiece.get(), otherCopy, halfRange, originalUs, originalThem,
                                        found, depth + 1, stop, outputBlock);
        // Each half starts with an empty overlap of its own, joined here to what is known so far,
        // so a stretch running across the split can come out as one. This happens before the stop
        // test, so the overlap of a stopped half is kept.
        intersectRange = ZVBezierEdgeDataOverlap::mergeIntersectRange(intersectRange, found);
        if (stop) return;
      }
      return;
    }
    // Neither range moved and no split was allowed, so another pass would repeat this one; the
    // search ends without a point.
    if (oldUsWidth == newUsWidth && oldThemWidth == newThemWidth) return;
  }

  // Leaving the loop by a break keeps iteration below the limit, so this tells a search that ran
  // out of passes from one that ended on converged ranges or a collapsed piece.
  bool ranAllIterations = iteration == MaximumIterations;
  if (!(converged(usRange) && converged(themRange))) {
    if (ZVBezierEdgeDataOverlap::checkEdgesForOverlapRange(intersectRange, usRange, themRange, originalUs, originalThem,
                                                       usData.get(), themData.get()))
      return;
    // Three further rounds of clipping, then four more only if a range is still too wide.
    refineIntersectionsOverIterations(3, usRange, themRange, usData.get(), themData.get(), us, them, nonpointUs,
                                      nonpointThem);
    if (!(converged(usRange) && converged(themRange)))
      refineIntersectionsOverIterations(4, usRange, themRange, usData.get(), themData.get(), us, them, nonpointUs,
                                        nonpointThem);
  }

  // With just one range converged, its middle fixes a point on that curve, and three refinement
  // steps look for the matching parameter on the other. Each step is held within the other range:
  // for 0.3 to 0.5 the start is 0.4, and a step to 0.55 is cut to 0.5.
  if (converged(usRange) != converged(themRange)) {
    bool usConverged = converged(usRange);
    const ZVBezierEdgeData* convergedData = usConverged ? usData.get() : themData.get();
    const ZVBezierEdgeData* otherData = usConverged ? themData.get() : usData.get();
    ZVParameterRange& convergedRange = usConverged ? usRange : themRange;
    ZVParameterRange& otherRange = usConverged ? themRange : usRange;
    Point p = convergedData->pointOnCurveAtParameter(ZVParameterRangeMiddle(convergedRange));
    double t = ZVParameterRangeMiddle(otherRange);
    for (int step = 0; step < 3; ++step) {
      double refined = pfRefineParameter(otherData, t, p);
      // A zero denominator gives no step.
      if (!std::isnan(refined)) t = std::min(otherRange.maximum, std::max(otherRange.minimum, refined));
    }
    // The range collapses to the refined value, so both edges now name one parameter. It came from
    // following a point, not from clipping, so the two points are compared under
    // AgreementTolerance below.
    otherRange = {t, t};
    needsAgreement = true;
  }

  // After all passes with ranges still wide, their middles would not name a definite point, so
  // only an overlap can be recorded.
  if (ranAllIterations && !(converged(usRange) && converged(themRange))) {
    ZVBezierEdgeDataOverlap::checkForOverlapRange(intersectRange, usRange, themRange, originalUs, originalThem, us.get(),
                                              them.get());
    return;
  }

  double usT = ZVParameterRangeMiddle(usRange), themT = ZVParameterRangeMiddle(themRange);
  // Points that do not meet are no intersection, however the ranges narrowed: a search
  // stopped at an end of one edge can leave it parted from the other.
  const double tolerance = needsAgreement ? AgreementTolerance : PartingTolerance;
  Point usPoint = usData->pointOnCurveAtParameter(usT), themPoint = themData->pointOnCurveAtParameter(themT);
  // The difference is tested per axis, and the negated form also turns away NaN coordinates.
  if (!(std::fabs(usPoint.x - themPoint.x) <= tolerance && std::fabs(usPoint.y - themPoint.y) <= tolerance)) return;
  Ref<ZVBezierIntersection> intersection =
      ZVBezierIntersection::initWithEdge1Param1Edge2Param2(originalUs, usT, originalThem, themT);
  output(intersection.get(), stop, outputBlock);
}

// ---- Clipping

Piece ZVBezierEdgeClipping::bezierClipWithBezierEdge(const Piece& piece, const ZVBezierEdgeData* other,
                                                     const ZVBezierEdgeData* originalEdge,
                                                     ZVParameterRange& originalRange, bool* intersects) {
  // The flag is cleared first and set only once both clips succeed. On a miss the piece comes back
  // as it was given and originalRange is unchanged, which callers rely on to retry or to check for
  // overlap.
  if (intersects) *intersects = false;
  ZVParameterRange bounds;
  const Chord chord(other);
  ZVNormalizedLine line = regularFatLine(other, chord, &bounds);
  ZVParameterRange regular = clipWithFatLine(piece.get(), line, bounds);
  // A minimum of 1 with a maximum of 0 is the mark clipWithFatLine returns when the piece misses
  // the band.
  if (regular == ZVParameterRange{1, 0}) return piece;
  line = perpendicularFatLine(other, chord, &bounds);
  ZVParameterRange perpendicular = clipWithFatLine(piece.get(), line, bounds);
  if (perpendicular == ZVParameterRange{1, 0}) return piece;
  // The two clips are not checked for overlapping each other: disjoint clips give an
  // inverted range, and the search goes on with it.
  double lo = perpendicular.minimum < regular.minimum ? regular.minimum : perpendicular.minimum;
  double hi = regular.maximum < perpendicular.maximum ? regular.maximum : perpendicular.maximum;
  double width = ZVParameterRangeWidth(originalRange);
  // Clip values are fractions of the piece and are mapped onto the original parameters. Clips of
  // 0.2 to 0.8 and 0.1 to 0.6 share 0.2 to 0.6; within an original range of 0.5 to 1 that becomes
  // 0.6 to 0.8.
  originalRange = {originalRange.minimum + width * lo, originalRange.minimum + width * hi};
  if (intersects) *intersects = true;
  // Cutting from the original edge keeps the rounding of one cut out of the next piece's control
  // points.
  return originalEdge->subcurveWithRange(originalRange);
}

ZVParameterRange ZVBezierEdgeClipping::clipWithFatLine(const ZVBezierEdgeData* piece, const ZVNormalizedLine& line,
                                                       ZVParameterRange bounds) {
  // Treats the distance from the line as a cubic over the parameter, with its control points
  // evenly spaced in x. Where their hull crosses the band bounds the parameters that can lie
  // inside. Distances 4, 2, -2, -4 against the band -1 to 1 give one third to two thirds.
  Point distance[4] = {{0, line.distanceFromPoint(piece->endPoint1())},
                       {1.0 / 3, line.distanceFromPoint(piece->controlPoint1())},
                       {2.0 / 3, line.distanceFromPoint(piece->controlPoint2())},
                       {1, line.distanceFromPoint(piece->endPoint2())}};
  // All four distances clear of both bounds by more than the threshold: no hull edge
  // meets a bound, and the hull lies wholly outside the band or its two ends (the
  // first and last points, always hull vertices) inside it.
  const double low = bounds.minimum + ZVDistanceClosenessThreshold, high = bounds.maximum - ZVDistanceClosenessThreshold;
  const double least = std::min(std::min(distance[0].y, distance[1].y), std::min(distance[2].y, distance[3].y));
  const double most = std::max(std::max(distance[0].y, distance[1].y), std::max(distance[2].y, distance[3].y));
  // std::min and std::max can lose a NaN among their arguments, so the shortcuts are taken only
  // when every input is finite and the band is not inverted.
  const bool ordinary = std::isfinite(distance[0].y) && std::isfinite(distance[1].y) && std::isfinite(distance[2].y) &&
                       std::isfinite(distance[3].y) && std::isfinite(bounds.minimum) && std::isfinite(bounds.maximum) &&
                       bounds.minimum <= bounds.maximum;
  if (ordinary) {
    if (least - bounds.maximum > ZVDistanceClosenessThreshold || bounds.minimum - most > ZVDistanceClosenessThreshold)
      return {1, 0};
    if (least > low && most < high) return {0, 1};
  }
  std::array<Point, 8> hull;
  uint64_t count = ZVConvexHullBuildFromPoints(distance, hull);
  // Starts inverted, so if no crossing and no vertex is taken the result is the miss mark itself.
  double tmin = 1, tmax = 0;
  auto take = [&](double x) {
    if (x < tmin) tmin = x;
    if (x > tmax) tmax = x;
  };
  // Reads up to hull[count], so the loop relies on the hull builder repeating the first vertex
  // there to close the outline.
  for (uint64_t i = 0; i < count; ++i) {
    Point from = hull[i], to = hull[i + 1];
    double lo = std::min(from.y, to.y), hi = std::max(from.y, to.y);
    double run = 0;  // x per unit of y along the edge, worked out once a bound meets it
    bool haveRun = false;
    for (double bound : {bounds.minimum, bounds.maximum}) {
      if (lo - bound > ZVDistanceClosenessThreshold || bound - hi > ZVDistanceClosenessThreshold) continue;
      // Both ends share one parameter, so no slope is needed wherever the bound meets this edge.
      if (from.x == to.x) {
        take(from.x);
        continue;
      }
      if (!haveRun) run = (to.x - from.x) / (to.y - from.y), haveRun = true;
      take(from.x + (bound - from.y) * run);
    }
    // A vertex strictly inside the band counts too; without it a curve starting inside the band
    // would lose its first stretch, since the hull may cross a bound only further on.
    if (bounds.minimum < from.y && from.y < bounds.maximum) take(from.x);
  }
  // A level hull edge close to a bound divides by zero. A NaN crossing passes through take
  // unnoticed, while an infinite one ends here, and the full range is kept rather than cutting
  // away a possible meeting.
  if (std::isfinite(tmin) && std::isfinite(tmax)) return {tmin, tmax};
  return {0, 1};
}

ZVNormalizedLine ZVBezierEdgeClipping::regularFatLineBounds(const ZVBezierEdgeData* piece, ZVParameterRange* bounds) {
  return regularFatLine(piece, Chord(piece), bounds);
}

ZVNormalizedLine ZVBezierEdgeClipping::perpendicularFatLineBounds(const ZVBezierEdgeData* piece,
                                                                  ZVParameterRange* bounds) {
  return perpendicularFatLine(piece, Chord(piece), bounds);
}

void ZVBezierEdgeClipping::refineIntersectionsOverIterations(int iterations, ZVParameterRange& usRange,
                                                             ZVParameterRange& themRange,
                                                             const ZVBezierEdgeData* originalUs,
                                                             const ZVBezierEdgeData* originalThem, Piece& us,
                                                             Piece& them, Piece& nonpointUs, Piece& nonpointThem) {
  // Each round clips the first piece, then clips the second against that fresh result. If a clip
  // misses, it is tried again with the last non-point pieces; if that misses as well, the range
  // stays as it was.
  for (int i = 0; i < iterations; ++i) {
    bool hit = false;
    Piece clipped = bezierClipWithBezierEdge(us, them.get(), originalUs, usRange, &hit);
    if (!hit) clipped = bezierClipWithBezierEdge(nonpointUs, nonpointThem.get(), originalUs, usRange, &hit);
    us = clipped;
    clipped = bezierClipWithBezierEdge(them, us.get(), originalThem, themRange, &hit);
    if (!hit) clipped = bezierClipWithBezierEdge(nonpointThem, nonpointUs.get(), originalThem, themRange, &hit);
    them = clipped;
    // The fallback pieces are renewed only at the end of a round, so a retry within the round uses
    // those of the round before.
    if (!them->isPoint()) nonpointThem = them;
    if (!us->isPoint()) nonpointUs = us;
  }
}

namespace {

double bernstein(const double c[4], double t) {
  const double u = 1 - t;
  return u * u * u * c[0] + 3 * u * u * t * c[1] + 3 * u * t * t * c[2] + t * t * t * c[3];
}

// The parameters in [0, 1] where the cubic with Bernstein coefficients c is 0, in
// order: sign changes found by bisection on the stretches where it runs one way, and
// the turning points where it just touches 0.
int bernsteinRoots(const double c[4], double touch, double roots[3]) {
  double splits[4];
  // A cubic turns at most twice, so there are at most three stretches, and splits holds one more
  // boundary than there are stretches.
  const int count = ZVCubicMonotoneStretches(c, splits);
  int found = 0;
  // Roots arrive in rising order, so comparing with the last one is enough to drop a root met
  // again within 1e-9.
  auto add = [&](double t) {
    if (found > 0 && std::fabs(roots[found - 1] - t) < 1e-9) return;
    if (found < 3) roots[found++] = t;
  };
  for (int i = 0; i < count; ++i) {
    double t0 = splits[i], t1 = splits[i + 1];
    const double v0 = bernstein(c, t0), v1 = bernstein(c, t1);
    // Inner boundaries are turning points, where coming within touch of 0 counts as grazing the
    // line. The very start of the curve is no turning point and has to be exactly 0.
    if (v0 == 0 || (i > 0 && std::fabs(v0) <= touch)) {
      add(t0);
      continue;
    }
    if (v1 == 0) continue;  // taken as the next stretch's start, or below at the end
    // The cubic runs one way here, so equal signs at both ends mean no zero between them.
    if ((v0 < 0) == (v1 < 0)) continue;
    // Newton steps kept inside the bracket, halving it where a step would leave it.
    const bool rising = v0 < v1;
    // The first guess is where a straight line between the end values crosses 0: values -1 and 3
    // over 0 to 1 give 0.25.
    double t = t0 + (t1 - t0) * v0 / (v0 - v1);
    for (int step = 0; step < 60; ++step) {
      const double value = bernstein(c, t);
      if (value == 0) break;
      ((value < 0) == rising ? t0 : t1) = t;
      const double u = 1 - t;
      const double slope = 3 * (u * u * (c[1] - c[0]) + 2 * u * t * (c[2] - c[1]) + t * t * (c[3] - c[2]));
      double next = slope != 0 ? t - value / slope : 0.5 * (t0 + t1);
      // The negated test also catches a NaN step; halving the bracket keeps the root enclosed in
      // every case.
      if (!(next > t0 && next < t1)) next = 0.5 * (t0 + t1);
      if (std::fabs(next - t) <= 1e-15 || next == t0 || next == t1) {
        t = next;
        break;
      }
      t = next;
    }
    add(t);
  }
  // The loop takes a zero only at the start of a stretch or inside one, so the end of the curve is
  // tested on its own.
  if (bernstein(c, 1) == 0) add(1);
  return found;
}

}  // namespace

// Solves one straight edge against one curved edge without clipping. True means the pair is
// settled, perhaps with no meeting; false is returned before anything is output and leaves the
// pair to the clipping search.
bool ZVBezierEdgeClipping::intersectionsOfLineAndCurve(const ZVBezierEdgeData* us, const ZVBezierEdgeData* them,
                                                       ZVBezierEdge* originalUs, ZVBezierEdge* originalThem,
                                                       bool& stop, const ZVBezierIntersectionBlock& outputBlock) {
  if (us->isStraightLine() == them->isStraightLine()) return false;
  const ZVBezierEdgeData* line = us->isStraightLine() ? us : them;
  const ZVBezierEdgeData* curve = us->isStraightLine() ? them : us;
  const Point a = line->endPoint1(), b = line->endPoint2(), ab = ZVSubtractPoint(b, a);
  const double length2 = ab.x * ab.x + ab.y * ab.y;
  // Written as a negated comparison so that NaN is refused along with a line of length 0, which
  // has no direction.
  if (!(length2 > 0) || !std::isfinite(length2)) return false;
  const double length = std::sqrt(length2);
  const Point points[4] = {curve->endPoint1(), curve->controlPoint1(), curve->controlPoint2(), curve->endPoint2()};
  double distance[4], reach = 0;
  for (int i = 0; i < 4; ++i) {
    // Distance from a line carries over to Bernstein coefficients, so these four values describe
    // the distance along the whole curve and its zeros are the meetings. For the line (0,0) to
    // (10,0) and control points at heights -3, -1, 1, 3 the root is t = 0.5.
    distance[i] = (ab.x * (points[i].y - a.y) - ab.y * (points[i].x - a.x)) / length;
    reach = std::max(reach, std::fabs(distance[i]));
  }
  // A curve lying along the line is an overlap: the clipping search finds its range.
  const double scale = std::max({length, std::fabs(a.x), std::fabs(a.y), 1.0});
  if (reach <= 1e-9 * scale) return false;
  // Wholly to one side, and clear of it: no meeting.
  const double touch = 1e-12 * scale;
  if (std::all_of(distance, distance + 4, [touch](double d) { return d > touch; }) ||
      std::all_of(distance, distance + 4, [touch](double d) { return d < -touch; }))
    return true;
  double roots[3];
  const int count = bernsteinRoots(distance, touch, roots);
  for (int i = 0; i < count && !stop; ++i) {
    const double t = roots[i];
    const Point p = curve->pointOnCurveAtParameter(t);
    // Projects the meeting point onto the line as a fraction of its length: for the line (0,0) to
    // (10,0), the point (4,0) gives 40 / 100 = 0.4.
    double s = (ZVSubtractPoint(p, a).x * ab.x + ZVSubtractPoint(p, a).y * ab.y) / length2;
    const double slack = 1e-9;
    // Rounding may put a meeting at an end point just outside the line. Up to 1e-9 beyond is
    // accepted and then clamped, so -5e-10 is reported as 0.
    if (s < -slack || s > 1 + slack) continue;
    s = std::clamp(s, 0.0, 1.0);
    // Edge 1 of the result is the first edge of the call whichever of the two is straight, so the
    // parameters change places with the roles.
    Ref<ZVBezierIntersection> intersection =
        line == us ? ZVBezierIntersection::initWithEdge1Param1Edge2Param2(originalUs, s, originalThem, t)
                   : ZVBezierIntersection::initWithEdge1Param1Edge2Param2(originalUs, t, originalThem, s);
    output(intersection.get(), stop, outputBlock);
  }
  return true;
}

bool ZVBezierEdgeClipping::intersectionsWithStraightLines(const ZVBezierEdgeData* us, const ZVBezierEdgeData* them,
                                                          ZVParameterRange&, ZVParameterRange&,
                                                          ZVBezierEdge* originalUs, ZVBezierEdge* originalThem,
                                                          bool& stop, const ZVBezierIntersectionBlock& outputBlock) {
  if (!us->isStraightLine() || !them->isStraightLine()) return false;
  Point crossing = ZVNormalizedLine::initWithPoint1Point2(us->endPoint1(), us->endPoint2())
                       .intersectionWith(ZVNormalizedLine::initWithPoint1Point2(them->endPoint1(), them->endPoint2()));
  // Parallel lines have no single crossing to report; shared stretches were already looked for by
  // straightLineOverlap before this call.
  if (std::isnan(crossing.x) || std::isnan(crossing.y)) return false;
  crossing.y = -crossing.y;
  // Accepts a parameter past either end by up to ZVTangentClosenessThreshold. It is reported as
  // computed, not clamped, so a result may lie slightly outside 0 to 1.
  auto outside = [](double t) {
    return (t < 0 && std::fabs(t) > ZVTangentClosenessThreshold) ||
           (t > 1 && std::fabs(t - 1) > ZVTangentClosenessThreshold);
  };
  double t1 = ZVParameterOfPointOnLine(us->endPoint1(), us->endPoint2(), crossing);
  if (outside(t1)) return false;
  double t2 = ZVParameterOfPointOnLine(them->endPoint1(), them->endPoint2(), crossing);
  if (outside(t2)) return false;
  Ref<ZVBezierIntersection> intersection =
      ZVBezierIntersection::initWithEdge1Param1Edge2Param2(originalUs, t1, originalThem, t2);
  output(intersection.get(), stop, outputBlock);
  return true;
}

}  // namespace vg
