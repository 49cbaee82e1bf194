// A path against a straight line or a point: the first meeting of the first
// subpath with a line, the meeting nearest to a line's start over the whole path,
// and the winding and hit counts of a point against the first subpath.
#pragma once
#include <cstdint>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVSegmentIntersections.h"

namespace vg {

class ZVBezierPath;

// Whether the line meets the first subpath (closed back to its start); the meeting
// at the smallest line parameter is filled in when a record is given.
bool firstIntersectionWithLine(const ZVBezierPath* path, OABezierPathIntersection* intersection, Point lineStart,
                               Point lineEnd);
// The meeting nearest to the line's start over every subpath; a meeting exactly at
// the line's end does not count.
bool intersectionWithLine(const ZVBezierPath* path, Point* point, Point lineStart, Point lineEnd);
// The winding count and the number of segments the point lies on, over the first
// subpath closed back to its start. Either pointer may be none.
void getWindingAndHitForPoint(const ZVBezierPath* path, int32_t* winding, uint32_t* hit, Point point);

// Where a straight segment meets a line: the line parameter and the segment's. A
// nearly vertical or horizontal segment is made exactly so in the record.
bool _straightLineIntersection(float* lineParameter, float* segmentParameter, ZVLineForm* segment,
                               const ZVLineForm& line);
// Where a cubic meets a line nearest the line's start: the line and curve parameters.
bool _curvedIntersection(float* lineParameter, float* curveParameter, const ZVCurvePowerForm& curve,
                         const ZVLineForm& line);

}  // namespace vg
