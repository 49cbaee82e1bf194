// GIF encoding through giflib: one frame, a palette of at most 256 colours
// (exact when the picture has that few, else median-cut), and pixels less than
// half opaque written transparent. GIF has no resolution field.
#pragma once
#include <QByteArray>
#include <QImage>

namespace vg {

// None (a null array) when the picture is empty, over 65535 a side, or giflib fails.
QByteArray encodeGIF(const QImage& image);

}  // namespace vg
