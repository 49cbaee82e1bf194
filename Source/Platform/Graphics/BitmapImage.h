// An immutable bitmap in memory, the drawing layer's image: shared pixels in a
// QImage (32-bit premultiplied ARGB, opaque RGB or 8-bit grey), drawn through
// Cairo without a copy. An image decoded unchanged from a JPEG file can carry the
// file's bytes, so that a PDF embeds the original instead of re-encoded pixels.
#pragma once
#include <QByteArray>
#include <QImage>
#include <mutex>

#include "Platform/Foundation/Runtime.h"
#include "Platform/Foundation/Geometry.h"

typedef struct _cairo_surface cairo_surface_t;

namespace vg {

// The colour model of an image's pixels.
enum class ColorModel : int { Monochrome = 0, RGB = 1 };

class BitmapImage : public Object {
  VG_OBJECT(BitmapImage, Object)

 public:
  // None for a null image. Other formats are converted to premultiplied ARGB (with
  // alpha) or opaque RGB; grey stays grey.
  static Ref<BitmapImage> create(QImage image);

  int width() const { return m_image.width(); }
  int height() const { return m_image.height(); }
  Size pixelSize() const { return {double(width()), double(height())}; }
  ColorModel colorModel() const;
  bool hasAlpha() const { return m_image.hasAlphaChannel(); }
  // Rows top row first.
  const QImage& image() const { return m_image; }

  // The part within the rect (pixels, origin at the top left), clamped to the
  // image; none when nothing of it remains.
  Ref<BitmapImage> croppedTo(const Rect& rect) const;

  // The JPEG file these pixels were decoded from unchanged, when known, and a
  // name that stays the same for that file (the PDF writer embeds it once).
  const QByteArray& sourceJPEG() const { return m_sourceJPEG; }
  void setSourceJPEG(const QByteArray& bytes, const QByteArray& uniqueName) {
    m_sourceJPEG = bytes;
    m_sourceName = uniqueName;
  }

  // A Cairo surface over the pixels (grey is expanded once and kept); the caller
  // destroys it. The surface keeps this image alive.
  cairo_surface_t* createCairoSurface() const;

  BitmapImage() = default;
  ~BitmapImage() override;

 private:
  QImage m_image;
  mutable QImage m_expanded;  // grey as RGB32 for Cairo
  mutable std::once_flag m_expandOnce;
  QByteArray m_sourceJPEG;
  QByteArray m_sourceName;
};

}  // namespace vg
