// Encodes 32-bit pixels as a baseline JPEG straight through libjpeg-turbo, reading
// the rows in place: no copy of the image in another layout first.
#pragma once
#include <QByteArray>
#include <QImage>
#include <optional>

namespace vg {

// Pixels of Format_RGB32 or Format_ARGB32_Premultiplied; a pixel that is not opaque
// is written as Qt's conversion to RGB32 makes it. Quality 0 to 100; the resolution,
// when given, goes into the JFIF header. None (a null array) for other formats or
// on failure.
QByteArray encodeJPEGPixels(const QImage& pixels, int quality, std::optional<double> dpi);

}  // namespace vg
