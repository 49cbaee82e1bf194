// Encoding one image as JPEG, PNG, TIFF, BMP, GIF or JPEG 2000, into memory or into
// a file. The resolution is stored by every format but GIF, which has no field for it.
#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

namespace vg {

class BitmapImage;

struct ImageDestinationProperties {
  std::optional<double> lossyCompressionQuality;  // 0 to 1
  std::optional<double> dpi;                      // both axes
  bool grey = false;                              // write a grey colour model
  bool quickLossless = false;                     // PNG: the quickest deflate level, for files written often
};

// The Qt writer format of a type name ("public.jpeg" -> "jpeg"); empty when none.
QByteArray writerFormatForType(const QString& type);

// None (a null array) when the type has no writer or encoding failed.
QByteArray encodeImage(const BitmapImage* image, const QString& type, const ImageDestinationProperties& properties);

// Writes the encoding to the path through a file staged beside it, which replaces
// the path only once complete; a failed write leaves the path as it was.
bool writeImageToFile(const BitmapImage* image, const QString& path, const QString& type,
                      const ImageDestinationProperties& properties, QString* errorText = nullptr);

}  // namespace vg
