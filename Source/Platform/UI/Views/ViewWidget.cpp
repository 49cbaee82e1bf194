#include "Platform/UI/Views/ViewWidget.h"

#include <QPaintEvent>
#include <QPainter>
#include <cairo.h>
#include <cmath>
#include <cstring>

#include "Platform/Graphics/GraphicsContext.h"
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

void ViewWidget::paintEvent(QPaintEvent* event) {
  if (!m_view) return;
  const QRect exposed = event->rect();
  if (exposed.isEmpty()) return;
  const double ratio = devicePixelRatioF();
  const QSize pixels(int(std::ceil(exposed.width() * ratio)), int(std::ceil(exposed.height() * ratio)));
  QImage& scratch = scratchImage(pixels);
  uchar* bits = scratch.bits();
  const int stride = int(scratch.bytesPerLine());
  const bool opaque = m_view->isOpaque();
  if (!opaque) {
    for (int row = 0; row < pixels.height(); ++row) std::memset(bits + size_t(row) * stride, 0, size_t(pixels.width()) * 4);
  }
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(bits, CAIRO_FORMAT_ARGB32, pixels.width(), pixels.height(), stride);

  // Bounds -> window base -> window pixels (y down) -> this widget -> the exposed rect's pixels.
  AffineTransform toPixels = m_view->transformToWindowPixels();
  const Rect placed = m_view->widgetRectInWindow();
  toPixels = AffineTransformConcat(toPixels, AffineTransformMakeTranslation(-(placed.origin.x + exposed.x()),
                                                                            -(placed.origin.y + exposed.y())));
  toPixels = AffineTransformConcat(toPixels, AffineTransformMakeScale(ratio, ratio));

  std::vector<Rect> dirty;
  {
    Ref<GraphicsContext> context = GraphicsContext::createOverSurface(surface, toPixels, true);
    if (context) {
      cairo_t* cr = context->cairoContext();
      cairo_matrix_t saved;
      cairo_get_matrix(cr, &saved);
      cairo_identity_matrix(cr);
      const AffineTransform fromPixels = AffineTransformInvert(toPixels);
      for (const QRect& r : event->region()) {
        const double x = (r.x() - exposed.x()) * ratio, y = (r.y() - exposed.y()) * ratio;
        const double w = r.width() * ratio, h = r.height() * ratio;
        cairo_rectangle(cr, x, y, w, h);
        dirty.push_back(RectApplyAffineTransform(makeRect(x, y, w, h), fromPixels));
      }
      context->clip();  // through the context, which keeps track of a rectangular clip
      cairo_set_matrix(cr, &saved);
      GraphicsContext::pushCurrent(context.get());
      m_view->drawRects(dirty);
      GraphicsContext::popCurrent();
    }
  }
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);

  QPainter painter(this);
  if (opaque) painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(QRectF(exposed), scratch, QRectF(0, 0, pixels.width(), pixels.height()));
}

}  // namespace vg
