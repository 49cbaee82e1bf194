// BMP encoding: 32-bit pixels with straight alpha in a version 5 header (bit
// fields, sRGB), rows bottom-up, the resolution in pixels per metre.
#pragma once
#include <QByteArray>
#include <QImage>

namespace vg {

// None (a null array) when the picture is empty or its pixels exceed what a BMP
// file can address.
QByteArray encodeBMP(const QImage& image);

}  // namespace vg
