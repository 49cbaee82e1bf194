/*
 * Works out which pixels of an input a node must read to fill a destination rect. Crops and clamps
 * answer from the node's rect, transforms map the destination back through the inverse matrix, and
 * general kernels may ask their callback. No pixels are touched and no state is kept.
 */
#include "Platform/Imaging/ImageNode.h"

#include <algorithm>
#include <cmath>

#include "Platform/Graphics/AffineTransform.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

namespace {
// Both ends are clamped as inclusive pixels, so a destination wholly outside still reads the
// nearest edge: columns 20 to 24 against 0 to 9 give column 9, width 1. `within` must not be
// empty, since std::clamp needs low <= high.
PixelRect clampedRange(const PixelRect& dest, const PixelRect& within) {
  auto clampTo = [](int v, int lo, int hi) { return std::clamp(v, lo, hi); };
  const int x0 = clampTo(dest.x, within.x, within.maxX() - 1), x1 = clampTo(dest.maxX() - 1, within.x, within.maxX() - 1);
  const int y0 = clampTo(dest.y, within.y, within.maxY() - 1), y1 = clampTo(dest.maxY() - 1, within.y, within.maxY() - 1);
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// The source area a destination rect reads (transform nodes are never singular).
Rect inverseBounds(const PixelRect& dest, const AffineTransform& t) {
  return RectApplyAffineTransform(dest.toRect(), AffineTransformInvert(t));
}
}  // namespace

bool isAreaReduction(const ImageNode& node) {
  // One axis may stay at 1 if the other shrinks: 0.5 by 1 qualifies, 1 by 1 does not.
  const AffineTransform& t = node.transform;
  return node.highQualityDownsample && t.b == 0 && t.c == 0 && t.a > 0 && t.d > 0 && t.a <= 1 && t.d <= 1 &&
         (t.a < 1 || t.d < 1);
}

PixelRect inputRegionOfInterest(const ImageNode& node, size_t index, const PixelRect& destination) {
  // Must come first: clampedRange can turn an empty rect into a one-pixel read.
  if (destination.isEmpty()) return {};
  switch (node.kind) {
    case ImageNode::Kind::Empty:
    case ImageNode::Kind::Source:
    case ImageNode::Kind::Constant:
      return {};
    case ImageNode::Kind::Crop:
      return intersect(destination, node.rect);
    case ImageNode::Kind::Clamp:
      return clampedRange(destination, node.rect);
    case ImageNode::Kind::Composite:
      return destination;
    case ImageNode::Kind::Transform: {
      const PixelRect r = pixelRectEnclosing(inverseBounds(destination, node.transform));
      // Other transforms read one pixel more on each side, so a 5 by 5 area becomes 7 by 7.
      return isAreaReduction(node) ? r : PixelRect{r.x - 1, r.y - 1, r.width + 2, r.height + 2};
    }
    case ImageNode::Kind::Kernel:
      if (node.kernel.kind != KernelKind::General || !node.roi) return destination;
      return pixelRectEnclosing(node.roi(int(index), destination.toRect()));
  }
  return {};
}

const char* nodeKindName(ImageNode::Kind kind) {
  switch (kind) {
    case ImageNode::Kind::Empty: return "empty";
    case ImageNode::Kind::Source: return "source";
    case ImageNode::Kind::Constant: return "constant";
    case ImageNode::Kind::Kernel: return "kernel";
    case ImageNode::Kind::Transform: return "transform";
    case ImageNode::Kind::Crop: return "crop";
    case ImageNode::Kind::Clamp: return "clamp";
    case ImageNode::Kind::Composite: return "composite";
  }
  return "?";
}

}  // namespace vg
