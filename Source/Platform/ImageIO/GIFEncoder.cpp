/*
 * Writes a picture as a single-frame GIF. The pixels are first reduced to palette indexes: exactly
 * if the colours fit, otherwise with frequent colours kept and the rest quantised. Transparent
 * pixels are left out of both steps and get one extra slot at the end of the palette. The palette
 * is then padded to a size giflib accepts, and giflib sends its output through a callback into the
 * byte array that is returned. One alpha threshold is shared by all steps, so they agree on which
 * pixels count as opaque.
 */
#include "Platform/ImageIO/GIFEncoder.h"

#include <gif_lib.h>

#include <QHash>

#include <algorithm>
#include <memory>
#include <vector>

namespace vg {

namespace {

// Alpha 127 is written as transparent and 128 as fully opaque; GIF has nothing in between.
constexpr int kOpaqueThreshold = 128;

// giflib's output callback: UserData is the array given to EGifOpen. Returning fewer bytes than
// `count` would be taken as a write error.
int writeToArray(GifFileType* gif, const GifByteType* bytes, int count) {
  static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), count);
  return count;
}

// One index per pixel, row after row without padding, into `palette`. transparentIndex stays -1
// when every pixel is opaque.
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
      // Alpha is forced to full so that the same colour at alpha 200 and 255 shares one slot.
      QRgb colour = row[x] | 0xFF000000u;
      auto it = slots.constFind(colour);
      if (it == slots.constEnd()) {
        // Reached only for a colour not seen before, so exactly `limit` colours still succeed. On
        // failure `out` is left half filled and the caller has to reset it.
        if (slots.size() == limit) return false;
        it = slots.insert(colour, int(out.palette.size()));
        out.palette.push_back({GifByteType(qRed(colour)), GifByteType(qGreen(colour)), GifByteType(qBlue(colour))});
      }
      out.indexes[size_t(y) * pixels.width() + x] = GifByteType(*it);
    }
  }
  return true;
}

// Flat colours (paper, panel fills, lettering) keep a palette slot of their own: at most
// this many, each covering at least 1/FlatColourShare of the opaque pixels.
constexpr int kMaximumFlatColours = 32;
// With 1,000,000 opaque pixels a colour needs at least 5,000 of them to count as flat.
constexpr size_t kFlatColourShare = 200;

std::vector<QRgb> flatColours(const QImage& pixels) {
  QHash<QRgb, size_t> counts;
  size_t opaque = 0;
  for (int y = 0; y < pixels.height(); ++y) {
    auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
    for (int x = 0; x < pixels.width(); ++x)
      if (qAlpha(row[x]) >= kOpaqueThreshold) {
        ++counts[row[x] | 0xFF000000u];
        ++opaque;
      }
  }
  std::vector<std::pair<size_t, QRgb>> frequent;
  // At least 1, for pictures with fewer than 200 opaque pixels, where the division gives 0.
  const size_t least = std::max<size_t>(1, opaque / kFlatColourShare);
  for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
    if (it.value() >= least) frequent.emplace_back(it.value(), it.key());
  // Most frequent first, so the cap drops the rarest. Ties are settled by colour value because
  // QHash has no fixed iteration order, and the same picture should give the same palette.
  std::sort(frequent.begin(), frequent.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  std::vector<QRgb> flat;
  for (size_t i = 0; i < frequent.size() && i < size_t(kMaximumFlatColours); ++i) flat.push_back(frequent[i].second);
  return flat;
}

// The flat colours exactly, the other opaque pixels quantised into the slots left.
bool quantize(const QImage& pixels, int colours, Indexed& out) {
  const size_t count = size_t(pixels.width()) * pixels.height();
  const std::vector<QRgb> flat = flatColours(pixels);
  QHash<QRgb, int> flatSlot;
  // Slots are numbered in the order of `flat`, and the palette below is filled in that same order;
  // the two must stay in step.
  for (QRgb colour : flat) flatSlot.insert(colour, int(flatSlot.size()));
  std::vector<GifByteType> red, green, blue;
  std::vector<size_t> where;  // the pixel of each quantised sample
  out.indexes.assign(count, 0);
  for (int y = 0; y < pixels.height(); ++y) {
    auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
    for (int x = 0; x < pixels.width(); ++x) {
      const size_t i = size_t(y) * pixels.width() + x;
      // Transparent pixels keep index 0 for now; encodeGIF overwrites them once the transparent
      // slot is known.
      if (qAlpha(row[x]) < kOpaqueThreshold) continue;
      auto slot = flatSlot.constFind(row[x] | 0xFF000000u);
      if (slot != flatSlot.constEnd()) {
        out.indexes[i] = GifByteType(*slot);
        continue;
      }
      red.push_back(GifByteType(qRed(row[x])));
      green.push_back(GifByteType(qGreen(row[x])));
      blue.push_back(GifByteType(qBlue(row[x])));
      where.push_back(i);
    }
  }
  out.palette.clear();
  for (QRgb colour : flat)
    out.palette.push_back({GifByteType(qRed(colour)), GifByteType(qGreen(colour)), GifByteType(qBlue(colour))});
  if (where.empty()) return true;
  // Never below 255 - 32 = 223, so the quantiser always has slots to fill.
  const int left = colours - int(flat.size());
  int size = left;
  std::vector<GifColorType> quantised(256, GifColorType{0, 0, 0});
  std::vector<GifByteType> indexes(where.size());
  // The remaining pixels are passed as one row, since their positions no longer matter; `where`
  // leads each result back to its pixel. `size` goes in as the slots available and comes back as
  // the slots used.
  if (GifQuantizeBuffer(unsigned(where.size()), 1, &size, red.data(), green.data(), blue.data(), indexes.data(),
                        quantised.data()) != GIF_OK)
    return false;
  size = std::clamp(size, 1, left);
  out.palette.insert(out.palette.end(), quantised.begin(), quantised.begin() + size);
  const int base = int(flat.size());
  // Quantised slots follow the flat ones. The highest possible index is colours - 1, so the slot
  // kept for transparency is never hit.
  for (size_t k = 0; k < where.size(); ++k) out.indexes[where[k]] = GifByteType(base + std::min<int>(indexes[k], size - 1));
  return true;
}

}  // namespace

QByteArray encodeGIF(const QImage& image) {
  // GIF stores width and height in 16 bits.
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
    // The slot after the last colour: 255 at most, as the palette was held to 255 colours. A fully
    // transparent picture has an empty palette and gets slot 0.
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
  // Five colours get a table of 8 whose last three entries are black and unused; a full palette
  // stays at 256.
  indexed.palette.resize(tableSize, GifColorType{0, 0, 0});

  QByteArray data;
  int error = 0;
  GifFileType* gif = EGifOpen(&data, writeToArray, &error);
  if (!gif) return {};
  auto close = [](GifFileType* file) { int ignored = 0; EGifCloseFile(file, &ignored); };
  // Closes the file on every early return. `data` is declared before it and so outlives it, which
  // matters because closing can still write to the array.
  std::unique_ptr<GifFileType, decltype(close)> file(gif, close);
  std::unique_ptr<ColorMapObject, decltype(&GifFreeMapObject)> map(
      GifMakeMapObject(int(tableSize), indexed.palette.data()), GifFreeMapObject);
  if (!map) return {};
  // Transparency needs the GIF89a version. It has to be chosen before the screen descriptor, which
  // is when the header goes out.
  EGifSetGifVersion(gif, transparent);
  if (EGifPutScreenDesc(gif, pixels.width(), pixels.height(), 8, 0, map.get()) != GIF_OK) return {};
  if (transparent) {
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, indexed.transparentIndex};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    // A graphics control extension applies to the image after it, so it must precede the image
    // descriptor.
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_OK) return {};
  }
  if (EGifPutImageDesc(gif, 0, 0, pixels.width(), pixels.height(), false, nullptr) != GIF_OK) return {};
  for (int y = 0; y < pixels.height(); ++y)
    if (EGifPutLine(gif, indexed.indexes.data() + size_t(y) * pixels.width(), pixels.width()) != GIF_OK) return {};
  // Closing writes the trailer, so it must happen before `data` is returned, and its result is
  // checked. Ownership is released first because EGifCloseFile frees the file, which must not be
  // closed twice.
  GifFileType* finished = file.release();
  if (EGifCloseFile(finished, &error) != GIF_OK) return {};
  return data;
}

}  // namespace vg
