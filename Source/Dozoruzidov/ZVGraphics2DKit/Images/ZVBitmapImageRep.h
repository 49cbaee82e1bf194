// A representation over a bitmap: resolution, EXIF orientation, oriented drawing
// and tiling, normalised and compressed copies.
#pragma once
#include <optional>

#include "Platform/Graphics/AffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImageRep.h"

namespace vg {

// The transform that shows stored pixels of an EXIF orientation upright; none
// for the identity (0, 1 and unknown values).
std::optional<AffineTransform> ZVTransformForOrientation(int64_t orientation);

class ZVBitmapImageRep : public ZVImageRep {
  VG_OBJECT(ZVBitmapImageRep, ZVImageRep)

 public:
  ZVBitmapImageRep() = default;

  // Resolutions that are not positive and finite are ignored with a warning
  // (they would make the point size infinite or negative).
  static bool isUsableDpi(double dpi);
  double dpiX() const { return m_dpiX; }
  virtual void setDpiX(double dpi);
  double dpiY() const { return m_dpiY; }
  void setDpiY(double dpi);
  std::optional<AffineTransform> transform() const { return ZVTransformForOrientation(m_orientation); }

  void updateOrientation(int64_t orientation) override;
  Size pointSize() override;

  void drawInRect(const Rect& rect, const ZVImageDrawingOptions& options) override;
  void drawInRectFromRect(const Rect& rect, const Rect& fromRect, const ZVImageDrawingOptions& options) override;
  void tileWithRect(const Rect& rect, const ZVImageDrawingOptions& options) override;

  // The receiver for orientation 0 or 1; else a memory bitmap with it applied.
  Ref<ZVImageRep> normalizedImageRep();
  // Re-encoded as JPEG at 0.8 into a memory bitmap.
  Ref<ZVImageRep> compressedCopy() const override;

  QString description() const override;
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

 protected:
  // Draws the pixels upright in the rect of the current context.
  void drawImage(const Rect& rect, BitmapImage* image);
  double m_dpiX = 72;
  double m_dpiY = 72;
};

}  // namespace vg
