// An immutable bitmap in memory, the drawing layer's image: shared pixels in a
// QImage (32-bit premultiplied ARGB, opaque RGB or 8-bit grey), drawn through
// Cairo without a copy. An image decoded unchanged from a JPEG file can carry the
// file's bytes, so that a PDF embeds the original instead of re-encoded pixels; such
// an image may also defer decoding until someone asks for its pixels.
#pragma once
#include <QByteArray>
#include <QImage>
#include <atomic>
#include <functional>
#include <map>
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

  // Decodes the picture scaled down by 1, 2, 4 or 8 (rounding up); a null image when it cannot.
  using Decoder = std::function<QImage(int scaleDenominator)>;
  using JPEGDecoder = Decoder;
  // What a deferred picture's pixels hold once decoded.
  enum class DeferredPixels { Grey, Opaque, Alpha };
  // An image of the given size whose pixels are decoded on first use, once, on whichever
  // thread asks first; drawn much smaller it decodes a reduced copy only. Should
  // decoding fail, the pixels are clear and a warning naming the picture is logged.
  static Ref<BitmapImage> createDeferred(QSize size, DeferredPixels pixels, const QByteArray& name, Decoder decode);
  // The same for an opaque JPEG: drawn into a PDF it embeds the bytes and is never decoded.
  static Ref<BitmapImage> createDeferredJPEG(QSize size, bool grey, const QByteArray& jpeg,
                                             const QByteArray& uniqueName, JPEGDecoder decode);

  int width() const { return m_size.width(); }
  int height() const { return m_size.height(); }
  Size pixelSize() const { return {double(width()), double(height())}; }
  ColorModel colorModel() const;
  bool hasAlpha() const { return isDecoded() ? m_image.hasAlphaChannel() : m_deferred == DeferredPixels::Alpha; }
  // Rows top row first (decoded first if need be).
  const QImage& image() const;
  bool isDecoded() const;
  // Whether decoding found that the data does not hold the pixels its header promised.
  bool isUnreadable() const;
  // Bytes the pixels take once decoded.
  size_t byteCount() const;

  // For drawing at `scale` device pixels per image pixel: a copy decoded smaller
  // (by 2, 4 or 8) that is still at least that large, kept for the next use; none
  // when no such copy can be had.
  Ref<BitmapImage> reducedCopyForScale(double scale) const;
  // Whether reducedCopyForScale can give such copies (a picture decoded on first use).
  bool decodesReduced() const { return bool(m_decode); }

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
  // For a vector target only: a surface of the image's size that carries the source
  // JPEG and no pixels, so that nothing is decoded or copied; none without a JPEG.
  cairo_surface_t* createJPEGPassThroughSurface() const;

  BitmapImage() = default;
  ~BitmapImage() override;

 private:
  void decodeDeferred() const;
  mutable QImage m_image;
  QSize m_size;
  DeferredPixels m_deferred = DeferredPixels::Opaque;
  QByteArray m_name;  // of a deferred image, for messages
  Decoder m_decode;   // set for deferred images
  mutable std::once_flag m_decodeOnce;
  mutable std::atomic<bool> m_decoded{true};
  mutable std::atomic<bool> m_unreadable{false};
  mutable QImage m_expanded;  // grey as RGB32 for Cairo
  mutable std::once_flag m_expandOnce;
  mutable std::mutex m_reducedLock;
  mutable std::map<int, Ref<BitmapImage>> m_reduced;  // by scale denominator
  QByteArray m_sourceJPEG;
  QByteArray m_sourceName;
};

}  // namespace vg
