// An image file or data opened for reading: its type and header facts (pixel
// size, EXIF orientation, resolution) without decoding, and the first image
// decoded on demand, optionally scaled down while decoding. Embedded colour
// profiles are converted to sRGB.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/ImageIO/ImageHeaderFacts.h"

namespace vg {

class BitmapImage;
class Error;

// Why a picture was not opened: ImageSourceErrorTooLarge names its pixel size and the limit.
inline const QString ImageSourceErrorDomain = QStringLiteral("VGImageSourceErrorDomain");
enum ImageSourceErrorCode : int64_t { ImageSourceErrorUnreadable = 1, ImageSourceErrorTooLarge = 2 };

class ImageSource : public Object {
  VG_OBJECT(ImageSource, Object)

 public:
  // Opens the file and reads its header; none when it is not an image a reader
  // recognises or it declares more pixels than the allocation limit allows.
  static Ref<ImageSource> createWithURL(const QString& path);
  static Ref<ImageSource> createWithData(const QByteArray& data);
  // The same, saying why not in `error` (ImageSourceErrorDomain).
  static Ref<ImageSource> createWithURL(const QString& path, Ref<Error>* error);
  static Ref<ImageSource> createWithData(const QByteArray& data, Ref<Error>* error);

  // The type name ("public.jpeg", "public.png", "public.tiff", ...).
  const QString& type() const { return m_type; }
  // Stored pixels (before orientation).
  Size pixelSize() const { return m_pixelSize; }
  const ImageHeaderFacts& facts() const { return m_facts; }

  // Decodes the first image. With a positive `maxPixelSize`, the decoder may
  // scale down (JPEG DCT scaling) to about that size, keeping the aspect ratio.
  // Without one, a plain JPEG file and a large picture whose reader decodes reduced
  // come back undecoded: their pixels are decoded when first wanted, and only reduced
  // when drawn much smaller. None when the data cannot be decoded.
  Ref<BitmapImage> createImage(Size maxPixelSize = {}) const;

  // Decoded pixels above this many bytes are refused (decompression bombs).
  static void setAllocationLimitMB(int megabytes);
  static int allocationLimitMB();
  // The type names readers exist for, and each one's file name extensions.
  static QStringList readableTypes();
  static QStringList extensionsForType(const QString& type);
  static QString typeForFormat(const QByteArray& qtFormat);

  ImageSource() = default;

 private:
  bool open();
  Ref<Error> openingError() const;
  QString m_path;
  QByteArray m_data;  // set for sources made from data
  QByteArray m_format;
  QString m_type;
  Size m_pixelSize;
  ImageHeaderFacts m_facts;
  Size m_refusedSize;  // the declared size of a picture over the limit
};

}  // namespace vg
