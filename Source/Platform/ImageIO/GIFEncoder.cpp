#include "Platform/ImageIO/GIFEncoder.h"

#include <gif_lib.h>

#include <QHash>

#include <memory>
#include <vector>

namespace vg {

namespace {

constexpr int kOpaqueThreshold = 128;

int writeToArray(GifFileType* gif, const GifByteType* bytes, int count) {
  static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), count);
  return count;
}

struct Indexed {
  std::vector<GifByteType> indexes;
  std::vector<GifColorType> palette;
  int transparentIndex = -1;
};

// An exact palette when the opaque pixels use at most `limit` colours.
bool indexExactly(const QImage& pixels, int limit, Indexed& out) {
  QHash<QRgb, int> slots;
  out.indexes.resize(size_t(pixels.width()) * pixels.height());
  for (int y = 0; y < pixels.height(); ++y) {
    auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
    for (int x = 0; x < pixels.width(); ++x) {
      if (qAlpha(row[x]) < kOpaqueThreshold) continue;
      QRgb colour = row[x] | 0xFF000000u;
      auto it = slots.constFind(colour);
      if (it == slots.constEnd()) {
        if (slots.size() == limit) return false;
        it = slots.insert(colour, int(out.palette.size()));
        out.palette.push_back({GifByteType(qRed(colour)), GifByteType(qGreen(colour)), GifByteType(qBlue(colour))});
      }
      out.indexes[size_t(y) * pixels.width() + x] = GifByteType(*it);
    }
  }
  return true;
}

bool quantize(const QImage& pixels, int colours, Indexed& out) {
  size_t count = size_t(pixels.width()) * pixels.height();
  std::vector<GifByteType> red(count), green(count), blue(count);
  for (int y = 0; y < pixels.height(); ++y) {
    auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
    for (int x = 0; x < pixels.width(); ++x) {
      size_t i = size_t(y) * pixels.width() + x;
      red[i] = GifByteType(qRed(row[x]));
      green[i] = GifByteType(qGreen(row[x]));
      blue[i] = GifByteType(qBlue(row[x]));
    }
  }
  int size = colours;
  out.palette.assign(256, GifColorType{0, 0, 0});
  out.indexes.resize(count);
  if (GifQuantizeBuffer(unsigned(pixels.width()), unsigned(pixels.height()), &size, red.data(), green.data(),
                        blue.data(), out.indexes.data(), out.palette.data()) != GIF_OK)
    return false;
  out.palette.resize(size_t(std::clamp(size, 1, colours)));
  return true;
}

}  // namespace

QByteArray encodeGIF(const QImage& image) {
  if (image.isNull() || image.width() > 65535 || image.height() > 65535) return {};
  QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
  bool transparent = false;
  for (int y = 0; y < pixels.height() && !transparent; ++y) {
    auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
    for (int x = 0; x < pixels.width() && !transparent; ++x) transparent = qAlpha(row[x]) < kOpaqueThreshold;
  }
  int colours = transparent ? 255 : 256;  // one slot kept for the transparent pixels
  Indexed indexed;
  if (!indexExactly(pixels, colours, indexed)) {
    indexed = {};
    if (!quantize(pixels, colours, indexed)) return {};
  }
  if (transparent) {
    indexed.transparentIndex = int(indexed.palette.size());
    indexed.palette.push_back({0, 0, 0});
    for (int y = 0; y < pixels.height(); ++y) {
      auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
      for (int x = 0; x < pixels.width(); ++x)
        if (qAlpha(row[x]) < kOpaqueThreshold) indexed.indexes[size_t(y) * pixels.width() + x] = GifByteType(indexed.transparentIndex);
    }
  }
  // giflib wants a power-of-two colour table of at least two entries.
  size_t tableSize = 2;
  while (tableSize < indexed.palette.size()) tableSize *= 2;
  indexed.palette.resize(tableSize, GifColorType{0, 0, 0});

  QByteArray data;
  int error = 0;
  GifFileType* gif = EGifOpen(&data, writeToArray, &error);
  if (!gif) return {};
  auto close = [](GifFileType* file) { int ignored = 0; EGifCloseFile(file, &ignored); };
  std::unique_ptr<GifFileType, decltype(close)> file(gif, close);
  std::unique_ptr<ColorMapObject, decltype(&GifFreeMapObject)> map(
      GifMakeMapObject(int(tableSize), indexed.palette.data()), GifFreeMapObject);
  if (!map) return {};
  EGifSetGifVersion(gif, transparent);
  if (EGifPutScreenDesc(gif, pixels.width(), pixels.height(), 8, 0, map.get()) != GIF_OK) return {};
  if (transparent) {
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, indexed.transparentIndex};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_OK) return {};
  }
  if (EGifPutImageDesc(gif, 0, 0, pixels.width(), pixels.height(), false, nullptr) != GIF_OK) return {};
  for (int y = 0; y < pixels.height(); ++y)
    if (EGifPutLine(gif, indexed.indexes.data() + size_t(y) * pixels.width(), pixels.width()) != GIF_OK) return {};
  GifFileType* finished = file.release();
  if (EGifCloseFile(finished, &error) != GIF_OK) return {};
  return data;
}

}  // namespace vg
