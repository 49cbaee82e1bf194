// Context shadows, the plus-darker blend mode and shadings.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Platform/Graphics/DeviceBands.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/Graphics/ShadowBlur.h"

namespace vg {

namespace {

// Device coordinates are kept within this range.
constexpr double CoordinateLimit = 1 << 24;

struct DeviceBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  int width() const { return x1 - x0; }
  int height() const { return y1 - y0; }
};

// Device-space box of the user-space rect under the context's current matrix.
DeviceBox deviceBoxOfUserRect(cairo_t* cr, const Rect& r) {
  double xs[4] = {r.minX(), r.maxX(), r.minX(), r.maxX()};
  double ys[4] = {r.minY(), r.minY(), r.maxY(), r.maxY()};
  double lx = INFINITY, ly = INFINITY, hx = -INFINITY, hy = -INFINITY;
  for (int i = 0; i < 4; ++i) {
    cairo_user_to_device(cr, &xs[i], &ys[i]);
    lx = std::min(lx, xs[i]);
    hx = std::max(hx, xs[i]);
    ly = std::min(ly, ys[i]);
    hy = std::max(hy, ys[i]);
  }
  auto clampI = [](double v) { return int(std::clamp(v, -CoordinateLimit, CoordinateLimit)); };
  return {clampI(std::floor(lx)), clampI(std::floor(ly)), clampI(std::ceil(hx)), clampI(std::ceil(hy))};
}

DeviceBox intersect(DeviceBox a, DeviceBox b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

DeviceBox grow(DeviceBox a, int by) { return {a.x0 - by, a.y0 - by, a.x1 + by, a.y1 + by}; }

DeviceBox deviceClipBox(cairo_t* cr) {
  double e[4];
  deviceClipExtents(cr, e);
  auto clampI = [](double v) { return int(std::clamp(v, -CoordinateLimit, CoordinateLimit)); };
  return {clampI(std::floor(e[0])), clampI(std::floor(e[1])), clampI(std::ceil(e[2])), clampI(std::ceil(e[3]))};
}

// Bounds of the pixels that are not clear in an 8-bit alpha image; empty when none.
DeviceBox inkBounds(const uint8_t* pixels, int width, int height, size_t stride) {
  std::vector<uint8_t> columns(size_t(width), 0);
  int top = height, bottom = -1;
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = pixels + size_t(y) * stride;
    uint8_t any = 0;
    for (int x = 0; x < width; ++x) {
      columns[size_t(x)] |= row[x];
      any |= row[x];
    }
    if (any) {
      top = std::min(top, y);
      bottom = y;
    }
  }
  if (bottom < 0) return {};
  int left = 0, right = width;
  while (!columns[size_t(left)]) ++left;
  while (!columns[size_t(right - 1)]) --right;
  return {left, top, right, bottom + 1};
}

// Paints the pattern (device space) into a new image surface of the box.
cairo_surface_t* rasterise(cairo_pattern_t* pattern, const DeviceBox& box, cairo_format_t format) {
  cairo_surface_t* image = cairo_image_surface_create(format, box.width(), box.height());
  cairo_t* cr = cairo_create(image);
  cairo_translate(cr, -box.x0, -box.y0);
  cairo_set_source(cr, pattern);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(image);
  return image;
}

// Ends a group as a pattern in device space (as the group's own pixels lie), not in
// the user space of the moment, so that it can be placed with the identity matrix.
cairo_pattern_t* popGroupInDeviceSpace(cairo_t* cr) {
  cairo_pattern_t* pattern = cairo_pop_group(cr);
  cairo_matrix_t identity;
  cairo_matrix_init_identity(&identity);
  cairo_pattern_set_matrix(pattern, &identity);
  return pattern;
}

// The largest box a shadow or plus-darker composite works on (pixels per side).
constexpr int MaxEffectSide = 16384;

}  // namespace

void GraphicsContext::setShadowWithColor(Size offset, double blur, const RGBAColor* color) {
  bool valid = std::isfinite(offset.width) && std::isfinite(offset.height) && std::isfinite(blur);
  m_state.shadow.on = valid && color && color->alpha > 0;
  m_state.shadow.offset = m_state.shadow.on ? offset : Size{};
  m_state.shadow.blur = m_state.shadow.on ? std::max(0.0, blur) : 0;
  m_state.shadow.color = color && m_state.shadow.on ? *color : RGBAColor{};
}

void GraphicsContext::setShadow(Size offset, double blur) {
  RGBAColor black{0, 0, 0, 1.0 / 3.0};
  setShadowWithColor(offset, blur, &black);
}

void GraphicsContext::paintOperation(const std::function<void(bool)>& draw, const Rect& userExtent,
                                     cairo_pattern_t* drawn) {
  if (!canDraw()) return;
  if (!m_state.shadow.on && m_state.blendMode != BlendMode::PlusDarker) {
    applyCompositing();
    draw(false);
    return;
  }
  paintWithEffects(draw, userExtent, drawn);
}

void GraphicsContext::paintWithEffects(const std::function<void(bool)>& draw, const Rect& userExtent,
                                       cairo_pattern_t* drawn) {
  DeviceBox clip = deviceClipBox(m_cr);
  DeviceBox content = RectIsNull(userExtent) ? clip : intersect(grow(deviceBoxOfUserRect(m_cr, userExtent), 1), clip);
  cairo_set_antialias(m_cr, m_state.antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);

  if (content.empty()) return;
  if (content.width() > MaxEffectSide || content.height() > MaxEffectSide) {
    applyCompositing();  // too large to composite in memory: drawn without the effect
    draw(false);
    return;
  }

  // The content alone, as the clip lets it be drawn; its shadow is cast from that
  // and clipped in turn, as every drawing is.
  cairo_pattern_t* pattern = nullptr;
  if (drawn && m_state.blendMode != BlendMode::PlusDarker) {
    pattern = cairo_pattern_reference(drawn);
  } else {
    cairo_push_group_with_content(m_cr, CAIRO_CONTENT_COLOR_ALPHA);
    cairo_set_operator(m_cr, CAIRO_OPERATOR_OVER);
    draw(false);
    pattern = popGroupInDeviceSpace(m_cr);
  }

  DeviceBox painted = content;
  int inked[4];
  bool anything = true;
  if (m_state.shadow.on) {
    anything = drawShadow(pattern, content.x0, content.y0, content.width(), content.height(), inked);
    // Over the target, pixels beyond the content's own change nothing.
    if (m_state.blendMode == BlendMode::Normal) painted = intersect(content, {inked[0], inked[1], inked[2], inked[3]});
  }
  if (m_state.blendMode == BlendMode::PlusDarker) {
    compositePlusDarker(pattern, draw, content.x0, content.y0, content.width(), content.height());
  } else if (anything || m_state.blendMode != BlendMode::Normal) {
    cairo_save(m_cr);
    cairo_identity_matrix(m_cr);
    applyCompositing();
    cairo_set_source(m_cr, pattern);
    cairo_rectangle(m_cr, painted.x0, painted.y0, painted.width(), painted.height());
    cairo_fill(m_cr);
    cairo_restore(m_cr);
  }
  cairo_pattern_destroy(pattern);
}

bool GraphicsContext::drawShadow(cairo_pattern_t* content, int x, int y, int width, int height, int inked[4]) {
  const auto& shadow = m_state.shadow;
  int radius = shadowBoxRadius(shadow.blur);
  int pad = 3 * radius + 1;
  DeviceBox box{x - pad, y - pad, x + width + pad, y + height + pad};
  double dx = m_base.a * shadow.offset.width + m_base.c * shadow.offset.height;
  double dy = m_base.b * shadow.offset.width + m_base.d * shadow.offset.height;
  // The part of a pixel of the offset moves the blurred mask within its box, so that
  // the mask lands on whole pixels, where compositing is fast.
  double wholeX = std::floor(dx), wholeY = std::floor(dy);
  inked[0] = x, inked[1] = y, inked[2] = x + width, inked[3] = y + height;
  bool anything = true;
  cairo_surface_t* alpha = rasterise(content, box, CAIRO_FORMAT_A8);
  if (cairo_surface_status(alpha) == CAIRO_STATUS_SUCCESS) {
    uint8_t* pixels = cairo_image_surface_get_data(alpha);
    const size_t stride = size_t(cairo_image_surface_get_stride(alpha));
    // Only the content's own pixels and the pad around them can be shadow: the blur
    // and the shift work there, and the rest of the box stays clear.
    DeviceBox ink = inkBounds(pixels, box.width(), box.height(), stride);
    anything = !ink.empty();
    if (anything) {
      inked[0] = box.x0 + ink.x0, inked[1] = box.y0 + ink.y0, inked[2] = box.x0 + ink.x1, inked[3] = box.y0 + ink.y1;
      DeviceBox blurred = intersect(grow(ink, pad), {0, 0, box.width(), box.height()});
      uint8_t* corner = pixels + size_t(blurred.y0) * stride + size_t(blurred.x0);
      boxBlurAlpha(corner, blurred.width(), blurred.height(), stride, radius);
      shiftAlpha(corner, blurred.width(), blurred.height(), stride, dx - wholeX, dy - wholeY);
      cairo_surface_mark_dirty(alpha);
      cairo_save(m_cr);
      cairo_identity_matrix(m_cr);
      cairo_rectangle(m_cr, box.x0 + blurred.x0 + wholeX, box.y0 + blurred.y0 + wholeY, blurred.width(), blurred.height());
      cairo_clip(m_cr);
      cairo_set_operator(m_cr, CAIRO_OPERATOR_OVER);
      cairo_set_source_rgba(m_cr, shadow.color.red, shadow.color.green, shadow.color.blue,
                            shadow.color.alpha * m_state.alpha);
      cairo_mask_surface(m_cr, alpha, box.x0 + wholeX, box.y0 + wholeY);
      cairo_restore(m_cr);
    }
  }
  cairo_surface_destroy(alpha);
  return anything;
}

// R = max(0, 1 - ((1 - D) + (1 - S))) on unpremultiplied opaque colours; with alpha,
// Ra = min(1, Sa + Da) and R = max(0, Ra - (Sa - S) - (Da - D)) premultiplied, where the content
// covers the pixel; Cairo has no such operator, so it is composited here on bitmaps.
void GraphicsContext::compositePlusDarker(cairo_pattern_t* content, const std::function<void(bool)>& draw, int x,
                                          int y, int width, int height) {
  cairo_surface_t* target = cairo_get_group_target(m_cr);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32) {
    // Vector targets cannot read back what lies beneath: Multiply is the nearest operator.
    cairo_save(m_cr);
    cairo_identity_matrix(m_cr);
    cairo_set_operator(m_cr, CAIRO_OPERATOR_MULTIPLY);
    cairo_set_source(m_cr, content);
    cairo_rectangle(m_cr, x, y, width, height);
    cairo_fill(m_cr);
    cairo_restore(m_cr);
    return;
  }
  // Coverage of the drawing (opaque white), to tell partial pixels from translucent colour.
  cairo_save(m_cr);
  cairo_push_group_with_content(m_cr, CAIRO_CONTENT_ALPHA);
  cairo_set_operator(m_cr, CAIRO_OPERATOR_OVER);
  draw(true);
  cairo_pattern_t* maskPattern = popGroupInDeviceSpace(m_cr);
  cairo_restore(m_cr);
  DeviceBox box{x, y, x + width, y + height};
  cairo_surface_t* source = rasterise(content, box, CAIRO_FORMAT_ARGB32);
  cairo_surface_t* mask = rasterise(maskPattern, box, CAIRO_FORMAT_A8);
  cairo_pattern_destroy(maskPattern);

  double ox = 0, oy = 0;
  cairo_surface_get_device_offset(target, &ox, &oy);
  cairo_surface_flush(target);
  uint8_t* dst = cairo_image_surface_get_data(target);
  int tw = cairo_image_surface_get_width(target), th = cairo_image_surface_get_height(target);
  int tstride = cairo_image_surface_get_stride(target);
  const uint8_t* src = cairo_image_surface_get_data(source);
  const uint8_t* cov = cairo_image_surface_get_data(mask);
  int sstride = cairo_image_surface_get_stride(source), mstride = cairo_image_surface_get_stride(mask);
  if (dst && src && cov) {
    for (int row = 0; row < height; ++row) {
      int ty = y + row + int(oy);
      if (ty < 0 || ty >= th) continue;
      auto* d = reinterpret_cast<uint32_t*>(dst + size_t(ty) * size_t(tstride));
      auto* s = reinterpret_cast<const uint32_t*>(src + size_t(row) * size_t(sstride));
      const uint8_t* m = cov + size_t(row) * size_t(mstride);
      for (int col = 0; col < width; ++col) {
        int tx = x + col + int(ox);
        if (tx < 0 || tx >= tw || m[col] == 0) continue;
        uint32_t dp = d[tx], sp = s[col];
        int c = m[col];
        uint32_t out = 0;
        // The colour without the coverage, as it would be over a whole pixel.
        auto source = [&](int shift) { return std::min(255, int((sp >> shift) & 0xff) * 255 / c); };
        int da = int(dp >> 24), sa = source(24);
        int ra = std::min(255, da + sa);
        for (int shift = 0; shift < 32; shift += 8) {
          int dv = int((dp >> shift) & 0xff);
          int r = shift == 24 ? ra : std::clamp(ra - (sa - source(shift)) - (da - dv), 0, ra);
          int v = (dv * (255 - c) + r * c + 127) / 255;
          out |= uint32_t(v) << shift;
        }
        d[tx] = out;
      }
    }
    cairo_surface_mark_dirty(target);
  }
  cairo_surface_destroy(source);
  cairo_surface_destroy(mask);
}

// ---- Shadings ------------------------------------------------------------------------

namespace {

RGBAColor evaluateStops(const std::vector<GradientStop>& stops, double t) {
  if (stops.empty()) return {1, 1, 1, 1};
  size_t a = 0;
  while (a + 1 < stops.size() && t > stops[a + 1].location) ++a;
  size_t b = a + 1 < stops.size() ? a + 1 : a;
  const GradientStop& A = stops[a];
  const GradientStop& B = stops[b];
  if (t <= A.location) return A.color;
  if (t >= B.location) return B.color;
  double f = (t - A.location) / (B.location - A.location);
  auto mix = [f](double p, double q) { return p + f * (q - p); };
  return {mix(A.color.red, B.color.red), mix(A.color.green, B.color.green), mix(A.color.blue, B.color.blue),
          mix(A.color.alpha, B.color.alpha)};
}

void addStop(cairo_pattern_t* pattern, double s, const RGBAColor& c, double alpha) {
  cairo_pattern_add_color_stop_rgba(pattern, std::clamp(s, 0.0, 1.0), c.red, c.green, c.blue, c.alpha * alpha);
}

// Adds Cairo stops over Cairo's parameter s in [0, 1], where the colour function's
// parameter is t = t0 + s (t1 - t0): exact, since both are linear.
void addMappedStops(cairo_pattern_t* pattern, const std::vector<GradientStop>& stops, double t0, double t1,
                    double alpha) {
  addStop(pattern, 0, evaluateStops(stops, t0), alpha);
  double span = t1 - t0;
  if (span > 0) {
    for (const GradientStop& stop : stops) {
      if (stop.location <= t0 || stop.location >= t1) continue;
      addStop(pattern, (stop.location - t0) / span, stop.color, alpha);
    }
    // Hard edges at the same location keep both colours, in order.
  }
  addStop(pattern, 1, evaluateStops(stops, t1), alpha);
}

}  // namespace

void GraphicsContext::paintGradientPattern(cairo_pattern_t* pattern) {
  if (cairo_pattern_status(pattern) != CAIRO_STATUS_SUCCESS) return;
  paintOperation(
      [&](bool maskOnly) {
        if (maskOnly) cairo_set_source_rgba(m_cr, 1, 1, 1, 1);
        else cairo_set_source(m_cr, pattern);
        cairo_paint(m_cr);
      },
      RectNull);
}

void GraphicsContext::drawLinearGradient(const std::vector<GradientStop>& stops, Point start, Point end,
                                         GradientExtend extend) {
  if (!canDraw() || stops.empty() || !std::isfinite(start.x) || !std::isfinite(start.y) || !std::isfinite(end.x) ||
      !std::isfinite(end.y))
    return;
  double length = std::hypot(end.x - start.x, end.y - start.y);
  if (!(length > 0)) return;
  // Cairo extends both ends or neither: with one end extended, the pattern covers
  // the clip's span along the axis and stays transparent past the other end.
  cairo_pattern_t* pattern;
  double t0 = 0, t1 = 1;
  if (extend.beforeStart || extend.afterEnd) {
    Rect clip = clipBoundingBox();
    if (RectIsNull(clip)) return;
    double ux = (end.x - start.x) / length, uy = (end.y - start.y) / length;
    double lo = INFINITY, hi = -INFINITY;
    for (Point p : {Point{clip.minX(), clip.minY()}, Point{clip.maxX(), clip.minY()}, Point{clip.minX(), clip.maxY()},
                    Point{clip.maxX(), clip.maxY()}}) {
      double t = ((p.x - start.x) * ux + (p.y - start.y) * uy) / length;
      lo = std::min(lo, t);
      hi = std::max(hi, t);
    }
    if (extend.beforeStart) t0 = std::min(0.0, lo);
    if (extend.afterEnd) t1 = std::max(1.0, hi);
  }
  Point p0{start.x + (end.x - start.x) * t0, start.y + (end.y - start.y) * t0};
  Point p1{start.x + (end.x - start.x) * t1, start.y + (end.y - start.y) * t1};
  pattern = cairo_pattern_create_linear(p0.x, p0.y, p1.x, p1.y);
  addMappedStops(pattern, stops, t0, t1, m_state.alpha);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_NONE);
  paintGradientPattern(pattern);
  cairo_pattern_destroy(pattern);
}

void GraphicsContext::drawRadialGradient(const std::vector<GradientStop>& stops, Point startCenter, double startRadius,
                                         Point endCenter, double endRadius, GradientExtend extend) {
  if (!canDraw() || stops.empty()) return;
  for (double v : {startCenter.x, startCenter.y, endCenter.x, endCenter.y, startRadius, endRadius})
    if (!std::isfinite(v)) return;
  bool concentric = startCenter == endCenter;
  if (!concentric || startRadius >= 0) {
    if (startRadius < 0 || endRadius < 0 || (concentric && startRadius == endRadius)) return;
    cairo_pattern_t* pattern =
        cairo_pattern_create_radial(startCenter.x, startCenter.y, startRadius, endCenter.x, endCenter.y, endRadius);
    addMappedStops(pattern, stops, 0, 1, m_state.alpha);
    cairo_pattern_set_extend(pattern, extend.beforeStart && extend.afterEnd ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    paintGradientPattern(pattern);
    cairo_pattern_destroy(pattern);
    return;
  }
  // Concentric from a negative radius: only radii from 0 are drawn. Cairo's circles
  // run from radius 0 to the farthest point of the clip (or the end radius when not
  // extended), and the stops are mapped onto that range.
  double span = endRadius - startRadius;
  if (!(span > 0)) return;
  double outer = endRadius;
  if (extend.afterEnd) {
    Rect clip = clipBoundingBox();
    if (RectIsNull(clip)) return;
    for (Point p : {Point{clip.minX(), clip.minY()}, Point{clip.maxX(), clip.minY()}, Point{clip.minX(), clip.maxY()},
                    Point{clip.maxX(), clip.maxY()}})
      outer = std::max(outer, std::hypot(p.x - startCenter.x, p.y - startCenter.y));
  }
  if (!(outer > 0)) return;
  double t0 = (0 - startRadius) / span, t1 = (outer - startRadius) / span;
  cairo_pattern_t* pattern =
      cairo_pattern_create_radial(startCenter.x, startCenter.y, 0, startCenter.x, startCenter.y, outer);
  addMappedStops(pattern, stops, t0, t1, m_state.alpha);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_NONE);
  paintGradientPattern(pattern);
  cairo_pattern_destroy(pattern);
}

}  // namespace vg
