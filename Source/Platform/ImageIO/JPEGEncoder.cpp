#include "Platform/ImageIO/JPEGEncoder.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <jpeglib.h>

namespace vg {

namespace {

struct JPEGEncoderErrors {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

// Everything the encoder changes after setjmp lives here, on the heap, so that it
// survives the jump.
struct JPEGEncoderState {
  jpeg_compress_struct info{};
  JPEGEncoderErrors errors{};
  unsigned char* output = nullptr;
  unsigned long outputSize = 0;
  QImage convertedRow;
  ~JPEGEncoderState() {
    jpeg_destroy_compress(&info);
    free(output);
  }
};

// Eight pixels a step, two to a 64-bit word, in four independent lanes: the scan
// keeps up with the encoder reading the same row right after.
bool isOpaqueRow(const uchar* row, int width) {
  constexpr quint64 OpaquePair = 0xff000000ff000000ull;
  quint64 lanes[4] = {OpaquePair, OpaquePair, OpaquePair, OpaquePair};
  int x = 0;
  for (; x + 8 <= width; x += 8)
    for (int lane = 0; lane < 4; ++lane) {
      quint64 pair;
      std::memcpy(&pair, row + size_t(x + 2 * lane) * 4, sizeof(pair));
      lanes[lane] &= pair;
    }
  quint64 alphas = lanes[0] & lanes[1] & lanes[2] & lanes[3];
  for (; x < width; ++x) {
    quint32 pixel;
    std::memcpy(&pixel, row + size_t(x) * 4, sizeof(pixel));
    alphas &= quint64(pixel) * 0x0000000100000001ull;  // in both halves
  }
  return (alphas & OpaquePair) == OpaquePair;
}

}  // namespace

QByteArray encodeJPEGPixels(const QImage& pixels, int quality, std::optional<double> dpi) {
  const QImage::Format format = pixels.format();
  if (pixels.isNull() || (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied))
    return {};
  auto state = std::make_unique<JPEGEncoderState>();
  jpeg_compress_struct& info = state->info;
  info.err = jpeg_std_error(&state->errors.base);
  state->errors.base.error_exit = [](j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JPEGEncoderErrors*>(cinfo->err)->jump, 1);
  };
  state->errors.base.output_message = [](j_common_ptr) {};
  if (setjmp(state->errors.jump)) return {};
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &state->output, &state->outputSize);
  info.image_width = JDIMENSION(pixels.width());
  info.image_height = JDIMENSION(pixels.height());
  info.input_components = 4;
  // A 32-bit word 0xAARRGGBB as its bytes lie in memory.
  info.in_color_space = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRX : JCS_EXT_XRGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, std::clamp(quality, 0, 100), TRUE);
  if (dpi && std::isfinite(*dpi) && *dpi > 0) {
    // As a QImage stores it: whole dots per metre, read back in dots per inch.
    const double dotsPerMetre = std::round(*dpi / 0.0254);
    const double dotsPerInch = std::min(65535.0, std::max(1.0, std::round(dotsPerMetre * 0.0254)));
    info.density_unit = 1;
    info.X_density = UINT16(dotsPerInch);
    info.Y_density = UINT16(dotsPerInch);
  }
  jpeg_start_compress(&info, TRUE);
  const int width = pixels.width();
  while (info.next_scanline < info.image_height) {
    const int y = int(info.next_scanline);
    const uchar* row = pixels.constScanLine(y);
    if (format == QImage::Format_ARGB32_Premultiplied && !isOpaqueRow(row, width)) {
      state->convertedRow = QImage(row, width, 1, pixels.bytesPerLine(), format).convertToFormat(QImage::Format_RGB32);
      row = state->convertedRow.constScanLine(0);
    }
    JSAMPROW rows[1] = {const_cast<JSAMPROW>(row)};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  return QByteArray(reinterpret_cast<const char*>(state->output), qsizetype(state->outputSize));
}

}  // namespace vg
