/*
 * Builds a complete BMP file in one byte array. The size is worked out first, so a picture the
 * format cannot hold is refused before any pixels are converted. The two headers then go out field
 * by field, followed by the pixel rows from the last to the first. Every write appends at the end,
 * so the order of the calls is the file layout.
 */
#include "Platform/ImageIO/BMPEncoder.h"

#include <algorithm>
#include <cstdint>

namespace vg {

namespace {

constexpr uint32_t BMPFileHeaderSize = 14;
constexpr uint32_t BMPV5HeaderSize = 124;

// Appends the low `bytes` bytes of the value, lowest first: 138 over four bytes becomes 8A 00 00
// 00.
void appendBMPLittleEndian(QByteArray& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.append(char((value >> (8 * i)) & 0xFF));
}

}  // namespace

QByteArray encodeBMP(const QImage& image) {
  if (image.isNull() || image.width() <= 0 || image.height() <= 0) return {};
  // Widened before multiplying: 40000 x 40000 pixels need 6,400,000,000 bytes, which has to be
  // compared with the 32-bit size field rather than wrap around.
  const uint64_t pixelBytes = uint64_t(image.width()) * uint64_t(image.height()) * 4;
  const uint64_t fileSize = pixelBytes + BMPFileHeaderSize + BMPV5HeaderSize;
  if (fileSize > UINT32_MAX || image.width() > INT32_MAX || image.height() > INT32_MAX) return {};
  const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
  if (pixels.isNull()) return {};

  QByteArray out;
  out.reserve(qsizetype(fileSize));
  out.append("BM", 2);
  appendBMPLittleEndian(out, uint32_t(fileSize), 4);
  appendBMPLittleEndian(out, 0, 4);  // reserved
  // The pixels start at byte 14 + 124 = 138, so the header fields below must add up to exactly 124
  // bytes.
  appendBMPLittleEndian(out, BMPFileHeaderSize + BMPV5HeaderSize, 4);

  appendBMPLittleEndian(out, BMPV5HeaderSize, 4);
  appendBMPLittleEndian(out, uint32_t(pixels.width()), 4);
  appendBMPLittleEndian(out, uint32_t(pixels.height()), 4);  // positive: bottom-up rows
  appendBMPLittleEndian(out, 1, 2);                          // planes
  appendBMPLittleEndian(out, 32, 2);                         // bits per pixel
  appendBMPLittleEndian(out, 3, 4);                          // bit fields
  appendBMPLittleEndian(out, uint32_t(pixelBytes), 4);
  appendBMPLittleEndian(out, uint32_t(std::max(0, pixels.dotsPerMeterX())), 4);
  appendBMPLittleEndian(out, uint32_t(std::max(0, pixels.dotsPerMeterY())), 4);
  appendBMPLittleEndian(out, 0, 4);  // colours used
  appendBMPLittleEndian(out, 0, 4);  // important colours
  appendBMPLittleEndian(out, 0x00FF0000, 4);  // red mask
  appendBMPLittleEndian(out, 0x0000FF00, 4);  // green mask
  appendBMPLittleEndian(out, 0x000000FF, 4);  // blue mask
  appendBMPLittleEndian(out, 0xFF000000, 4);  // alpha mask
  appendBMPLittleEndian(out, 0x73524742, 4);  // colour space "sRGB"
  out.append(QByteArray(36 + 12, '\0'));      // end points and gamma, unused for sRGB
  appendBMPLittleEndian(out, 4, 4);           // intent: pictures
  appendBMPLittleEndian(out, 0, 4);           // profile offset
  appendBMPLittleEndian(out, 0, 4);           // profile size
  appendBMPLittleEndian(out, 0, 4);           // reserved

  // Rows must be a multiple of four bytes long, which 32-bit pixels always are, so no padding
  // follows a row.
  for (int y = pixels.height() - 1; y >= 0; --y) {
    const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
    for (int x = 0; x < pixels.width(); ++x) {
      const QRgb p = row[x];
      const char bgra[4] = {char(qBlue(p)), char(qGreen(p)), char(qRed(p)), char(qAlpha(p))};
      out.append(bgra, 4);
    }
  }
  return out;
}

}  // namespace vg
