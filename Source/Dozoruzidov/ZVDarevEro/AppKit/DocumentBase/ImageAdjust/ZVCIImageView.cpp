/*
 * Draws a filter image inside a rounded outline, from back to front: background, clipped image,
 * frame line. The setters only store a value and ask for a redraw; drawRect does the rendering. It
 * makes the filter context when an image is first drawn and keeps the resulting bitmap, so drawing
 * the same image object again need not run the filters.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/ImageAdjust/ZVCIImageView.h"

#include <cmath>

#include "Dozoruzidov/ZVAppKit/Theme/ZVSystemColors.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/Imaging/BitmapBridge.h"
#include "Platform/Imaging/FilterContext.h"
#include "Platform/Imaging/FilterImage.h"

namespace vg {

VG_DEFINE_CLASS(ZVCIImageView)

namespace {
// A rounded rect, counter-clockwise from its bottom edge; a plain rect for radius 0.
GraphicsPath roundedRect(const Rect& r, double radius) {
  GraphicsPath path;
  // Limits the radius to half the shorter side so that neighbouring arcs cannot overlap: a 100 by
  // 20 rect asked for radius 15 gets 10. A negative radius becomes 0.
  radius = std::max(0.0, std::min({radius, r.size.width / 2, r.size.height / 2}));
  if (radius == 0) {
    path.addRect(r);
    return path;
  }
  const double x0 = r.origin.x, y0 = r.origin.y, x1 = x0 + r.size.width, y1 = y0 + r.size.height;
  // Starts just past the first corner; each arc call then adds the straight edge up to its corner
  // as well.
  path.moveToPoint({x0 + radius, y0});
  path.addArcToPoint({x1, y0}, {x1, y1}, radius);
  path.addArcToPoint({x1, y1}, {x0, y1}, radius);
  path.addArcToPoint({x0, y1}, {x0, y0}, radius);
  path.addArcToPoint({x0, y0}, {x1, y0}, radius);
  path.closeSubpath();
  return path;
}
}  // namespace

// The separator grey and the control background, as the view starts both ways.
ZVCIImageView::ZVCIImageView()
    : m_frameColor(RGBAColor{0, 0, 0, 0.1}), m_backgroundColor(controlBackgroundColor()) {}

ZVCIImageView::~ZVCIImageView() = default;

Ref<ZVCIImageView> ZVCIImageView::create(const Rect& frame) {
  auto view = make<ZVCIImageView>();
  view->initWithFrame(frame);
  return view;
}

void ZVCIImageView::setKeepAspectRatio(bool keep) {
  m_keepAspectRatio = keep;
  setNeedsDisplay(true);
}

void ZVCIImageView::setShouldDrawFrame(bool draw) {
  m_shouldDrawFrame = draw;
  setNeedsDisplay(true);
}

void ZVCIImageView::setImage(FilterImage* image) {
  if (image == m_image.get()) return;
  m_image = Ref<FilterImage>(image);
  setNeedsDisplay(true);
}

void ZVCIImageView::setFrameWidth(double width) {
  m_frameWidth = width;
  setNeedsDisplay(true);
}

void ZVCIImageView::setFrameCornerRadius(double radius) {
  m_frameCornerRadius = radius;
  setNeedsDisplay(true);
}

void ZVCIImageView::setFrameColor(std::optional<RGBAColor> color) {
  m_frameColor = color;
  setNeedsDisplay(true);
}

void ZVCIImageView::setBackgroundColor(std::optional<RGBAColor> color) {
  m_backgroundColor = color;
  setNeedsDisplay(true);
}

// The line is stroked centred on this path. With a frame width of 2 the path lies 2 inside the
// bounds and the line covers 1 to 3, so nothing is cut off at the view's edge.
GraphicsPath ZVCIImageView::framePath() const {
  return roundedRect(RectInset(bounds(), m_frameWidth, m_frameWidth), m_frameCornerRadius);
}

// For bounds of 100 by 50 and a frame width of 2 the insets are 1 and 1, leaving 96 by 46 at (2,
// 2).
Rect ZVCIImageView::imageRect() const {
  Rect target = RectInset(RectInset(bounds(), m_frameWidth / 2, m_frameWidth / 2), 1, 1);
  if (m_keepAspectRatio && m_image) {
    const Rect extent = m_image->extent();
    // An endless image has no proportions to keep, so it fills the whole target.
    if (std::isfinite(extent.size.width) && std::isfinite(extent.size.height)) target = ZVFitRectInRect(extent, target, false);
  }
  return target;
}

void ZVCIImageView::drawRect(const Rect&) {
  GraphicsContext* gc = GraphicsContext::current();
  if (!gc) return;
  const GraphicsPath outline = framePath();
  if (m_backgroundColor) {
    gc->setFillColor(*m_backgroundColor);
    gc->beginPath();
    gc->addPath(outline);
    gc->fillPath();
  }
  if (m_image) {
    if (!m_context) m_context = std::make_unique<FilterContext>(FilterContextOptions{QStringLiteral("sRGB"), true});
    Ref<FilterImage> shown = m_image;
    const Rect extent = shown->extent();
    // A bitmap needs a finite size, so an endless image is cropped first.
    if (!std::isfinite(extent.size.width) || !std::isfinite(extent.size.height)) shown = shown->imageByCroppingToRect(bounds());
    if (m_renderedFrom != m_image.get() || !m_rendered) {
      m_rendered = bitmapFromFilterImage(shown, *m_context);
      m_renderedFrom = m_image.get();
    }
    // Rendering may yield nothing; the image is then left out and tried again at the next drawing.
    if (m_rendered) {
      gc->saveGState();
      gc->beginPath();
      gc->addPath(outline);
      gc->clip();
      gc->drawImage(imageRect(), m_rendered.get());
      // Ends the clip before the frame is stroked; otherwise the half of the line outside the
      // outline would be lost.
      gc->restoreGState();
    }
  }
  if (m_shouldDrawFrame && m_frameColor) {
    gc->setStrokeColor(*m_frameColor);
    gc->setLineWidth(m_frameWidth);
    gc->beginPath();
    gc->addPath(outline);
    gc->strokePath();
  }
}

}  // namespace vg
