// Bending art along a spine. Art x runs along a spine subpath (0 to the reference
// length covers its whole length), art y across it along the spine's normal. Each
// art element is resampled, its samples are moved onto the spine, and the moved
// samples are fitted with cubics again; art that would fold back over itself where
// the spine bends tighter than the art is thick is left out. The warps themselves
// are methods of ZVBezierPath.
#pragma once
#include <vector>

#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVBezierCurve.h"

namespace vg {

class ZVBezierPath;

// The spine point of an art point: x scaled by the ratio into a distance along the
// curves (wrapped on a closed spine), y along the normal there.
Point mapPointOnBezier(Point art, const ZVBezierCurveArray& curves, float length, float ratio,
                       bool closed);
// NO when the spine point lies closer to the spine than the offset it was made with.
bool checkDistanceIsRespected(const ZVBezierCurveArray& curves, Point spinePoint, float distance);

// The per-element steps of the warp: append the moved art move or curve to `out`.
// The error is passed on and otherwise unused.
void ZVWarpAddMove(Point art, const ZVBezierCurveArray& curves, float length, float referenceLength,
                   float offset, ZVBezierPath* out, float error, bool closed);
void ZVWarpAddBezierCurve(ZVBezierCurve* art, const ZVBezierCurveArray& curves, float length,
                          float referenceLength, float offset, ZVBezierPath* out, float error, bool closed);

}  // namespace vg
