// Meetings of cubics with themselves and with each other, and the pieces and
// bounds they are built on. Curves come in power form; records are those of
// ZVSegmentIntersections.h, sorted by the first parameter.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVSegmentIntersections.h"

namespace vg {

// One piece of a curve's parameter range.
struct ZVParameterPiece {
  double start = 0;
  double length = 1;
};

// The record seen from the other object: parameters and distances exchanged,
// aspects negated (and swapped when the second object ran against the first).
intersectionInfo ZVReversedIntersectionInfo(const intersectionInfo& info);

// The loop of a self-crossing cubic: 0 or 1 record (the two parameters of the crossing).
int intersectionsBetweenCurveAndSelf(const ZVCurvePowerForm& curve, intersectionInfo* out);

// The pieces between the parameters where x' or y' vanishes: 1 to 5 of them, in order.
int computeCurveSegments(const ZVCurvePowerForm& curve, ZVParameterPiece pieces[5]);

// Merges two adjacent runs sorted by the first parameter (the second run starts at
// records + firstCount) into one; a second-run record equal to the first run's head
// (aspects equal, numbers within 1e-8) is dropped. Answers the merged count.
int mergeSortIntersectionInfo(intersectionInfo* records, int firstCount, int secondCount);

// The meetings of two pieces that are monotonic in x and y. `records` holds the
// records already found from `foundStart` on; new ones are appended, sorted, and
// their number is answered.
int intersectionsBetweenCurveAndCurveMonotonic(const ZVCurvePowerForm& curve1, const ZVCurvePowerForm& curve2,
                                               std::vector<intersectionInfo>& records, size_t foundStart, double t0,
                                               double dt, double u0, double du);

// Every meeting of two cubics, stretches run together coalesced; appended to `records`.
int intersectionsBetweenCurveAndCurve(const ZVCurvePowerForm& curve1, const ZVCurvePowerForm& curve2,
                                      std::vector<intersectionInfo>& records);

// Grows the rect to the curve's tight box widened by the margin at interior extremes
// (a rect of no area starts as the box of the end points). Answers whether it grew.
bool tightBoundsOfCurveTo(Rect* rect, Point start, Point control1, Point control2, Point end, double margin);

}  // namespace vg
