#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Graphics/ClipPieces.h"
#include "Platform/Graphics/CompressedImageBands.h"
#include "Platform/Graphics/DeviceBands.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/ImageResampling.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

namespace {

cairo_filter_t cairoFilter(InterpolationQuality quality) {
  switch (quality) {
    case InterpolationQuality::None: return CAIRO_FILTER_NEAREST;
    case InterpolationQuality::High: return CAIRO_FILTER_GOOD;
    default: return CAIRO_FILTER_BILINEAR;
  }
}

bool isDrawableRect(const Rect& r) {
  return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
         std::isfinite(r.size.height) && r.size.width != 0 && r.size.height != 0;
}

// Below this many device pixels a picture is left to Cairo on the calling thread.
constexpr double MinPixelsToResampleInBands = 512.0 * 512.0;

// A picture drawn large into a bitmap, already resampled to the device pixels that
// the rect and the clip share, at (x, y) on the device.
struct DeviceTile {
  std::unique_ptr<uint8_t[]> pixels;
  cairo_surface_t* surface = nullptr;
  int x = 0, y = 0;
  ~DeviceTile() {
    if (surface) cairo_surface_destroy(surface);
  }
};

// The map from device pixels, counted from (x, y), to the pattern's pixels.
bool deviceToPatternMap(cairo_t* cr, const cairo_matrix_t& userToPattern, double x, double y, ResampleMap& map) {
  cairo_matrix_t deviceToPattern, deviceToUser;
  cairo_get_matrix(cr, &deviceToUser);
  if (cairo_matrix_invert(&deviceToUser) != CAIRO_STATUS_SUCCESS) return false;
  cairo_matrix_multiply(&deviceToPattern, &deviceToUser, &userToPattern);
  map = {deviceToPattern.xx, deviceToPattern.yx, deviceToPattern.xy, deviceToPattern.yy,
         deviceToPattern.x0 + deviceToPattern.xx * x + deviceToPattern.xy * y,
         deviceToPattern.y0 + deviceToPattern.yx * x + deviceToPattern.yy * y};
  return true;
}

ResamplePixels imageSurfacePixels(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  return {cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
          cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface),
          cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24};
}

// A picture drawn pixel for pixel but for rounding (a zoom held in single precision):
// `devicePixels` becomes the exact device -> pattern map, a move by whole pixels, and
// `box` the device pixels the picture covers. That samples the same pixels, and Cairo
// copies them instead of sampling each one through a clip with a fractional edge. False
// when the picture is not drawn pixel for pixel.
bool snapToWholeDevicePixels(cairo_t* cr, const cairo_matrix_t& userToPattern, const Rect& rect, int width,
                             int height, cairo_matrix_t& devicePixels, double box[4]) {
  cairo_matrix_t ctm, deviceToUser, d;
  cairo_get_matrix(cr, &ctm);
  deviceToUser = ctm;
  if (cairo_matrix_invert(&deviceToUser) != CAIRO_STATUS_SUCCESS) return false;
  cairo_matrix_multiply(&d, &deviceToUser, &userToPattern);  // device -> pattern
  // Every sample stays well inside the pixel it took: centres lie half a pixel from edges.
  const double reach = std::max(width, height) + 1.0;
  auto near = [](double v, double to) { return std::isfinite(v) && std::abs(v - to) < 1e-3; };
  double x0 = rect.minX(), y0 = rect.minY(), x1 = rect.maxX(), y1 = rect.maxY();
  cairo_matrix_transform_point(&ctm, &x0, &y0);
  cairo_matrix_transform_point(&ctm, &x1, &y1);
  if (d.xy != 0 || d.yx != 0 || !near(std::abs(d.xx) * reach, reach) || !near(std::abs(d.yy) * reach, reach) ||
      !near(d.x0, std::round(d.x0)) || !near(d.y0, std::round(d.y0)))
    return false;
  for (double v : {x0, y0, x1, y1})
    if (!near(v, std::round(v))) return false;
  cairo_matrix_init(&devicePixels, d.xx > 0 ? 1 : -1, 0, 0, d.yy > 0 ? 1 : -1, std::round(d.x0), std::round(d.y0));
  box[0] = std::round(std::min(x0, x1)), box[1] = std::round(std::min(y0, y1));
  box[2] = std::round(std::max(x0, x1)), box[3] = std::round(std::max(y0, y1));
  return true;
}

// The picture's pixels (`surface`) sampled with `filter` and `extend` through
// `deviceToPattern` (device -> picture, with no turn) within the device box `box`,
// painted with `alpha` through the clip box `clip` in bands: each band samples its rows
// as the whole paint would (a filter's samples may round a level apart, as Cairo's do
// under another clip), through a surface of its own.
bool paintPictureInDeviceBands(cairo_t* cr, const double clip[4], double alpha, cairo_surface_t* surface,
                               const cairo_matrix_t& deviceToPattern, const double box[4], cairo_filter_t filter,
                               cairo_extend_t extend) {
  unsigned char* data = cairo_image_surface_get_data(surface);
  if (!data || deviceToPattern.xy != 0 || deviceToPattern.yx != 0) return false;
  const cairo_format_t format = cairo_image_surface_get_format(surface);
  const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const DeviceClipBox clipBox = {clip[0], clip[1], clip[2], clip[3]}, extent = {box[0], box[1], box[2], box[3]};
  return paintInDeviceBands(cr, cairo_get_operator(cr), clipBox, extent, [&](cairo_t* band) {
    cairo_surface_t* pixels = cairo_image_surface_create_for_data(data, format, width, height, stride);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(pixels);
    cairo_pattern_set_matrix(pattern, &deviceToPattern);
    cairo_pattern_set_filter(pattern, filter);
    cairo_pattern_set_extend(pattern, extend);
    cairo_set_source(band, pattern);
    paintThroughBoxInPieces(band, extent, [&] { cairo_paint_with_alpha(band, alpha); });
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(pixels);
  });
}

// The map from device space to the pattern's, given the one from user space.
bool deviceToPatternMatrix(cairo_t* cr, const cairo_matrix_t& userToPattern, cairo_matrix_t& deviceToPattern) {
  cairo_matrix_t deviceToUser;
  cairo_get_matrix(cr, &deviceToUser);
  if (cairo_matrix_invert(&deviceToUser) != CAIRO_STATUS_SUCCESS) return false;
  cairo_matrix_multiply(&deviceToPattern, &deviceToUser, &userToPattern);
  return true;
}

// The device box of a rect of user space, where the two meet side for side.
bool deviceBoxOfRect(cairo_t* cr, const Rect& rect, double box[4]) {
  cairo_matrix_t ctm;
  cairo_get_matrix(cr, &ctm);
  if (ctm.xy != 0 || ctm.yx != 0) return false;
  double x0 = rect.minX(), y0 = rect.minY(), x1 = rect.maxX(), y1 = rect.maxY();
  cairo_user_to_device(cr, &x0, &y0);
  cairo_user_to_device(cr, &x1, &y1);
  box[0] = std::min(x0, x1), box[1] = std::min(y0, y1), box[2] = std::max(x0, x1), box[3] = std::max(y0, y1);
  return std::isfinite(box[0]) && std::isfinite(box[1]) && std::isfinite(box[2]) && std::isfinite(box[3]);
}

bool isLargeEnoughForBands(double width, double height) {
  return width * height >= MinPixelsToResampleInBands && width <= 32767 && height <= 32767;
}

// Paints `pixels`, resampled for the device box at (x, y), through the clip and the
// rect, as a picture drawn at device pixels is painted.
void paintResampledThroughClip(cairo_t* cr, const Rect& rect, cairo_surface_t* pixels, int x, int y) {
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, rect.minX(), rect.minY(), rect.size.width, rect.size.height);
  cairo_clip(cr);
  cairo_identity_matrix(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_set_source_surface(cr, pixels, x, y);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
}

// An opaque picture painted at full opacity, where its rect and the clip (`clip`, a
// box of device space) are rectangles of device space: the device pixels wholly inside it take the resampled rows straight, in
// bands, and only the pixels its edges cut through are painted through the clip, from
// the same resampling. False, with nothing drawn, when that cannot be done.
bool resampleStraightOntoTarget(cairo_t* cr, const Rect& rect, cairo_surface_t* source,
                                const cairo_matrix_t& userToPattern, const double clip[4]) {
  cairo_surface_t* target = cairo_get_target(cr);
  double offsetX = 0, offsetY = 0;
  cairo_surface_get_device_offset(target, &offsetX, &offsetY);
  if (cairo_image_surface_get_format(source) != CAIRO_FORMAT_RGB24 || offsetX != 0 || offsetY != 0 ||
      cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
    return false;
  // What the rect leaves of the clip, in device space, where both are rectangles there;
  // on Cairo's grid of 1/256 pixel.
  cairo_matrix_t ctm;
  cairo_get_matrix(cr, &ctm);
  if (!((ctm.xy == 0 && ctm.yx == 0) || (ctm.xx == 0 && ctm.yy == 0))) return false;
  double x0 = rect.minX(), y0 = rect.minY(), x1 = rect.maxX(), y1 = rect.maxY();
  cairo_user_to_device(cr, &x0, &y0);
  cairo_user_to_device(cr, &x1, &y1);
  auto onGrid = [](double v) { return std::round(v * 256) / 256; };
  const double left = onGrid(std::max({std::min(x0, x1), clip[0], 0.0}));
  const double top = onGrid(std::max({std::min(y0, y1), clip[1], 0.0}));
  const double right = onGrid(std::min({std::max(x0, x1), clip[2], double(cairo_image_surface_get_width(target))}));
  const double bottom = onGrid(std::min({std::max(y0, y1), clip[3], double(cairo_image_surface_get_height(target))}));
  if (!(right > left && bottom > top)) return false;
  if (!clipTakesInBox(cr, clip, cairo_image_surface_get_width(target), cairo_image_surface_get_height(target)))
    return false;
  const cairo_rectangle_t box{left, top, right - left, bottom - top};
  for (double v : {box.x, box.y, box.width, box.height})
    if (!std::isfinite(v)) return false;
  const double outerX0 = std::floor(box.x), outerY0 = std::floor(box.y);
  const double outerX1 = std::ceil(box.x + box.width), outerY1 = std::ceil(box.y + box.height);
  const double innerX0 = std::ceil(box.x), innerY0 = std::ceil(box.y);
  const double innerX1 = std::floor(box.x + box.width), innerY1 = std::floor(box.y + box.height);
  if (outerX0 < 0 || outerY0 < 0 || outerX1 > cairo_image_surface_get_width(target) ||
      outerY1 > cairo_image_surface_get_height(target) || !(innerX1 > innerX0 && innerY1 > innerY0) ||
      !isLargeEnoughForBands(innerX1 - innerX0, innerY1 - innerY0))
    return false;
  // The whole box is resampled in place, from its corner as a tile of it would be; the
  // cut pixels of its edges are taken out into strips, given back their old colour and
  // painted through the clip.
  const ResamplePixels from = imageSurfacePixels(source);
  ResampleMap map;
  if (!deviceToPatternMap(cr, userToPattern, outerX0, outerY0, map)) return false;
  ResamplePixels onto = imageSurfacePixels(target);
  const int edges[4][4] = {{int(outerX0), int(outerY0), int(outerX1), int(innerY0)},
                           {int(outerX0), int(innerY1), int(outerX1), int(outerY1)},
                           {int(outerX0), int(innerY0), int(innerX0), int(innerY1)},
                           {int(innerX1), int(innerY0), int(outerX1), int(innerY1)}};
  cairo_surface_t* strips[4] = {};
  auto exchange = [&](const int* edge, cairo_surface_t* strip) {  // strip <-> target pixels
    uint8_t* pixels = cairo_image_surface_get_data(strip);
    const int stride = cairo_image_surface_get_stride(strip);
    const size_t bytes = size_t(edge[2] - edge[0]) * 4;
    std::unique_ptr<uint8_t[]> row(new uint8_t[bytes]);
    for (int y = edge[1]; y < edge[3]; ++y) {
      uint8_t* there = onto.data + size_t(y) * size_t(onto.bytesPerRow) + size_t(edge[0]) * 4;
      uint8_t* here = pixels + size_t(y - edge[1]) * size_t(stride);
      std::memcpy(row.get(), there, bytes);
      std::memcpy(there, here, bytes);
      std::memcpy(here, row.get(), bytes);
    }
  };
  bool ready = true;
  for (int i = 0; i < 4; ++i) {
    const int* edge = edges[i];
    if (edge[2] <= edge[0] || edge[3] <= edge[1]) continue;
    strips[i] = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, edge[2] - edge[0], edge[3] - edge[1]);
    ready = ready && cairo_surface_status(strips[i]) == CAIRO_STATUS_SUCCESS;
  }
  for (int i = 0; ready && i < 4; ++i)
    if (strips[i]) exchange(edges[i], strips[i]);  // the old colours kept aside
  ResamplePixels whole = onto;
  whole.data += size_t(outerY0) * size_t(onto.bytesPerRow) + size_t(outerX0) * 4;
  whole.width = int(outerX1 - outerX0);
  whole.height = int(outerY1 - outerY0);
  const bool resampled = ready && resampleBilinear(from, map, whole, true);
  for (int i = 0; ready && i < 4; ++i)
    if (strips[i]) exchange(edges[i], strips[i]);  // old colours back, resampled ones out
  if (resampled) {
    cairo_surface_mark_dirty_rectangle(target, int(outerX0), int(outerY0), whole.width, whole.height);
    for (int i = 0; i < 4; ++i)
      if (strips[i]) {
        cairo_surface_mark_dirty(strips[i]);
        paintResampledThroughClip(cr, rect, strips[i], edges[i][0], edges[i][1]);
      }
  }
  for (cairo_surface_t* strip : strips)
    if (strip) cairo_surface_destroy(strip);
  return resampled;
  return true;
}

// Resamples `source` (pattern space = its pixels) into a device tile with row bands
// spread over the pool. No surface when Cairo had better draw it itself.
void resampleIntoDeviceTile(cairo_t* cr, const Rect& rect, cairo_surface_t* source,
                            const cairo_matrix_t& userToPattern, DeviceTile& tile) {
  const cairo_format_t format = cairo_image_surface_get_format(source);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return;
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (Point corner : {Point{rect.minX(), rect.minY()}, Point{rect.maxX(), rect.minY()},
                       Point{rect.minX(), rect.maxY()}, Point{rect.maxX(), rect.maxY()}}) {
    cairo_user_to_device(cr, &corner.x, &corner.y);
    x0 = std::min(x0, corner.x), y0 = std::min(y0, corner.y);
    x1 = std::max(x1, corner.x), y1 = std::max(y1, corner.y);
  }
  double clip[4];
  deviceClipExtents(cr, clip);
  x0 = std::floor(std::max(x0, clip[0])), y0 = std::floor(std::max(y0, clip[1]));
  x1 = std::ceil(std::min(x1, clip[2])), y1 = std::ceil(std::min(y1, clip[3]));
  ResampleMap map;
  if (!(x1 > x0 && y1 > y0) || !isLargeEnoughForBands(x1 - x0, y1 - y0) ||
      !deviceToPatternMap(cr, userToPattern, x0, y0, map))
    return;
  const ResamplePixels from = imageSurfacePixels(source);
  const int width = int(x1 - x0), height = int(y1 - y0);
  const int stride = cairo_format_stride_for_width(format, width);
  // Left unwritten here: the workers that fill the rows take their first touch.
  tile.pixels.reset(new (std::nothrow) uint8_t[size_t(stride) * size_t(height)]);
  const ResamplePixels to{tile.pixels.get(), width, height, stride, from.opaque};
  if (!tile.pixels || !resampleBilinear(from, map, to, true)) return;
  tile.surface = cairo_image_surface_create_for_data(tile.pixels.get(), format, width, height, stride);
  tile.x = int(x0), tile.y = int(y0);
}

}  // namespace

// Paints go straight onto the target: no shadow, no blend composited on the side and
// no transparency layer in between.
bool GraphicsContext::isPlainImagePaint() const {
  return !m_state.shadow.on && m_state.blendMode != BlendMode::PlusDarker &&
         cairo_get_group_target(m_cr) == cairo_get_target(m_cr);
}

// Paints the pattern (or, for a shadow's mask, white through its alpha) with the
// global alpha.
void GraphicsContext::paintImagePattern(cairo_pattern_t* pattern, bool maskOnly) {
  if (maskOnly) {
    cairo_set_source_rgba(m_cr, 1, 1, 1, m_state.alpha);
    cairo_mask(m_cr, pattern);
  } else {
    cairo_set_source(m_cr, pattern);
    cairo_paint_with_alpha(m_cr, m_state.alpha);
  }
}

// A picture painted straight onto a PDF page (no shadow, blend or group in
// between) can be the JPEG it came from, undecoded.
bool GraphicsContext::canPassJPEGThrough(const BitmapImage& image) const {
  cairo_surface_t* target = cairo_get_target(m_cr);
  return !image.sourceJPEG().isEmpty() && cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_PDF &&
         cairo_get_group_target(m_cr) == target && !m_state.shadow.on && m_state.blendMode == BlendMode::Normal;
}

void GraphicsContext::drawImage(const Rect& rect, const BitmapImage* image) {
  if (!image || !canDraw() || !isDrawableRect(rect)) return;
  // Padding keeps a bitmap's edges from fading under the filter. A vector target
  // needs none, and Cairo would turn a padded picture into new pixels there,
  // losing the original JPEG it could embed.
  const bool raster = cairo_surface_get_type(cairo_get_target(m_cr)) == CAIRO_SURFACE_TYPE_IMAGE;
  if (cairo_surface_get_type(cairo_get_target(m_cr)) == CAIRO_SURFACE_TYPE_PDF && !canPassJPEGThrough(*image) &&
      image->byteCount() >= MinBytesForCompressedBands) {
    // A large picture goes to the PDF in deflated bands: the writer holds no copy of it.
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, rect.minX(), rect.maxY());
    cairo_matrix_scale(&m, rect.size.width / image->width(), -rect.size.height / image->height());
    if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS) return;
    if (std::unique_ptr<CompressedImageBands> bands = CompressedImageBands::create(image->image())) {
      std::vector<cairo_pattern_t*> patterns = bands->createPatterns(m, cairo_get_target(m_cr));
      if (!patterns.empty()) {
        cairo_path_t* path = cairo_copy_path(m_cr);  // the clip below needs a path of its own
        for (cairo_pattern_t* pattern : patterns) {
          cairo_pattern_set_filter(pattern, cairoFilter(m_state.interpolation));
          cairo_pattern_set_extend(pattern, CAIRO_EXTEND_NONE);
        }
        paintOperation(
            [&](bool maskOnly) {
              cairo_save(m_cr);
              cairo_new_path(m_cr);
              cairo_rectangle(m_cr, rect.minX(), rect.minY(), rect.size.width, rect.size.height);
              cairo_clip(m_cr);
              for (cairo_pattern_t* pattern : patterns) paintImagePattern(pattern, maskOnly);
              cairo_restore(m_cr);
            },
            rect);
        for (cairo_pattern_t* pattern : patterns) cairo_pattern_destroy(pattern);
        cairo_new_path(m_cr);
        if (path->status == CAIRO_STATUS_SUCCESS) cairo_append_path(m_cr, path);
        cairo_path_destroy(path);
        return;
      }
    }
  }
  Ref<BitmapImage> reduced;
  cairo_surface_t* surface = nullptr;
  if (canPassJPEGThrough(*image)) {
    surface = image->createJPEGPassThroughSurface();
  } else {
    if (raster && m_state.interpolation != InterpolationQuality::None) {
      // Much smaller on a bitmap: drawn from a copy decoded at a fraction of the size.
      double wx = rect.size.width, wy = 0, hx = 0, hy = rect.size.height;
      cairo_user_to_device_distance(m_cr, &wx, &wy);
      cairo_user_to_device_distance(m_cr, &hx, &hy);
      reduced = image->reducedCopyForScale(
          std::max(std::hypot(wx, wy) / image->width(), std::hypot(hx, hy) / image->height()));
    }
    if (reduced) image = reduced.get();
    surface = image->createCairoSurface();
  }
  if (surface && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    cairo_path_t* path = cairo_copy_path(m_cr);  // the clip below needs a path of its own
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    cairo_pattern_set_filter(pattern, cairoFilter(m_state.interpolation));
    cairo_pattern_set_extend(pattern, raster ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, rect.minX(), rect.maxY());
    cairo_matrix_scale(&m, rect.size.width / image->width(), -rect.size.height / image->height());
    DeviceTile tile;
    const bool invertible = cairo_matrix_invert(&m) == CAIRO_STATUS_SUCCESS;
    cairo_matrix_t devicePixels;
    double box[4];
    const bool snapped = invertible && raster && m_state.interpolation == InterpolationQuality::None &&
                         snapToWholeDevicePixels(m_cr, m, rect, image->width(), image->height(), devicePixels, box);
    bool drawnInBands = false;
    if (invertible && raster && isPlainImagePaint() && cairoFilter(m_state.interpolation) == CAIRO_FILTER_BILINEAR) {
      if (m_state.blendMode == BlendMode::Normal && m_state.alpha == 1) {
        applyCompositing();  // the clip's edges are drawn as every paint's
        drawnInBands = m_state.clipIsBox && resampleStraightOntoTarget(m_cr, rect, surface, m, m_state.clipBox);
      }
      if (!drawnInBands) resampleIntoDeviceTile(m_cr, rect, surface, m, tile);
    }
    const bool tiled = tile.surface && cairo_surface_status(tile.surface) == CAIRO_STATUS_SUCCESS;
    cairo_pattern_t* painted = pattern;
    if (tiled) {
      // Already at device pixels: Cairo only copies them through the clip.
      painted = cairo_pattern_create_for_surface(tile.surface);
      cairo_matrix_init_translate(&m, -tile.x, -tile.y);
      cairo_pattern_set_filter(painted, CAIRO_FILTER_NEAREST);
    }
    // Onto a bitmap through a clip of boxes, a picture, its resampled tile or its pixels
    // moved exactly: in bands on the workers when large.
    double device[4];
    cairo_matrix_t deviceToPattern = devicePixels;
    if (invertible && raster && !drawnInBands && isPlainImagePaint() && m_state.clipIsBox &&
        (snapped || deviceBoxOfRect(m_cr, rect, device))) {
      if (snapped) std::copy(box, box + 4, device);
      else if (tiled) deviceToPattern = m;  // the tile is painted in device space
      const bool mapped = snapped || tiled || deviceToPatternMatrix(m_cr, m, deviceToPattern);
      const bool exact = snapped || tiled;
      applyCompositing();
      drawnInBands = mapped && paintPictureInDeviceBands(
                                   m_cr, m_state.clipBox, m_state.alpha, tiled ? tile.surface : surface, deviceToPattern,
                                   device, exact ? CAIRO_FILTER_NEAREST : cairoFilter(m_state.interpolation),
                                   exact ? CAIRO_EXTEND_NONE : cairo_pattern_get_extend(pattern));
    }
    if (invertible && !drawnInBands) {
      cairo_pattern_set_matrix(painted, snapped ? &devicePixels : &m);
      paintOperation(
          [&](bool maskOnly) {
            auto paint = [&] {
              // A snapped picture's map and a tile's are exact in device space.
              if (snapped || tiled) cairo_identity_matrix(m_cr);
              paintImagePattern(painted, maskOnly);
            };
            // Through a clip of boxes the pieces give the whole paint's pixels (a filter's
            // samples may round a level apart); a clip of another shape is taken whole.
            if (m_state.clipIsBox && (snapped || deviceBoxOfRect(m_cr, rect, device))) {
              paintThroughBoxInPieces(m_cr, snapped ? box : device, paint);
              return;
            }
            cairo_save(m_cr);
            cairo_new_path(m_cr);
            cairo_rectangle(m_cr, rect.minX(), rect.minY(), rect.size.width, rect.size.height);
            cairo_clip(m_cr);
            paint();
            cairo_restore(m_cr);
          },
          rect);
    }
    if (tiled) cairo_pattern_destroy(painted);
    cairo_pattern_destroy(pattern);
    cairo_new_path(m_cr);
    if (path->status == CAIRO_STATUS_SUCCESS) cairo_append_path(m_cr, path);
    cairo_path_destroy(path);
  }
  if (surface) cairo_surface_destroy(surface);
}

void GraphicsContext::drawTiledImage(const Rect& tile, const BitmapImage* image) {
  if (!image || !canDraw() || !isDrawableRect(tile)) return;
  cairo_surface_t* surface = image->createCairoSurface();
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    // Pattern space is the image's pixels; user space puts one copy into the tile.
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, tile.minX(), tile.maxY());
    cairo_matrix_scale(&m, tile.size.width / image->width(), -tile.size.height / image->height());
    if (cairo_matrix_invert(&m) == CAIRO_STATUS_SUCCESS) {
      cairo_pattern_set_matrix(pattern, &m);
      cairo_pattern_set_filter(pattern, cairoFilter(m_state.interpolation));
      cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
      paintOperation([&](bool maskOnly) { paintImagePattern(pattern, maskOnly); }, RectNull);
    }
    cairo_pattern_destroy(pattern);
  }
  cairo_surface_destroy(surface);
}

}  // namespace vg
