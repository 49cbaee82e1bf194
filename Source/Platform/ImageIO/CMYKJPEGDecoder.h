// Decodes a CMYK (or YCCK) JPEG into sRGB pixels through its embedded ICC
// profile, or a default CMYK profile when it has none.
#pragma once
#include <QByteArray>
#include <QImage>
#include <optional>

namespace vg {

// A null image when the data cannot be decoded or needs more than the limit.
QImage decodeCMYKJPEG(const QByteArray& data, int allocationLimitMB);

// Decodes a grey or YCbCr JPEG straight through libjpeg-turbo, scaled down by
// 1, 2, 4 or 8 while decoding; an embedded profile other than sRGB is attached
// to the image. A null image when it cannot.
QImage decodeJPEG(const QByteArray& data, int allocationLimitMB, int scaleDenominator);

// The size of a grey or YCbCr JPEG whose header libjpeg reads without error, that
// fits the limit and carries no colour profile but sRGB: pixels that decode
// unchanged, so the file itself can stand for them. None otherwise.
struct PlainJPEGHeader {
  QSize size;
  bool grey = false;
};
std::optional<PlainJPEGHeader> readPlainJPEGHeader(const QByteArray& data, int allocationLimitMB);

}  // namespace vg
