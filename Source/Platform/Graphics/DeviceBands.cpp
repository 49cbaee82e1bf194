#include "Platform/Graphics/DeviceBands.h"

#include <cairo.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vg {

namespace {

// Rows a band holds at least: fewer would cost more in set-up than they save.
constexpr int MinRowsInBand = 64;
// More bands than workers: the calling thread and the first workers awake take more of
// them while the others wake.
constexpr int MaxBands = 16;

// Operators that change no pixel outside what is painted: the clip beyond the paint's
// extent, which no band covers, stays as it was.
bool isBounded(cairo_operator_t op) {
  switch (op) {
    case CAIRO_OPERATOR_CLEAR:
    case CAIRO_OPERATOR_SOURCE:
    case CAIRO_OPERATOR_IN:
    case CAIRO_OPERATOR_OUT:
    case CAIRO_OPERATOR_DEST_IN:
    case CAIRO_OPERATOR_DEST_ATOP: return false;
    default: return true;
  }
}

}  // namespace

void deviceClipExtents(cairo_t* cr, double extents[4]) {
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_clip_extents(cr, &extents[0], &extents[1], &extents[2], &extents[3]);
  cairo_restore(cr);
}

bool clipTakesInBox(cairo_t* cr, const double clip[4], int width, int height) {
  double extents[4];
  deviceClipExtents(cr, extents);
  return extents[0] <= std::floor(std::max(clip[0], 0.0)) && extents[1] <= std::floor(std::max(clip[1], 0.0)) &&
         extents[2] >= std::ceil(std::min(clip[2], double(width))) &&
         extents[3] >= std::ceil(std::min(clip[3], double(height)));
}

bool paintInDeviceBands(cairo_t* cr, cairo_operator_t op, const DeviceClipBox& clip, const DeviceClipBox& extent,
                        const std::function<void(cairo_t*)>& paint) {
  if (!isBounded(op)) return false;
  cairo_surface_t* target = cairo_get_target(cr);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE || cairo_get_group_target(cr) != target) return false;
  const cairo_format_t format = cairo_image_surface_get_format(target);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
  double offsetX = 0, offsetY = 0;
  cairo_surface_get_device_offset(target, &offsetX, &offsetY);
  if (offsetX != 0 || offsetY != 0) return false;
  const int width = cairo_image_surface_get_width(target), height = cairo_image_surface_get_height(target);
  const double left = std::max({extent[0], clip[0], 0.0}), right = std::min({extent[2], clip[2], double(width)});
  const double top = std::floor(std::max({extent[1], clip[1], 0.0}));
  const double bottom = std::ceil(std::min({extent[3], clip[3], double(height)}));
  if (!(right > left && bottom > top) || !((right - left) * (bottom - top) >= MinPixelsToPaintInBands)) return false;
  if (!clipTakesInBox(cr, clip, width, height)) return false;
  cairo_surface_flush(target);
  unsigned char* data = cairo_image_surface_get_data(target);
  const int stride = cairo_image_surface_get_stride(target);
  // The clip box, bounded to a pixel beyond the target so that it stays finite.
  const double x0 = std::max(clip[0], -1.0), x1 = std::min(clip[2], width + 1.0);
  const int first = int(top), rows = int(bottom - top);
  const int bands = std::clamp(rows / MinRowsInBand, 1, MaxBands);
  tbb::parallel_for(0, bands, [&](int index) {
    const int from = first + int(int64_t(rows) * index / bands), to = first + int(int64_t(rows) * (index + 1) / bands);
    cairo_surface_t* band =
        cairo_image_surface_create_for_data(data + size_t(from) * size_t(stride), format, width, to - from, stride);
    // The band's rows keep their places in the target's device space.
    cairo_surface_set_device_offset(band, 0, -from);
    cairo_t* c = cairo_create(band);
    const double y0 = std::max(clip[1], double(from)), y1 = std::min(clip[3], double(to));
    cairo_rectangle(c, x0, y0, x1 - x0, y1 - y0);
    cairo_clip(c);
    cairo_set_operator(c, op);
    paint(c);
    cairo_destroy(c);
    cairo_surface_destroy(band);
  });
  cairo_surface_mark_dirty_rectangle(target, 0, int(top), width, int(bottom - top));
  return true;
}

}  // namespace vg
