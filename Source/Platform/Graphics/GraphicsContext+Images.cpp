#include <cairo.h>

#include <cmath>

#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Graphics/GraphicsContext.h"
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

}  // namespace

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
    if (cairo_matrix_invert(&m) == CAIRO_STATUS_SUCCESS) {
      cairo_pattern_set_matrix(pattern, &m);
      paintOperation(
          [&](bool maskOnly) {
            cairo_save(m_cr);
            cairo_new_path(m_cr);
            cairo_rectangle(m_cr, rect.minX(), rect.minY(), rect.size.width, rect.size.height);
            cairo_clip(m_cr);
            paintImagePattern(pattern, maskOnly);
            cairo_restore(m_cr);
          },
          rect);
    }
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
