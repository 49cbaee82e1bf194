// Which generator draws each bubble type's outline and text area, and how a generated
// path is placed on a bubble's frame.
#pragma once
#include <optional>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

namespace vg {

using BubblePathGenerator = Ref<ZVBezierPath> (*)(Size size, float variety);

// The outline generator of a type; none outside the table.
BubblePathGenerator bubbleOutlineGeneratorForType(int32_t type);

// The text area of a type: its generator, the variety to pass and the margin.
struct BubbleTextAreaRecipe {
  BubblePathGenerator generator = nullptr;
  float variety = 0;
  float margin = 0;
};
std::optional<BubbleTextAreaRecipe> bubbleTextAreaRecipeForType(int32_t type, float variety);

// The frame a bubble's path is placed on: centre, size and angle in degrees.
struct BubbleFrame {
  Point center;
  Size size;
  float angle = 0;
};

// A new path: the generated one shrunk about the origin by w / (w + 2m) and
// h / (h + 2m), its bounds centred on the frame's centre and, when asked and the
// angle is not 0, turned by the angle about that centre. None gives an empty path.
Ref<ZVBezierPath> placeBubblePath(const ZVBezierPath* path, const BubbleFrame& frame, float margin, bool rotate);

// The outline of a type on a frame (margin 0, miter limit 25); none outside the table.
Ref<ZVBezierPath> generatedBubbleOutline(int32_t type, float variety, const BubbleFrame& frame, bool rotate);
// The text area of a type on a frame (turned with the frame); none outside the table.
Ref<ZVBezierPath> generatedBubbleTextArea(int32_t type, float variety, const BubbleFrame& frame);

}  // namespace vg
