// The floors' JPEG codec: libjpeg-turbo decoding straight into new 32-bit pixels from
// the same allocator as ours (zeroed, on huge pages), reduced by the largest power of
// two (up to 8) that keeps at least `keptWidth` pixels across; and encoding 32-bit
// pixels with the encoder's defaults, as ours does.
#pragma once
#include <QByteArray>
#include <QImage>

#include <jpeglib.h>

#include <utility>

#include "Platform/Graphics/ZeroedPixels.h"

inline QImage libjpegDecode(const QByteArray& bytes, double keptWidth) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_EXT_BGRX;
  info.scale_num = 1;
  info.scale_denom = 1;
  while (info.scale_denom < 8 && info.image_width / (info.scale_denom * 2.0) >= keptWidth) info.scale_denom *= 2;
  jpeg_start_decompress(&info);
  QImage pixels = vg::createZeroedImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = pixels.scanLine(int(info.output_scanline));
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return pixels;
}

// The JPEG bytes of the pixels at `quality`, which the caller frees with free(), and
// their count.
inline std::pair<unsigned char*, unsigned long> libjpegEncode(const QImage& pixels, int quality) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* data = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &data, &size);
  info.image_width = JDIMENSION(pixels.width());
  info.image_height = JDIMENSION(pixels.height());
  info.input_components = 4;
  info.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(pixels.constScanLine(int(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return {data, size};
}
