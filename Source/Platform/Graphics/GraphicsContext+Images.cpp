#include <cairo.h>

#include <cmath>

#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Graphics/GraphicsContext.h"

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

void GraphicsContext::drawImage(const Rect& rect, const BitmapImage* image) {
  if (!image || !canDraw() || !isDrawableRect(rect)) return;
  cairo_surface_t* surface = image->createCairoSurface();
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    cairo_path_t* path = cairo_copy_path(m_cr);  // the clip below needs a path of its own
    cairo_save(m_cr);
    applyCompositing();
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, rect.minX(), rect.minY(), rect.size.width, rect.size.height);
    cairo_clip(m_cr);
    cairo_translate(m_cr, rect.minX(), rect.maxY());
    cairo_scale(m_cr, rect.size.width / image->width(), -rect.size.height / image->height());
    cairo_set_source_surface(m_cr, surface, 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(m_cr);
    cairo_pattern_set_filter(pattern, cairoFilter(m_state.interpolation));
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(m_cr, m_state.alpha);
    cairo_restore(m_cr);
    cairo_new_path(m_cr);
    if (path->status == CAIRO_STATUS_SUCCESS) cairo_append_path(m_cr, path);
    cairo_path_destroy(path);
  }
  cairo_surface_destroy(surface);
}

void GraphicsContext::drawTiledImage(const Rect& tile, const BitmapImage* image) {
  if (!image || !canDraw() || !isDrawableRect(tile)) return;
  cairo_surface_t* surface = image->createCairoSurface();
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    cairo_save(m_cr);
    applyCompositing();
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    // Pattern space is the image's pixels; user space puts one copy into the tile.
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, tile.minX(), tile.maxY());
    cairo_matrix_scale(&m, tile.size.width / image->width(), -tile.size.height / image->height());
    if (cairo_matrix_invert(&m) == CAIRO_STATUS_SUCCESS) {
      cairo_pattern_set_matrix(pattern, &m);
      cairo_pattern_set_filter(pattern, cairoFilter(m_state.interpolation));
      cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
      cairo_set_source(m_cr, pattern);
      cairo_paint_with_alpha(m_cr, m_state.alpha);
    }
    cairo_pattern_destroy(pattern);
    cairo_restore(m_cr);
  }
  cairo_surface_destroy(surface);
}

}  // namespace vg
