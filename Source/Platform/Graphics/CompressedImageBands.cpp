/*
 * Keeps a picture as separately deflated bands of rows and gives Cairo one raster-source pattern
 * per band. create() cuts the picture and compresses the bands in parallel; createPatterns() wraps
 * each band in a pattern whose callbacks inflate it into a fresh image surface when Cairo asks and
 * destroy that surface on release. The bands are shared between this object and the target
 * surface, so patterns still work after this object is gone, as long as the target lives.
 */
#include "Platform/Graphics/CompressedImageBands.h"

#include <cairo.h>
#include <tbb/parallel_for.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace vg {

struct CompressedImageBands::Band {
  int top = 0, height = 0, width = 0;
  bool opaque = true;
  std::vector<unsigned char> deflated;  // rows of 4 bytes a pixel, no padding
};

namespace {

// A pattern's hold on its band. The surface drawn on keeps every hold until it is
// destroyed: the PDF writer copies patterns while it records a page, and cairo 1.16
// never finishes the copies it keeps of raster sources, so no copy may own the band.
struct BandHold {
  std::shared_ptr<const CompressedImageBands::Band> band;
};

// Patterns carry raw BandHold pointers, so each hold is allocated on its own: its address stays
// put when the vector grows.
struct SurfaceHolds {
  std::vector<std::unique_ptr<BandHold>> holds;
};

// Cairo identifies the entry by this object's address, not by its contents.
const cairo_user_data_key_t surfaceHoldsKey{};

// Finds the holds attached to the surface or attaches a new list, which Cairo deletes with the
// surface. If attaching fails, Cairo has not taken the list over, so it is deleted here and null
// is returned.
SurfaceHolds* holdsOf(cairo_surface_t* surface) {
  if (auto* holds = static_cast<SurfaceHolds*>(cairo_surface_get_user_data(surface, &surfaceHoldsKey))) return holds;
  auto* holds = new SurfaceHolds;
  if (cairo_surface_set_user_data(surface, &surfaceHoldsKey, holds, [](void* data) { delete static_cast<SurfaceHolds*>(data); }) !=
      CAIRO_STATUS_SUCCESS) {
    delete holds;
    return nullptr;
  }
  return holds;
}

cairo_surface_t* acquireBand(cairo_pattern_t*, void* data, cairo_surface_t*, const cairo_rectangle_int_t*) {
  const auto& band = *static_cast<BandHold*>(data)->band;
  cairo_surface_t* surface =
      cairo_image_surface_create(band.opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, band.width, band.height);
  // A surface in an error state has no pixels to fill; returning it lets Cairo see the failure.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return surface;
  cairo_surface_flush(surface);
  unsigned char* pixels = cairo_image_surface_get_data(surface);
  const size_t stride = size_t(cairo_image_surface_get_stride(surface)), row = size_t(band.width) * 4;
  // On entry to uncompress this is the room available, on return the number of bytes written;
  // below, 0 stands for failure.
  uLongf length = uLongf(row * size_t(band.height));
  // With no padding in the surface the band inflates straight into it, which spares a second
  // buffer of the band's size.
  if (stride == row) {
    if (uncompress(pixels, &length, band.deflated.data(), uLong(band.deflated.size())) != Z_OK) length = 0;
  } else {
    std::vector<unsigned char> rows(length);
    if (uncompress(rows.data(), &length, band.deflated.data(), uLong(band.deflated.size())) != Z_OK) length = 0;
    for (int y = 0; length && y < band.height; ++y) std::memcpy(pixels + size_t(y) * stride, rows.data() + size_t(y) * row, row);
  }
  if (length == 0) std::memset(pixels, 0, stride * size_t(band.height));  // cannot happen: our own data
  cairo_surface_mark_dirty(surface);
  return surface;
}

void releaseBand(cairo_pattern_t*, void*, cairo_surface_t* surface) { cairo_surface_destroy(surface); }

}  // namespace

CompressedImageBands::~CompressedImageBands() = default;

std::unique_ptr<CompressedImageBands> CompressedImageBands::create(const QImage& pixels, size_t bandBytes) {
  const QImage::Format format = pixels.format();
  // The null test also guarantees a width of at least 1, so the division by `row` below cannot be
  // by zero.
  if (pixels.isNull() || (format != QImage::Format_ARGB32_Premultiplied && format != QImage::Format_RGB32 &&
                          format != QImage::Format_Grayscale8))
    return nullptr;
  std::unique_ptr<CompressedImageBands> result(new CompressedImageBands);
  result->m_width = pixels.width();
  result->m_opaque = format != QImage::Format_ARGB32_Premultiplied;
  const size_t row = size_t(pixels.width()) * 4;
  // With 8 MiB bands and a width of 4000, a row is 16000 bytes and a band 524 rows; a height of
  // 3000 gives five full bands and one of 380. A row longer than `bandBytes` still gets a band of
  // its own.
  const int rows = int(std::clamp<size_t>(bandBytes / row, 1, size_t(pixels.height())));
  for (int top = 0; top < pixels.height(); top += rows) {
    auto band = std::make_shared<Band>();
    band->top = top;
    band->height = std::min(rows, pixels.height() - top);
    band->width = pixels.width();
    band->opaque = result->m_opaque;
    result->m_bands.push_back(std::move(band));
  }
  std::atomic<bool> failed{false};
  // The band list is complete before the workers start, and each worker writes only its own band;
  // the failure flag is the one thing they all may write, hence atomic.
  tbb::parallel_for(size_t(0), result->m_bands.size(), [&](size_t index) {
    Band& band = *result->m_bands[index];
    std::vector<unsigned char> raw(row * size_t(band.height));
    for (int y = 0; y < band.height; ++y) {
      const uchar* line = pixels.constScanLine(band.top + y);
      unsigned char* to = raw.data() + size_t(y) * row;
      if (format == QImage::Format_Grayscale8) {
        for (int x = 0; x < band.width; ++x) {
          // Grey is spread over the three colours with full alpha: 0x80 becomes 0xFF808080, in
          // native byte order as Cairo expects.
          const uint32_t v = line[x];
          const uint32_t pixel = 0xFF000000u | v << 16 | v << 8 | v;
          std::memcpy(to + size_t(x) * 4, &pixel, 4);
        }
      } else {
        std::memcpy(to, line, row);
      }
    }
    uLongf length = compressBound(uLong(raw.size()));
    band.deflated.resize(length);
    // Level 1 favours speed over size. The buffer starts at zlib's worst case and is cut to the
    // real length afterwards.
    if (compress2(band.deflated.data(), &length, raw.data(), uLong(raw.size()), 1) != Z_OK) failed = true;
    band.deflated.resize(length);
    band.deflated.shrink_to_fit();
  });
  if (failed) return nullptr;
  return result;
}

size_t CompressedImageBands::compressedBytes() const {
  size_t bytes = 0;
  for (const auto& band : m_bands) bytes += band->deflated.size();
  return bytes;
}

// An empty result means failure, since a created object has at least one band. On failure the
// patterns already made are destroyed, while their holds stay with the surface.
std::vector<cairo_pattern_t*> CompressedImageBands::createPatterns(const cairo_matrix_t& userToPicture,
                                                                    cairo_surface_t* target) const {
  std::vector<cairo_pattern_t*> patterns;
  SurfaceHolds* holds = holdsOf(target);
  if (!holds) return {};
  for (const auto& band : m_bands) {
    holds->holds.push_back(std::make_unique<BandHold>(BandHold{band}));
    cairo_pattern_t* pattern = cairo_pattern_create_raster_source(
        holds->holds.back().get(), m_opaque ? CAIRO_CONTENT_COLOR : CAIRO_CONTENT_COLOR_ALPHA, band->width, band->height);
    if (cairo_pattern_status(pattern) != CAIRO_STATUS_SUCCESS) {
      for (cairo_pattern_t* made : patterns) cairo_pattern_destroy(made);
      return {};
    }
    cairo_raster_source_pattern_set_acquire(pattern, acquireBand, releaseBand);
    cairo_matrix_t toBand, shift;
    // The shift applies after `userToPicture`: a point on picture row 600 falls on row 76 of a
    // band whose top is 524.
    cairo_matrix_init_translate(&shift, 0, -band->top);
    cairo_matrix_multiply(&toBand, &userToPicture, &shift);
    cairo_pattern_set_matrix(pattern, &toBand);
    patterns.push_back(pattern);
  }
  return patterns;
}

}  // namespace vg
