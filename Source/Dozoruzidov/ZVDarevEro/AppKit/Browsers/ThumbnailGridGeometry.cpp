/*
 * Works out grid item sizes and drag picture frames from the numbers passed in, keeping no state
 * and touching no view.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/ThumbnailGridGeometry.h"

#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"

namespace vg {

Size thumbnailItemSize(double boundsWidth, double insetLeft, double insetRight, double scale, Size referenceItemSize) {
  const double usable = boundsWidth - insetLeft - insetRight;
  const double width = usable * scale;
  double ratio = ZVCalcAspectRatio({{0, 0}, referenceItemSize});
  // Keeps the division below finite. With a ratio of 1, a usable width of 250 at scale 0.42 gives
  // an item of 105 by 105.
  if (ratio == 0 || !std::isfinite(ratio)) ratio = 1;
  return {width, std::round(width / ratio)};
}

Rect draggedPictureFrame(Size pictureSize, Point center, double side) {
  const Rect square = ZVMakeRectFromCenterAndSize(center, {side, side});
  return ZVFitRectInRect({{0, 0}, pictureSize}, square, false);
}

}  // namespace vg
