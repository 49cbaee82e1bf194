// Decodes a CMYK (or YCCK) JPEG into sRGB pixels through its embedded ICC
// profile, or a default CMYK profile when it has none.
#pragma once
#include <QByteArray>
#include <QImage>

namespace vg {

// A null image when the data cannot be decoded or needs more than the limit.
QImage decodeCMYKJPEG(const QByteArray& data, int allocationLimitMB);

// Decodes a grey or YCbCr JPEG straight through libjpeg-turbo, scaled down by
// 1, 2, 4 or 8 while decoding; an embedded profile other than sRGB is attached
// to the image. A null image when it cannot.
QImage decodeJPEG(const QByteArray& data, int allocationLimitMB, int scaleDenominator);

}  // namespace vg
