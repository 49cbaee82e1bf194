/*
 * Turns a bubble type, a variety and a frame into a finished outline or text area path. One table,
 * indexed by the type, picks the generators; the chosen generator draws around the origin at the
 * frame's size, and placement then shrinks, centres and turns a copy. Outlines and text areas
 * share that placement and differ only in margin, in rotation being optional for outlines, and in
 * the miter limit set on outlines.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/BubbleOutlines.h"

#include <algorithm>
#include <cmath>

#include "Dozoruzidov/ZVDarevEro/Model/Balloons/BubblePathGenerators.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/BubbleTypes.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"

namespace vg {

namespace {

struct BubbleRecipe {
  BubblePathGenerator outline;
  BubblePathGenerator textArea;
  // When false, the text area generator gets variety 0, which makes the speech generator answer a
  // plain ellipse however wild the outline is.
  bool textAreaUsesVariety;
  float margin;  // the thought type's margin depends on the variety
};

// The row position is the type number, so rows must stay in the order of the BubbleType values.
constexpr BubbleRecipe kRecipes[kBubbleTypeCount] = {
    {speechBubblePathOfSizeWithVariety, speechBubblePathOfSizeWithVariety, true, 0},
    {thoughtBubblePathOfSizeWithVariety, speechBubblePathOfSizeWithVariety, false, 0},
    {exclaimBubblePathOfSizeWithVariety, speechBubblePathOfSizeWithVariety, false, 10},
    {exclaim2BubblePathOfSizeWithVariety, speechBubblePathOfSizeWithVariety, false, 10},
    {speechBubblePathOfSizeWithVariety, speechBubblePathOfSizeWithVariety, true, 0},
    {roughBubblePathOfSizeWithVariety, speechBubblePathOfSizeWithVariety, false, 5},
    {rough2BubblePathOfSizeWithVariety, speechBubblePathOfSizeWithVariety, false, 10},
    {roundedSquareBubblePathOfSizeWithVariety, roundedSquareBubblePathOfSizeWithVariety, true, 0},
    {squareBubblePathOfSizeWithVariety, squareBubblePathOfSizeWithVariety, true, 0},
    {buzzBubblePathOfSizeWithVariety, speechBubblePathOfSizeWithVariety, false, 10},
    {spaceBubblePathOfSizeWithVariety, speechBubblePathOfSizeWithVariety, false, 10},
    {tvBubblePathOfSizeWithVariety, tvBubblePathOfSizeWithVariety, true, 0},
};

}  // namespace

BubblePathGenerator bubbleOutlineGeneratorForType(int32_t type) {
  return isValidBubbleType(type) ? kRecipes[type].outline : nullptr;
}

std::optional<BubbleTextAreaRecipe> bubbleTextAreaRecipeForType(int32_t type, float variety) {
  if (!isValidBubbleType(type)) return std::nullopt;
  const BubbleRecipe& recipe = kRecipes[type];
  // The thought margin falls as variety grows: 0 gives 5, 0.25 gives 2.5, and from 0.5 on it stays
  // 0.
  float margin = type == kBubbleTypeThought ? std::max(5.0f - 10.0f * variety, 0.0f) : recipe.margin;
  return BubbleTextAreaRecipe{recipe.textArea, recipe.textAreaUsesVariety ? variety : 0.0f, margin};
}

Ref<ZVBezierPath> placeBubblePath(const ZVBezierPath* path, const BubbleFrame& frame, float margin, bool rotate) {
  if (!path) return ZVBezierPath::bezierPath();
  double twoMargin = double(2.0f * margin);
  double w = frame.size.width, h = frame.size.height;
  // With width 100 and margin 10 the factor is 100 / 120, about 0.83; margin 0 leaves a non-zero
  // size unscaled.
  double sx = w / (w + twoMargin), sy = h / (h + twoMargin);
  auto scale = ZVAffineTransform::transform();
  scale->scaleXByYBy(sx, sy);
  // The scaled path is a copy, so the in-place transform below does not alter the caller's path.
  auto placed = scale->transformBezierPath(path);
  Rect bounds = placed->isEmpty() ? Rect{} : placed->bounds();
  Point boundsCenter{bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2};
  auto move = ZVAffineTransform::transform();
  // Centring comes before the turn: the rotation is appended about the frame's centre, where the
  // bounds' centre has just been moved.
  move->translateXByYBy(frame.center.x - boundsCenter.x, frame.center.y - boundsCenter.y);
  if (rotate && frame.angle != 0)
    move->appendTransform(ZVAffineTransform::transformToRotateByDegreesAroundPoint(frame.angle, frame.center).get());
  placed->transformUsingAffineTransform(move->transformStruct());
  return placed;
}

Ref<ZVBezierPath> generatedBubbleOutline(int32_t type, float variety, const BubbleFrame& frame, bool rotate) {
  BubblePathGenerator generator = bubbleOutlineGeneratorForType(type);
  if (!generator) return nullptr;
  auto outline = placeBubblePath(generator(frame.size, variety).get(), frame, 0, rotate);
  outline->setMiterLimit(kXGMiterLimit);
  return outline;
}

Ref<ZVBezierPath> generatedBubbleTextArea(int32_t type, float variety, const BubbleFrame& frame) {
  auto recipe = bubbleTextAreaRecipeForType(type, variety);
  if (!recipe) return nullptr;
  return placeBubblePath(recipe->generator(frame.size, recipe->variety).get(), frame, recipe->margin, true);
}

}  // namespace vg
