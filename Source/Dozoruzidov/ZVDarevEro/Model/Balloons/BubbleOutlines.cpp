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
  bool textAreaUsesVariety;
  float margin;  // the thought type's margin depends on the variety
};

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

// Points along the path: every end point and 15 more between on each line and curve.
template <class Visit>
void forEachPointAlong(const ZVBezierPath& path, Visit visit) {
  Point current{};
  for (int64_t i = 0; i < path.elementCount(); ++i) {
    Point p[3];
    switch (path.elementAtIndexAssociatedPoints(i, p)) {
      case ZVMoveToBezierPathElement: current = p[0]; visit(current); break;
      case ZVLineToBezierPathElement:
        for (int k = 1; k <= 16; ++k) {
          double t = k / 16.0;
          visit(Point{current.x + t * (p[0].x - current.x), current.y + t * (p[0].y - current.y)});
        }
        current = p[0];
        break;
      case ZVCurveToBezierPathElement:
        for (int k = 1; k <= 16; ++k) {
          double t = k / 16.0, u = 1 - t;
          visit(Point{u * u * u * current.x + 3 * u * u * t * p[0].x + 3 * u * t * t * p[1].x + t * t * t * p[2].x,
                      u * u * u * current.y + 3 * u * u * t * p[0].y + 3 * u * t * t * p[1].y + t * t * t * p[2].y});
        }
        current = p[2];
        break;
      default: break;
    }
  }
}

// The largest factor, at most 1, by which the oval filling `area`'s bounds can be
// scaled about its centre and still lie inside the outline (which holds that centre).
double ovalShareInside(const ZVBezierPath& area, const ZVBezierPath& outline) {
  if (area.isEmpty() || outline.isEmpty()) return 1;
  Rect b = area.bounds();
  double a = b.size.width / 2, h = b.size.height / 2;
  if (a <= 0 || h <= 0) return 1;
  Point c{b.origin.x + a, b.origin.y + h};
  double share = 1;
  forEachPointAlong(outline, [&](Point q) { share = std::min(share, std::hypot((q.x - c.x) / a, (q.y - c.y) / h)); });
  return std::max(share, 0.0);
}

}  // namespace

BubblePathGenerator bubbleOutlineGeneratorForType(int32_t type) {
  return isValidBubbleType(type) ? kRecipes[type].outline : nullptr;
}

std::optional<BubbleTextAreaRecipe> bubbleTextAreaRecipeForType(int32_t type, float variety) {
  if (!isValidBubbleType(type)) return std::nullopt;
  const BubbleRecipe& recipe = kRecipes[type];
  float margin = type == kBubbleTypeThought ? std::max(5.0f - 10.0f * variety, 0.0f) : recipe.margin;
  return BubbleTextAreaRecipe{recipe.textArea, recipe.textAreaUsesVariety ? variety : 0.0f, margin};
}

Ref<ZVBezierPath> placeBubblePath(const ZVBezierPath* path, const BubbleFrame& frame, float margin, bool rotate) {
  if (!path) return ZVBezierPath::bezierPath();
  double twoMargin = double(2.0f * margin);
  double w = frame.size.width, h = frame.size.height;
  double sx = w / (w + twoMargin), sy = h / (h + twoMargin);
  auto scale = ZVAffineTransform::transform();
  scale->scaleXByYBy(sx, sy);
  auto placed = scale->transformBezierPath(path);
  Rect bounds = placed->isEmpty() ? Rect{} : placed->bounds();
  Point boundsCenter{bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2};
  auto move = ZVAffineTransform::transform();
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
  if (recipe->generator == kRecipes[type].outline)
    return placeBubblePath(recipe->generator(frame.size, recipe->variety).get(), frame, recipe->margin, true);
  // An oval text area is kept inside the outline: puffs and spikes reach in further
  // than the margin alone allows for.
  BubbleFrame upright = frame;
  upright.angle = 0;
  auto area = placeBubblePath(recipe->generator(frame.size, recipe->variety).get(), upright, recipe->margin, false);
  auto outline = placeBubblePath(kRecipes[type].outline(frame.size, variety).get(), upright, 0, false);
  double share = ovalShareInside(*area, *outline);
  auto place = ZVAffineTransform::transform();
  if (share < 1) {
    place->translateXByYBy(frame.center.x, frame.center.y);
    place->scaleXByYBy(share, share);
    place->translateXByYBy(-frame.center.x, -frame.center.y);
  }
  if (frame.angle != 0)
    place->appendTransform(ZVAffineTransform::transformToRotateByDegreesAroundPoint(frame.angle, frame.center).get());
  area->transformUsingAffineTransform(place->transformStruct());
  return area;
}

}  // namespace vg
