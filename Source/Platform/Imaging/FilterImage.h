// An immutable image of the engine: a handle to a lazy recipe node with an extent
// (possibly infinite or empty). Nothing is computed until a FilterContext renders it.
#pragma once
#include <memory>

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Graphics/AffineTransform.h"
#include "Platform/Imaging/PixelBuffer.h"

namespace vg {

struct ImageNode;
class FilterColor;

class FilterImage : public Object {
  VG_OBJECT(FilterImage, Object)

 public:
  FilterImage() = default;
  // The pixels of the buffer (shared, never written again), over the buffer's rect.
  static Ref<FilterImage> imageWithBuffer(std::shared_ptr<const PixelBuffer> buffer);
  // An infinite image of one colour.
  static Ref<FilterImage> imageWithColor(const FilterColor& color);
  static Ref<FilterImage> emptyImage();
  static Ref<FilterImage> imageWithNode(std::shared_ptr<const ImageNode> node);

  // The extent; RectNull for an empty image, a rect with infinite size for an infinite one.
  Rect extent() const;
  bool isInfinite() const;
  bool isEmpty() const;

  // The image mapped by the transform (bilinear; with highQualityDownsample, an
  // axis-aligned reduction averages the covered source area).
  Ref<FilterImage> imageByApplyingTransform(const AffineTransform& t, bool highQualityDownsample = false) const;
  Ref<FilterImage> imageByCroppingToRect(const Rect& rect) const;
  // Infinite: every sample outside the extent repeats the nearest edge pixel.
  Ref<FilterImage> imageByClampingToExtent() const;
  // This image over the background (source over, premultiplied).
  Ref<FilterImage> imageByCompositingOverImage(const Ref<FilterImage>& background) const;

  // The image's metadata, as an image file's properties (kCGImagePropertyOrientation and
  // the like): a copy, empty unless set. Images made from this one (transformed, cropped,
  // clamped, composited over another, or a kernel's output with this as its first image
  // argument) keep the properties.
  DictionaryPtr properties() const;
  // The same pixels with these properties.
  Ref<FilterImage> imageBySettingProperties(const DictionaryPtr& properties) const;

  const std::shared_ptr<const ImageNode>& node() const { return m_node; }
  // How many recipe nodes of each kind the image is made of, for tests and logs:
  // "kernel 2, source 1".
  QString nodeSummary() const;

 private:
  // An image of the node keeping this image's properties.
  Ref<FilterImage> derived(std::shared_ptr<const ImageNode> node) const;

  std::shared_ptr<const ImageNode> m_node;
  std::shared_ptr<const Dictionary> m_properties;  // never written after it is set
};

// The EXIF orientation (1 to 8) in the image's properties; 0 when none is there.
int64_t imageOrientationOf(const FilterImage& image);

// An infinite rect, as the extents of infinite images.
Rect infiniteRect();
bool isInfiniteRect(const Rect& r);

}  // namespace vg
