/*
 * Lets cairo-based drawing code paint into a Qt widget by way of a temporary image at the widget's
 * pixel resolution.
 */
#include "Platform/UI/Controls/WidgetPainting.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cairo.h>
#include <cmath>

#include "Platform/Graphics/AffineTransform.h"
#include "Platform/Graphics/GraphicsContext.h"

namespace vg {

void paintThroughGraphicsContext(QWidget& widget, QPainter& painter,
                                 const std::function<void(GraphicsContext&)>& draw) {
  const double ratio = widget.devicePixelRatioF();
  // Rounds up so that no edge is cut: 101 points at ratio 1.5 make 152 pixels.
  const int width = int(std::ceil(widget.width() * ratio)), height = int(std::ceil(widget.height() * ratio));
  if (width <= 0 || height <= 0) return;
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  // The surface draws straight into the image's memory, so both need the same premultiplied layout
  // and the image must outlive the surface.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(image.bits(), CAIRO_FORMAT_ARGB32, width, height,
                                                                 int(image.bytesPerLine()));
  {
    Ref<GraphicsContext> context =
        GraphicsContext::createOverSurface(surface, AffineTransformMakeScale(ratio, ratio), true);
    if (context) {
      GraphicsContext::pushCurrent(context.get());
      draw(*context);
      GraphicsContext::popCurrent();
    }
  }
  // Pending drawing has to reach the image before Qt reads it.
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  painter.drawImage(QRectF(0, 0, widget.width(), widget.height()), image);
}

}  // namespace vg
