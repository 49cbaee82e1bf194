/*
 * Paints a path with a grid of round dots, sizing each from a bitmap rendering of the object's own
 * gradient and colouring them with a second gradient passed to the fill. A fill renders the
 * sample, clips to the path, walks the grid reading a brightness at each centre, and then frees
 * the sample. The sample fields are shared by these steps, so one object can serve a single fill
 * at a time.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Fills/ZVHalftone.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVColorStop.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGraphicsContextQueries.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

VG_DEFINE_CLASS(ZVHalftone)

ZVHalftone::~ZVHalftone() = default;

Ref<ZVHalftone> ZVHalftone::halftoneWithGradientSizeStagger(const Ref<ZVGradient>& gradient, double size, bool stagger) {
  return make<ZVHalftone>()->initWithGradientSizeStagger(gradient, size, stagger);
}

Ref<ZVHalftone> ZVHalftone::initWithGradientSizeStagger(const Ref<ZVGradient>& gradient, double size, bool stagger) {
  m_gradient = gradient;
  // The finite test keeps NaN and infinity out of std::max; they become the minimum, and a size of
  // 3 is raised to 5. The grid divides by this value, so it must stay above zero.
  m_size = std::isfinite(size) ? std::max(MinimumSize, size) : MinimumSize;
  m_stagger = stagger;
  return Ref<ZVHalftone>(this);
}

namespace {

bool isFiniteRect(const Rect& r) {
  return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
         std::isfinite(r.size.height);
}

Rect pathBounds(const ZVBezierPath* path) {
  if (!path) return makeRect(0, 0, 0, 0);
  Rect bounds = path->bounds();
  return isFiniteRect(bounds) ? bounds : makeRect(0, 0, 0, 0);
}

}  // namespace

void ZVHalftone::prepareSampleImageForPath(const ZVBezierPath* path) {
  // Dropping the old sample first means the early returns leave it empty, which reads as
  // brightness 0 and so gives dots of full diameter.
  cleanup();
  Rect bounds = pathBounds(path);
  double w = bounds.size.width, h = bounds.size.height;
  if (w < 1 || h < 1) return;
  // One pixel per unit while that fits; huge bounds are sampled at dot resolution or
  // coarser, never above the pixel cap.
  double scale = 1;
  // For 4096 by 4096 bounds and size 5 the candidates are 1, 0.4 and 0.5, giving a sample of 1639
  // by 1639 pixels.
  if (w * h > MaximumSamplePixels)
    scale = std::min({1.0, 2.0 / m_size, std::sqrt(MaximumSamplePixels / (w * h))});
  int width = std::max(1, int(std::ceil(w * scale)));
  int height = std::max(1, int(std::ceil(h * scale)));
  Ref<BitmapContext> bitmap = BitmapContext::create(width, height);
  if (!bitmap) return;
  if (m_gradient) {
    CurrentGraphicsContextScope scope(bitmap.get());
    // Flipped so that memory rows run with the path's y offsets from the bounds' minimum.
    bitmap->translateCTM(0, height);
    // Uses the rounded-up pixel counts instead of scale, so the gradient's rect ends exactly at
    // the bitmap's edges.
    bitmap->scaleCTM(double(width) / w, -double(height) / h);
    Ref<ZVBezierPath> rect = ZVBezierPath::bezierPathWithRect(makeRect(0, 0, w, h));
    m_gradient->fillPath(rect.get(), bitmap.get());
  }
  const uint8_t* rows = bitmap->data();
  m_pixelData.resize(size_t(width) * size_t(height));
  for (int row = 0; row < height; ++row)
    std::memcpy(&m_pixelData[size_t(row) * width], rows + size_t(row) * bitmap->bytesPerRow(), size_t(width) * 4);
  m_sampleWidth = width;
  m_sampleHeight = height;
  m_sampleScale = double(width) / w;
}

double ZVHalftone::brightnessAtPointWithinBounds(Point point, const Rect& bounds) const {
  double w = bounds.size.width, h = bounds.size.height;
  if (!(w >= 1) || !(h >= 1) || m_pixelData.empty()) return 0;
  // Dots centred outside the bounds borrow a sample near the edge: with w = 100, x = 103 becomes
  // 99.
  double x = point.x - bounds.origin.x, y = point.y - bounds.origin.y;
  x = x < 0 ? 0 : (x >= w ? w - 1 : x);
  y = y < 0 ? 0 : (y >= h ? h - 1 : y);
  double sx = double(m_sampleWidth) / w, sy = double(m_sampleHeight) / h;
  int column = std::clamp(int(std::floor(x * sx)), 0, m_sampleWidth - 1);
  int row = std::clamp(int(std::floor(y * sy)), 0, m_sampleHeight - 1);
  uint32_t pixel = m_pixelData[size_t(row) * m_sampleWidth + column];
  double alpha = double(pixel >> 24) / 255;
  if (alpha == 0) return 0;
  // Brightness is the strongest channel with the premultiplication undone: alpha 128 and largest
  // channel 64 give 0.5. Opaque pure red therefore counts as fully bright and gets no dot.
  uint32_t largest = std::max({(pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff});
  return std::min(1.0, double(largest) / 255 / alpha);
}

void ZVHalftone::cleanup() {
  m_pixelData.clear();
  m_pixelData.shrink_to_fit();
  m_sampleWidth = m_sampleHeight = 0;
  m_sampleScale = 1;
}

void ZVHalftone::fillPathWithGradient(const ZVBezierPath* path, const ZVGradient* dotGradient) {
  GraphicsContext* context = ZVGetCurrentGraphicsContext();
  if (!context || !path || !dotGradient) return;
  Rect bounds = pathBounds(path);
  prepareSampleImageForPath(path);
  context->saveGState();
  path->addClip();

  // Large dots overlap, as rows lie half a step apart. Repainting an overlap in one opaque colour
  // changes nothing, so such dots are filled singly; otherwise they are gathered and filled in one
  // call.
  bool eachDotAtOnce = false;
  if (dotGradient->countOfColorStops() == 1) {
    const Ref<Color>& color = dotGradient->colorStops().front()->color();
    eachDotAtOnce = color && color->rgba().alpha == 1;
  }
  Ref<ZVBezierPath> collected = eachDotAtOnce ? nullptr : make<ZVBezierPath>();

  // Dots centred more than a step outside the visible clip cannot show.
  double step = m_size;
  Rect visible = RectIntersection(context->clipBoundingBox(), RectInset(bounds, -step, -step));
  if (!RectIsNull(visible) && isFiniteRect(visible)) {
    // A 10000 by 10000 view at step 5 estimates 2003 * 4003 dots, about 8 million, so the step
    // roughly doubles to 10. Diameters grow with it.
    double dots = (visible.size.width / step + 3) * (visible.size.height * 2 / step + 3);
    if (dots > MaximumDots) step *= std::sqrt(dots / MaximumDots);
    double rowStep = step / 2;
    double firstY = bounds.minY() - step;
    // Rows are numbered from the bounds, so skipping hidden ones keeps the parity that staggering
    // uses. With bounds from 0, step 10 and a view from 100, the first row is 20, at y = 90.
    int64_t firstRow = std::max<int64_t>(0, int64_t(std::floor((visible.minY() - step - firstY) / rowStep)));
    for (int64_t row = firstRow;; ++row) {
      double y = firstY + double(row) * rowStep;
      if (y > bounds.maxY() + step || y > visible.maxY() + step) break;
      double x0 = RectGetMidX(bounds) + ((m_stagger && (row & 1)) ? step / 2 : 0);
      double left = std::max(bounds.minX(), visible.minX()) - step;
      double right = std::min(bounds.maxX(), visible.maxX()) + step;
      for (int64_t k = int64_t(std::ceil((left - x0) / step)); x0 + double(k) * step <= right; ++k) {
        double x = x0 + double(k) * step;
        double d = dotDiameter(brightnessAtPointWithinBounds({x, y}, bounds), step);
        if (d <= 0.5) continue;
        Ref<ZVBezierPath> dot = ZVBezierPath::bezierPathWithOvalInRect(makeRect(x - d / 2, y - d / 2, d, d));
        if (collected) collected->appendBezierPath(dot.get());
        else dotGradient->fillPath(dot.get(), context);
      }
    }
  }
  if (collected && !collected->isEmpty()) {
    collected->setWindingRule(0);
    dotGradient->fillPath(collected.get(), context);
  }
  context->restoreGState();
  cleanup();
}

}  // namespace vg
