// Additions to engine images: resizing.
#pragma once
#include "Platform/Imaging/FilterImage.h"

namespace vg {

// The image scaled to the size with area-averaging reduction; with keepAspectRatio both
// axes take the smaller factor. Empty images, and factors of exactly 1, answer the image
// itself; an infinite image is first cropped to the size at the origin.
Ref<FilterImage> imageByResizingToSize(const Ref<FilterImage>& image, Size size, bool keepAspectRatio);

}  // namespace vg
