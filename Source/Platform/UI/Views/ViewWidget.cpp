#include "Platform/UI/Views/ViewWidget.h"

#include <QPaintEvent>
#include <QPainter>
#include <cairo.h>
#include <cmath>
#include <cstring>

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Views/DeviceSurface.h"
#include "Platform/UI/Views/View.h"

namespace vg {

namespace {

// One scratch image for all views: painting happens on the main thread, one widget at a
// time, and only the exposed part of a view is ever painted into it.
QImage& scratchImage(QSize size) {
  static QImage image;
  if (image.width() < size.width() || image.height() < size.height()) {
    image = QImage(std::max(size.width(), image.width()), std::max(size.height(), image.height()),
                   QImage::Format_ARGB32_Premultiplied);
  }
  return image;
}

}  // namespace

ViewWidget::ViewWidget(View* view, QWidget* parent) : QWidget(parent), m_view(view) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
}

ViewWidget::~ViewWidget() {
  if (m_view) m_view->widgetDestroyed();
}

// Draws the view into `surface`, whose pixels `toPixels` maps the bounds to, clipped to
// `region` (widget coordinates) taken through `widgetToPixels`.
void ViewWidget::drawViewOnto(cairo_surface_t* surface, const AffineTransform& toPixels, const QRegion& region,
                              const QTransform& widgetToPixels) {
  std::vector<Rect> dirty;
  Ref<GraphicsContext> context = GraphicsContext::createOverSurface(surface, toPixels, true);
  if (!context) return;
  cairo_t* cr = context->cairoContext();
  cairo_matrix_t saved;
  cairo_get_matrix(cr, &saved);
  cairo_identity_matrix(cr);
  const AffineTransform fromPixels = AffineTransformInvert(toPixels);
  for (const QRect& r : region) {
    const QRectF p = widgetToPixels.mapRect(QRectF(r));
    cairo_rectangle(cr, p.x(), p.y(), p.width(), p.height());
    dirty.push_back(RectApplyAffineTransform(makeRect(p.x(), p.y(), p.width(), p.height()), fromPixels));
  }
  context->clip();  // through the context, which keeps track of a rectangular clip
  cairo_set_matrix(cr, &saved);
  GraphicsContext::pushCurrent(context.get());
  m_view->drawRects(dirty);
  GraphicsContext::popCurrent();
}

// Bounds -> window base -> window pixels (y down) -> this widget's own coordinates.
AffineTransform ViewWidget::boundsToWidget() const {
  const Rect placed = m_view->widgetRectInWindow();
  return AffineTransformConcat(m_view->transformToWindowPixels(),
                               AffineTransformMakeTranslation(-placed.origin.x, -placed.origin.y));
}

// A view draws straight into the image the painter paints on (the window's backing
// store) when that is a plain 32-bit image reached by a scale and a translation: no
// scratch image, no second copy.
bool ViewWidget::paintStraightIntoDevice(QPainter& painter, const QRegion& region) {
  DeviceSurface device(painter);
  if (!device.surface()) return false;
  const QTransform& toDevice = device.widgetToDevice();
  const AffineTransform widgetToDevice =
      AffineTransformMake(toDevice.m11(), 0, 0, toDevice.m22(), toDevice.dx(), toDevice.dy());
  drawViewOnto(device.surface(), AffineTransformConcat(boundsToWidget(), widgetToDevice), region, toDevice);
  return true;
}

void ViewWidget::paintEvent(QPaintEvent* event) {
  if (!m_view) return;
  const QRect exposed = event->rect();
  if (exposed.isEmpty()) return;
  const bool opaque = m_view->isOpaque();
  QPainter painter(this);
  // What the superviews painted is already under this view in the window's image, so
  // a transparent view draws over it in place as an opaque one does.
  if (paintStraightIntoDevice(painter, event->region())) return;

  const double ratio = devicePixelRatioF();
  const QSize pixels(int(std::ceil(exposed.width() * ratio)), int(std::ceil(exposed.height() * ratio)));
  QImage& scratch = scratchImage(pixels);
  uchar* bits = scratch.bits();
  const int stride = int(scratch.bytesPerLine());
  // The widget -> the exposed rect's pixels. Only the region's own rects are cleared and
  // shown: the exposed rect around two thin strips can be the whole window.
  QTransform widgetToScratch = QTransform::fromTranslate(-exposed.x(), -exposed.y());
  widgetToScratch *= QTransform::fromScale(ratio, ratio);
  const QRect scratchRect(QPoint(0, 0), pixels);
  if (!opaque) {
    for (const QRect& r : event->region()) {
      const QRect cleared = widgetToScratch.mapRect(QRectF(r)).toAlignedRect() & scratchRect;
      for (int row = cleared.top(); row <= cleared.bottom(); ++row)
        std::memset(bits + size_t(row) * stride + size_t(cleared.left()) * 4, 0, size_t(cleared.width()) * 4);
    }
  }
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(bits, CAIRO_FORMAT_ARGB32, pixels.width(), pixels.height(), stride);
  const AffineTransform toPixels = AffineTransformConcat(
      boundsToWidget(), AffineTransformMake(ratio, 0, 0, ratio, -exposed.x() * ratio, -exposed.y() * ratio));
  drawViewOnto(surface, toPixels, event->region(), widgetToScratch);
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);

  if (opaque) painter.setCompositionMode(QPainter::CompositionMode_Source);
  for (const QRect& r : event->region())
    painter.drawImage(QRectF(r), scratch, widgetToScratch.mapRect(QRectF(r)));
}

}  // namespace vg
