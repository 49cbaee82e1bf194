// Places on a path: a position is the index of the element that ends a segment
// plus a parameter inside it. The subpath walk visits the segments of one subpath
// in order; on it stand the start and end points of segments, points at positions
// and at fractions of the element sequence, arc lengths of cubics by recursive
// halving, and lengths along the first subpath.
//
// Indices outside the path are refused: point queries log an error and answer
// (NaN, NaN), walks do not start or move.
#pragma once
#include <cstdint>

#include "Platform/Foundation/Geometry.h"

namespace vg {

class ZVBezierPath;

struct OABezierPathPosition {
  int32_t segment = 0;     // element 0 is the opening move: the first segment is 1
  double parameter = 0;    // 0 at the segment's start, 1 at its end
};

// A point and the segment's derivative there (not normalised).
struct pointInfo {
  Point point;
  double tangentX = 0;
  double tangentY = 0;
};

// The state of a walk over the segments of one subpath, kept by the caller. The
// caller keeps the path alive for the duration of the walk.
struct subpathWalkingState {
  const ZVBezierPath* path = nullptr;
  int32_t endIndex = 0;  // exclusive bound of the element indices still readable
  Point subpathStart;
  uint64_t segmentKind = 0;
  Point segmentStart;
  Point points[3];  // the current element's points; a close's first is subpathStart
  int32_t elementIndex = 0;
  // Gives a subpath without a close one more, virtual, close back to its start.
  bool closesImplicitly = false;
};

// Starts at a move that at least one element follows; NO otherwise (the state is
// then unusable).
bool initializeSubpathWalkingState(subpathWalkingState* state, const ZVBezierPath* path, int32_t startIndex,
                                   bool closesImplicitly);
// Loads the next segment of the subpath; NO at its end.
bool nextSubpathElement(subpathWalkingState* state);
bool hasNextSubpathElement(const subpathWalkingState* state);
// Sets the walk to the segment that the element ends (0 restarts it).
void repositionSubpathWalkingState(subpathWalkingState* state, int32_t elementIndex);

// The length of a cubic: the chord once the control polygon is within the
// tolerance of it, else the sum over both halves with half the tolerance.
double arclength(Point p0, Point p1, Point p2, Point p3, double tolerance);
struct ZVArcLengthAndParameter {
  double length = 0;     // the length covered
  double parameter = 0;  // the parameter reached
};
// How far along the cubic the length is reached.
ZVArcLengthAndParameter arcLength_l(Point p0, Point p1, Point p2, Point p3, double length, double tolerance);
// Splits a cubic at t by de Casteljau's construction with single-precision weights.
void splitBezierCurveTo(const Point curve[4], Point firstHalf[4], Point secondHalf[4], float t);

// Where the segment begins.
Point currentpointForSegment(const ZVBezierPath* path, int32_t segment);
// Where the element ends.
Point _endPointForSegment(const ZVBezierPath* path, uint64_t elementIndex);
Point getPointForPosition(const ZVBezierPath* path, OABezierPathPosition position);
// The point and tangent at a fraction of the element sequence (every element step
// has the same share, however long it is).
pointInfo _getPointInfoForPosition(const ZVBezierPath* path, float fraction);
// The point at the fraction moved sideways by the offset, on the same side whichever
// way the segment runs.
Point getPointForPositionAndOffset(const ZVBezierPath* path, float fraction, float offset);
// Degrees of the tangent at the fraction turned a quarter turn counter-clockwise.
float getNormalForPosition(const ZVBezierPath* path, float fraction);
// The length along the first subpath to the position, and optionally its whole length.
double lengthToSegmentParameterTotalLength(const ZVBezierPath* path, int32_t segment, double parameter,
                                           double* totalLength);
// The segment (and parameter) reached after a length, or after a fraction of the
// first subpath's length when `fractional`. A length past the first subpath ends on
// its last segment with parameter 1.
int32_t segmentAndParameterAfterLengthFractional(const ZVBezierPath* path, double* parameter, double length,
                                                 bool fractional);

}  // namespace vg
