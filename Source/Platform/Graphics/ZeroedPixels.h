// Large pixel buffers straight from the system: zeroed by it, and backed by huge
// pages where it offers them, so a fresh page-sized bitmap costs a few faults
// rather than thousands.
#pragma once
#include <QImage>

namespace vg {

// A zeroed image of 32-bit pixels (rows width * 4 bytes apart), or a null image
// when the memory cannot be had.
QImage createZeroedImage(int width, int height, QImage::Format format);

}  // namespace vg
