// The pixel source under an image: the abstract representation with its
// class-wide decoded-image cache and encoders. Representations refer to files by
// path; the cache is keyed by that path.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "Platform/Foundation/Runtime.h"
#include "Platform/Foundation/Geometry.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Graphics/PDF/PDFDocument.h"
#include "Platform/ImageIO/ImageSource.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImageDrawingOptions.h"

namespace vg {

inline const QString ZVUTTypeJPEG = QStringLiteral("public.jpeg");
inline const QString ZVUTTypePNG = QStringLiteral("public.png");
inline const QString ZVUTTypeTIFF = QStringLiteral("public.tiff");

inline const QString ZVImageRepCacheImageRefKey = QStringLiteral("image");
inline const QString ZVImageRepCacheImageSourceKey = QStringLiteral("imageSource");

// One entry of the decoded-image cache. Entries are replaced as a whole, never
// changed in place.
struct ZVImageCacheEntry {
  Ref<BitmapImage> image;         // decoded pixels ("image" of a bitmap)
  Ref<ImageSource> imageSource;   // header facts and the encoded bytes ("imageSource")
  Ref<PDFDocument> pdfDocument;   // an open PDF ("image" of a PDF)
  Ref<BitmapImage> reduced;       // a picture over the byte budget: its last reduced decode
  Size reducedSize;               // the drawn size `reduced` was decoded for
  size_t byteCount() const;
};
using ZVImageCacheEntryPtr = std::shared_ptr<const ZVImageCacheEntry>;

class ZVImageRep : public Object {
  VG_OBJECT(ZVImageRep, Object)

 public:
  ZVImageRep() = default;

  // Class queries of the base; each subclass answers through its factory record.
  static bool canInitWithURL(const QString&) { return false; }
  static QStringList supportedExtensions() { return {}; }

  bool isFlipped() const { return m_flipped; }
  void setFlipped(bool flipped) { m_flipped = flipped; }
  // EXIF orientation 1-8 of the stored pixels; 0 when not read yet (draws as 1).
  int64_t orientation() const { return m_orientation; }
  void setOrientation(int64_t orientation) { m_orientation = orientation; }
  // Exchanges the pixel width and height when the orientation moves across 5.
  virtual void updateOrientation(int64_t orientation);

  // Size in pixels as displayed; (0, 0) while unknown.
  virtual Size pixelSize();
  void setPixelSize(Size size);
  virtual Size pointSize() { return {}; }
  virtual bool isVector() const { return false; }
  virtual bool isEmpty() { return false; }
  bool isValid() { Size s = pixelSize(); return s.width != 0 || s.height != 0; }
  virtual bool isJPEG() { return false; }
  virtual bool isPNG() { return false; }
  virtual bool isTIFF() { return false; }
  // The file behind the representation; empty when none.
  virtual QString URL() const { return {}; }

  // The pixels; none when there are none. Shared: callers keep a reference.
  virtual Ref<BitmapImage> CGImage() { return nullptr; }

  // Drawing into the calling thread's current context.
  virtual void drawInRect(const Rect&, const ZVImageDrawingOptions&) {}
  virtual void drawInRectFromRect(const Rect&, const Rect&, const ZVImageDrawingOptions&) {}
  virtual void tileWithRect(const Rect&, const ZVImageDrawingOptions&) {}

  // Encodings; a null array when encoding failed.
  virtual QByteArray representationWithTypeCompressionQuality(const QString& type, double quality);
  QByteArray representationWithType(const QString& type) { return representationWithTypeCompressionQuality(type, 1.0); }
  QByteArray JPEGRepresentation() { return representationWithType(ZVUTTypeJPEG); }
  QByteArray PNGRepresentation() { return representationWithType(ZVUTTypePNG); }
  QByteArray TIFFRepresentation() { return representationWithType(ZVUTTypeTIFF); }
  // One-page PDF data of a vector representation; empty for bitmaps.
  virtual QByteArray PDFRepresentation() { return {}; }

  virtual Ref<ZVImageRep> compressedCopy() const;
  Ref<Object> copy() const override { return copyRep(); }
  virtual Ref<ZVImageRep> copyRep() const { return nullptr; }
  // Drops decoded data; the next use reloads.
  virtual void purge();

  QString description() const override;
  bool supportsCoding() const override { return true; }
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

  // The decoded-image cache: 20 entries and a byte budget for decoded pixels.
  static void cacheImageWithKey(ZVImageCacheEntryPtr entry, const QString& key);
  static void uncacheImageWithKey(const QString& key);
  static ZVImageCacheEntryPtr cachedImageWithKey(const QString& key);
  static void clearImageRepCache();
  static size_t imageRepCacheCount();
  // Bytes of decoded pixels the cache keeps before it drops the least recent ones
  // (their header facts stay). Default: a quarter of physical memory, at most 4 GB.
  static void setImageCacheByteBudget(size_t bytes);
  static size_t imageCacheByteBudget();
  // Before decoding `bytes` of pixels: drops the least recent decoded pixels until they
  // fit the budget beside the rest; false when they exceed the whole budget.
  static bool makeRoomInImageCacheForBytes(size_t bytes);

 protected:
  bool m_flipped = false;
  int64_t m_orientation = 0;

 private:
  mutable std::mutex m_sizeLock;
  Size m_pixelSize;
};

}  // namespace vg
