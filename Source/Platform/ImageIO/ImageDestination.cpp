/*
 * Encodes a bitmap to memory or to a file in the format named by a type string. Both entry points
 * look up the format and pass a device to one shared function, which chooses between the project's
 * own encoders, a direct JPEG path and Qt's image writer. Except on the direct path, the pixels
 * first go through a step that settles their format and resolution. A failure comes back as a null
 * array or as false, with a text where the caller asked for one.
 */
#include "Platform/ImageIO/ImageDestination.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>
#include <QSaveFile>

#include <cmath>

#include "Platform/Graphics/BitmapImage.h"
#include "Platform/ImageIO/BMPEncoder.h"
#include "Platform/ImageIO/GIFEncoder.h"
#include "Platform/ImageIO/JPEG2000Codec.h"
#include "Platform/ImageIO/JPEGEncoder.h"

namespace vg {

namespace {

// Qt's JPEG writer's quality when none is set.
constexpr int QtDefaultJPEGQuality = 75;

// Works on an implicitly shared copy, so conversions and the new resolution leave the bitmap's own
// pixels alone. Grey takes precedence over the alpha conversions, and formats that need none pass
// through unchanged.
QImage prepared(const BitmapImage* image, const QByteArray& format, const ImageDestinationProperties& properties) {
  QImage pixels = image->image();
  if (properties.grey && pixels.format() != QImage::Format_Grayscale8) pixels = pixels.convertToFormat(QImage::Format_Grayscale8);
  else if (format == "jpeg" && pixels.format() == QImage::Format_ARGB32_Premultiplied)
    pixels = pixels.convertToFormat(QImage::Format_RGB32);  // JPEG has no alpha
  else if (pixels.format() == QImage::Format_ARGB32_Premultiplied)
    pixels = pixels.convertToFormat(QImage::Format_ARGB32);  // files store straight alpha
  if (properties.dpi && std::isfinite(*properties.dpi) && *properties.dpi > 0) {
    // Dots per inch to dots per metre: 300 / 0.0254 rounds to 11811. A missing, non-finite or
    // non-positive value leaves the image's own resolution in place.
    int dotsPerMeter = int(std::lround(*properties.dpi / 0.0254));
    pixels.setDotsPerMeterX(dotsPerMeter);
    pixels.setDotsPerMeterY(dotsPerMeter);
  }
  return pixels;
}

// Formats Qt has no writer for, encoded whole by our own encoders.
QByteArray encodeOwnFormat(const QImage& pixels, const QByteArray& format, const ImageDestinationProperties& properties) {
  // Whatever is neither GIF nor BMP is encoded as JPEG 2000, so callers must pass only the formats
  // listed in write.
  if (format == "gif") return encodeGIF(pixels);
  if (format == "bmp") return encodeBMP(pixels);
  return encodeJPEG2000(pixels, properties.lossyCompressionQuality, properties.dpi);
}

// Leaves the device open, and on failure it may already hold part of the output; discarding that
// is up to the caller.
bool write(QIODevice* device, const BitmapImage* image, const QByteArray& format,
           const ImageDestinationProperties& properties, QString* errorText) {
  if (format == "gif" || format == "jp2" || format == "bmp") {
    QByteArray encoded = encodeOwnFormat(prepared(image, format, properties), format, properties);
    // An empty array is how the encoders report failure, and a short write counts as failure too.
    bool ok = !encoded.isEmpty() && device->write(encoded) == encoded.size();
    if (!ok && errorText) *errorText = QStringLiteral("the %1 encoder failed").arg(QString::fromLatin1(format));
    return ok;
  }
  // Maps 0.0 to 1.0 onto Qt's 0 to 100, so 0.75 becomes 75 and 1.5 is clamped to 100; -1 marks a
  // quality that was not set.
  const int quality = properties.lossyCompressionQuality
                          ? int(std::lround(std::clamp(*properties.lossyCompressionQuality, 0.0, 1.0) * 100))
                          : -1;
  const QImage& pixels = image->image();
  if (format == "jpeg" && !properties.grey && !pixels.colorSpace().isValid() && pixels.textKeys().isEmpty()) {
    // Colour pixels go to the encoder as they lie, without a converted copy; a
    // profile or text to embed is left to Qt's writer.
    QByteArray encoded = encodeJPEGPixels(pixels, quality < 0 ? QtDefaultJPEGQuality : quality, properties.dpi);
    // An empty result falls through to Qt's writer, which is possible because nothing has reached
    // the device yet. Once writing has begun there is no second attempt, as it would append to a
    // partial file.
    if (!encoded.isEmpty()) {
      bool ok = device->write(encoded) == encoded.size();
      if (!ok && errorText) *errorText = device->errorString();
      return ok;
    }
  }
  QImageWriter writer(device, format);
  // Qt's PNG writer reads a quality as a zlib level (100 = stored): lossless formats
  // keep their writer's own compression.
  if (quality >= 0 && format == "jpeg") writer.setQuality(quality);
  if (properties.quickLossless && format == "png") writer.setQuality(80);  // zlib level 1
  if (format == "tiff") writer.setCompression(1);  // LZW
  bool ok = writer.write(prepared(image, format, properties));
  if (!ok && errorText) *errorText = writer.errorString();
  return ok;
}

}  // namespace

// Matches the type strings exactly, including case. The null array for an unknown type is what
// both callers test to refuse the request.
QByteArray writerFormatForType(const QString& type) {
  if (type == QLatin1String("public.jpeg")) return "jpeg";
  if (type == QLatin1String("public.png")) return "png";
  if (type == QLatin1String("public.tiff")) return "tiff";
  if (type == QLatin1String("com.compuserve.gif")) return "gif";
  if (type == QLatin1String("com.microsoft.bmp")) return "bmp";
  if (type == QLatin1String("public.jpeg-2000")) return "jp2";
  return {};
}

QByteArray encodeImage(const BitmapImage* image, const QString& type, const ImageDestinationProperties& properties) {
  QByteArray format = writerFormatForType(type);
  if (!image || format.isEmpty()) return {};
  QByteArray data;
  data.reserve(524288);
  QBuffer buffer(&data);
  if (!buffer.open(QIODevice::WriteOnly)) return {};
  // Partial output is dropped with `data`, so the caller gets either a complete file or a null
  // array.
  if (!write(&buffer, image, format, properties, nullptr)) return {};
  buffer.close();
  return data;
}

bool writeImageToFile(const BitmapImage* image, const QString& path, const QString& type,
                      const ImageDestinationProperties& properties, QString* errorText) {
  QByteArray format = writerFormatForType(type);
  if (!image || format.isEmpty()) {
    if (errorText) *errorText = QStringLiteral("no image or no writer for the type");
    return false;
  }
  // QSaveFile collects the output in a temporary file and puts it in place only on commit, so an
  // existing file at `path` survives a failed encode.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    if (errorText) *errorText = file.errorString();
    return false;
  }
  if (!write(&file, image, format, properties, errorText)) {
    file.cancelWriting();
    return false;
  }
  // Errors from flushing or renaming only show up here, so success cannot be reported earlier.
  if (!file.commit()) {
    if (errorText) *errorText = file.errorString();
    return false;
  }
  return true;
}

}  // namespace vg
