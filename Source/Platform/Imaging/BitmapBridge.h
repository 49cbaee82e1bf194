// Engine images from and to the drawing layer's bitmaps (rows top first; image space
// has y upwards with the bitmap's bottom row at y = 0).
#pragma once
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Imaging/FilterContext.h"

namespace vg {

// The bitmap's pixels over (0, 0, width, height); the empty image for none.
Ref<FilterImage> filterImageFromBitmap(const BitmapImage* bitmap);
// The image rendered over its extent into premultiplied ARGB, 8 bits a channel or 16 on
// request; none, with the reason, when it cannot be rendered.
Ref<BitmapImage> bitmapFromFilterImage(const Ref<FilterImage>& image, const FilterContext& context,
                                       bool sixteenBit = false, QString* error = nullptr);

}  // namespace vg
