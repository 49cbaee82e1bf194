// The picture state of one element that shows a picture: its handle (counted as a
// use), the size at which it is wanted, flips, and the picture to draw: a copy
// scaled to the size needed (at most 4096 pixels a side), filtered through the
// element's look when it asks for one, kept in a small table shared by all helpers.
#pragma once
#include <mutex>

#include "Platform/Foundation/Runtime.h"

namespace vg {

class ComicBase;
class ComicDrawingContext;
class Element;
class GraphicsContext;
class ImageHandle;
class ZVImage;
class ZVImageCorrectionProcessor;
struct ZVImageDrawingOptions;

class ImageHelper : public Object {
  VG_OBJECT(ImageHelper, Object)
 public:
  static void describe(ClassBuilder<ImageHelper>& builder);
  ImageHelper();
  ~ImageHelper() override;
  static Ref<ImageHelper> helperWithElementHandle(Element* element, ImageHandle* handle);

  // The largest side of any scaled picture, and the shared table's capacity.
  static constexpr double MaximumScaledSide = 4096;
  static constexpr uint64_t SharedTableCapacity = 10;

  Element* element() const;
  void setElement(Element* element);
  ImageHandle* imageHandle() const { return m_imageHandle.get(); }
  // Counts a use of the new handle, ends the use of the old one, and asks for rescaling.
  void setImageHandle(ImageHandle* handle);
  // In points; a zero side reads (and is stored) as 1.
  Size imageSize();
  void setImageSize(Size size);
  Size scaledImageSize() const { return m_scaledImageSize; }
  // The picture's natural size, taken from the picture when unknown.
  Size actualSize();
  void setActualSize(Size size) { m_actualSize = size; }
  bool needsRescaling() const { return m_needsRescaling; }
  // YES drops the kept copies: the next draw scales and filters the picture afresh.
  void setNeedsRefiltering(bool needs);
  void setNeedsRescaling(bool needs) { m_needsRescaling = needs; }
  bool flippedVerticalAxis() const { return m_flipVertical; }
  void setFlippedVerticalAxis(bool flip) { m_flipVertical = flip; }
  bool flippedHorizontalAxis() const { return m_flipHorizontal; }
  void setFlippedHorizontalAxis(bool flip) { m_flipHorizontal = flip; }

  // Corrections of older documents, read only.
  struct LegacyCorrections {
    float brightness = 0, saturation = 0, contrast = 0, exposure = 0, sharpness = 0, blur = 0;
  };
  const LegacyCorrections& legacyCorrections() const { return m_legacy; }
  bool hasLegacyCorrections() const { return m_hasLegacyCorrections; }
  // Writes the six older corrections into the settings.
  void applyLegacyCorrectionsTo(ZVImageCorrectionProcessor& settings) const;

  // The element's look.
  bool isFiltered() const;
  ZVImageCorrectionProcessor* filterSettings() const;
  bool hasFilterParameter() const;
  bool canFilter() const { return true; }

  // For a filtered element the filtered picture at filter resolution, else the handle's picture.
  Ref<ZVImage> image();
  QString fileInfo() const;
  QString fileURL() const;
  // The picture scaled to the size needed (from the shared table while still valid).
  Ref<ZVImage> scaledImage();
  Ref<ZVImage> filterImage(const Ref<ZVImage>& picture);
  // The picture to draw for the context: for exports into PDF, full resolution
  // resampled to the output resolution; into a bitmap the picture itself, resampled
  // where it is drawn; the scaled (and filtered) copy for the screen.
  Ref<ZVImage> imageWithContext(GraphicsContext& gc, ComicDrawingContext& context);
  // Draws the picture upright into the rect.
  void drawImageInRectWithContext(GraphicsContext& gc, const Rect& rect, ComicDrawingContext& context,
                                  const ZVImageDrawingOptions& options);
  void drawImageInRectWithContext(GraphicsContext& gc, const Rect& rect, ComicDrawingContext& context);

  // The shared table, entries keyed by the helper's serial number. Removing the
  // entry also drops the helper's output copy.
  Ref<ZVImage> scaledImageFromCache() const;
  void addScaledImageToCache(const Ref<ZVImage>& picture) const;
  bool removeScaledImageFromCache() const;
  // The copy resampled for an output resolution, in the same table under the negated
  // serial: found while it was made from `source` at `size` pixels.
  Ref<ZVImage> outputCopyFromCache(const ZVImage* source, Size size) const;
  void addOutputCopyToCache(const Ref<ZVImage>& copy, const ZVImage* source, Size size) const;
  void purge() { removeScaledImageFromCache(); }
  void recache() { removeScaledImageFromCache(); }
  static uint64_t sharedTableCount();

  // Re-reads the picture after its file changed.
  void updateImageInfo();
  void reconnectImagesFromComic(ComicBase* comic);

  // The scaled size in pixels for the wanted size: filter resolution for filtered
  // elements (dpi 0: none), then at most 4096 a side, rounded half away from zero.
  static Size scaledSizeForImageSize(Size imageSize, bool filtered, double filterDPI);

  QString description() const override;
  bool supportsCoding() const override { return true; }
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

 private:
  Size computeScaledImageSize();
  Ref<ZVImage> scalePicture(const Ref<ZVImage>& source, Size size);
  Ref<ZVImage> handlePicture() const;
  // imageWithContext, and whether the picture is to be drawn box-filtered.
  Ref<ZVImage> pictureForContext(GraphicsContext& gc, ComicDrawingContext& context, bool& boxFiltered);
  // Whether drawing the picture at `target` device pixels leaves a reduction of more
  // than two after any reduced decode: bilinear sampling would skip pixels there.
  static bool reducesBeyondBilinearReach(ZVImage& picture, Size target);
  double comicFilterDPI() const;

  mutable std::recursive_mutex m_lock;
  const uint64_t m_serial;
  WeakRef<Object> m_element;
  Ref<ImageHandle> m_imageHandle;
  Size m_imageSize;
  Size m_scaledImageSize;
  Size m_actualSize;
  bool m_needsRescaling = false;
  bool m_flipVertical = false;
  bool m_flipHorizontal = false;
  bool m_hasLegacyCorrections = false;
  LegacyCorrections m_legacy;
  // What the output copy in the table was made from, under the helper's lock.
  mutable WeakRef<Object> m_outputCopySource;
  mutable Size m_outputCopySize;
};

}  // namespace vg
