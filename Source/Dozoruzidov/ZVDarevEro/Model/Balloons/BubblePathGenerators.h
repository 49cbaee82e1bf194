// The bubble outline generators: one family per outline look, each answering a new
// closed path whose bounds fill the rect of the given size centred on the origin.
// Hand-drawn families draw from a seeded random stream of their own and keep their
// unit-frame paths in caches keyed by the point count, so equal inputs give equal
// outlines on every thread, whatever else was drawn before.
#pragma once
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

namespace vg {

// The miter limit of every generated bubble and tail outline.
inline constexpr float kXGMiterLimit = 25.0f;

// Variety as the point-counting families use it: NaN as 0, clamped to [0, 1].
float clampedBubbleVariety(float variety);

// Sized generators.
Ref<ZVBezierPath> speechBubblePathOfSizeWithVariety(Size size, float variety);
Ref<ZVBezierPath> thoughtBubblePathOfSizeWithVariety(Size size, float variety);
Ref<ZVBezierPath> exclaimBubblePathOfSizeWithVariety(Size size, float variety);
Ref<ZVBezierPath> exclaim2BubblePathOfSizeWithVariety(Size size, float variety);
Ref<ZVBezierPath> roughBubblePathOfSizeWithVariety(Size size, float variety);
Ref<ZVBezierPath> rough2BubblePathOfSizeWithVariety(Size size, float variety);
Ref<ZVBezierPath> roundedSquareBubblePathOfSizeWithVariety(Size size, float variety);
Ref<ZVBezierPath> squareBubblePathOfSizeWithVariety(Size size, float variety);
Ref<ZVBezierPath> buzzBubblePathOfSizeWithVariety(Size size, float variety);
Ref<ZVBezierPath> spaceBubblePathOfSizeWithVariety(Size size, float variety);
Ref<ZVBezierPath> tvBubblePathOfSizeWithVariety(Size size, float variety);

// Unit generators, in a frame of about 100 × 100 on the origin. Cached families answer
// the shared cached path, whose bounds are already computed: read it, never change it.
Ref<ZVBezierPath> speechBubblePathWithVariety(float variety);
Ref<ZVBezierPath> thoughtBubblePathWithVariety(float variety);
Ref<ZVBezierPath> exclaimBubblePathWithVariety(float variety);
Ref<ZVBezierPath> exclaim2BubblePathWithVariety(float variety);
Ref<ZVBezierPath> roughBubblePathWithVariety(float variety);
Ref<ZVBezierPath> rough2BubblePathWithVariety(float variety);
Ref<ZVBezierPath> roundedSquareBubblePathWithVariety(float variety);
Ref<ZVBezierPath> squareBubblePathWithVariety(float variety);
Ref<ZVBezierPath> buzzBubblePathWithVariety(float variety);
Ref<ZVBezierPath> spaceBubblePathWithVariety(float variety);
Ref<ZVBezierPath> tvBubblePathWithVariety(float variety);

}  // namespace vg
