// Decodes a CMYK (or YCCK) JPEG into sRGB pixels through its embedded ICC
// profile, or a default CMYK profile when it has none.
#pragma once
#include <QByteArray>
#include <QImage>

namespace vg {

// A null image when the data cannot be decoded or needs more than the limit.
QImage decodeCMYKJPEG(const QByteArray& data, int allocationLimitMB);

}  // namespace vg
