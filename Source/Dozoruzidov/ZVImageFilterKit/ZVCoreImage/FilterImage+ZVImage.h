// Engine images to and from ZVImage.
#pragma once
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Imaging/FilterImage.h"

namespace vg {

// The image rendered over its extent into a ZVImage, computed in the named colour space
// (none means generic RGB); none when it cannot be rendered (empty, infinite, too large).
Ref<ZVImage> ZVImageUsingColorSpaceWithName(const Ref<FilterImage>& image, const QString& colorSpaceName = {},
                                            bool sixteenBit = false);
inline Ref<ZVImage> ZVImageOfFilterImage(const Ref<FilterImage>& image) { return ZVImageUsingColorSpaceWithName(image); }
// The ZVImage's bitmap (its stored pixels) as an engine image, its orientation (1 to 8)
// under kCGImagePropertyOrientation in the properties; the empty image when it has none.
Ref<FilterImage> filterImageWithZVImage(const ZVImage* image);

}  // namespace vg
