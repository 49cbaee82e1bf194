// Sizes and frames of the browsers' thumbnail grids, as plain functions.
#pragma once
#include "Platform/Foundation/Geometry.h"

namespace vg {

// An item's size: the grid's usable width (bounds width less the left and right section
// insets) times `scale`, and the height that keeps the layout's reference item ratio
// (a ratio of 0 counts as 1), rounded half away from zero.
Size thumbnailItemSize(double boundsWidth, double insetLeft, double insetRight, double scale, Size referenceItemSize);

// The frame of a dragged picture of `pictureSize`, fitted with its ratio into the square
// of side `side` centred on `center`.
Rect draggedPictureFrame(Size pictureSize, Point center, double side = 128);

}  // namespace vg
