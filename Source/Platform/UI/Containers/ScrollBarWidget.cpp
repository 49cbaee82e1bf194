/*
 * Paints a Qt scroll bar with cairo, leaving behaviour and the placing of its parts to QScrollBar
 * and the style. paintEvent() picks the target, either the painter's own surface or a temporary
 * picture, and supplies a matrix from widget units to its pixels. draw() then works in widget
 * units for both, so the two paths look alike.
 */
#include "Platform/UI/Containers/ScrollBarWidget.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>
#include <cairo.h>
#include <cmath>

#include "Platform/UI/Views/DeviceSurface.h"

namespace vg {

namespace {

void setColour(cairo_t* cr, const QColor& c) { cairo_set_source_rgba(cr, c.redF(), c.greenF(), c.blueF(), c.alphaF()); }

void roundedRect(cairo_t* cr, const QRectF& r) {
  // Half the shorter side makes the ends full half circles: a knob 8 wide and 40 high gets a
  // radius of 4.
  const double radius = std::min(r.width(), r.height()) / 2;
  // Without a new sub-path cairo would draw a line from the current point to the first arc.
  cairo_new_sub_path(cr);
  cairo_arc(cr, r.right() - radius, r.top() + radius, radius, -M_PI / 2, 0);
  cairo_arc(cr, r.right() - radius, r.bottom() - radius, radius, 0, M_PI / 2);
  cairo_arc(cr, r.left() + radius, r.bottom() - radius, radius, M_PI / 2, M_PI);
  cairo_arc(cr, r.left() + radius, r.top() + radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// A small triangle in `r`, pointing down or right, else up or left.
void arrow(cairo_t* cr, const QRectF& r, bool vertical, bool downOrRight) {
  // An empty rectangle, as for a button the style leaves out, draws nothing.
  if (r.isEmpty()) return;
  const QPointF c = r.center();
  // In a square of 15, s is 3: the triangle is 9.6 across its base and 6 from base to tip. The
  // sign of d chooses the side of the tip.
  const double s = std::min(r.width(), r.height()) * 0.2;
  const double d = downOrRight ? s : -s;
  if (vertical) {
    cairo_move_to(cr, c.x() - 1.6 * s, c.y() - d);
    cairo_line_to(cr, c.x() + 1.6 * s, c.y() - d);
    cairo_line_to(cr, c.x(), c.y() + d);
  } else {
    cairo_move_to(cr, c.x() - d, c.y() - 1.6 * s);
    cairo_line_to(cr, c.x() - d, c.y() + 1.6 * s);
    cairo_line_to(cr, c.x() + d, c.y());
  }
  cairo_close_path(cr);
  cairo_fill(cr);
}

}  // namespace

ScrollBarWidget::ScrollBarWidget(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {
  // Qt then clears nothing behind the bar, so draw() must fill the whole region, which its first
  // paint does.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ScrollBarWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  {
    DeviceSurface device(painter);
    if (device.surface()) {
      const QTransform& t = device.widgetToDevice();
      cairo_matrix_t toDevice;
      // Only scale and offset are carried over; the two shear terms are set to 0.
      cairo_matrix_init(&toDevice, t.m11(), 0, 0, t.m22(), t.dx(), t.dy());
      draw(device.surface(), toDevice, event->region());
      return;
    }
  }
  // Another device (a grab): drawn alike over a picture of the bar.
  const double ratio = devicePixelRatioF();
  // Sized in device pixels: a bar of 15 by 200 at ratio 2 needs 30 by 400.
  QImage picture(size() * ratio, QImage::Format_ARGB32_Premultiplied);
  picture.setDevicePixelRatio(ratio);
  // Cairo draws straight into the picture's memory, as both formats are premultiplied 32-bit ARGB.
  // The picture must therefore outlive the surface.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      picture.bits(), CAIRO_FORMAT_ARGB32, picture.width(), picture.height(), int(picture.bytesPerLine()));
  cairo_matrix_t toPixels;
  cairo_matrix_init_scale(&toPixels, ratio, ratio);
  draw(surface, toPixels, event->region());
  // Pending drawing has to reach the memory before Qt reads the picture.
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  painter.drawImage(QPoint(0, 0), picture);
}

void ScrollBarWidget::draw(cairo_surface_t* surface, const cairo_matrix_t& toPixels, const QRegion& region) {
  QStyleOptionSlider option;
  initStyleOption(&option);
  auto part = [&](QStyle::SubControl control) {
    return QRectF(style()->subControlRect(QStyle::CC_ScrollBar, &option, control, this));
  };
  const bool vertical = orientation() == Qt::Vertical;
  // With nothing to scroll the bar counts as disabled: faint arrows and no knob.
  const bool enabled = isEnabled() && maximum() > minimum();
  const QPalette& colours = palette();

  cairo_t* cr = cairo_create(surface);
  cairo_set_matrix(cr, &toPixels);
  // The matrix is already set, so the region is given in widget units.
  for (const QRect& r : region) cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
  cairo_clip(cr);

  setColour(cr, colours.color(QPalette::Window));
  cairo_paint(cr);
  setColour(cr, colours.color(QPalette::Mid));  // the edge towards the content
  if (vertical) cairo_rectangle(cr, 0, 0, 1, height());
  else cairo_rectangle(cr, 0, 0, width(), 1);
  cairo_fill(cr);

  QColor ink = colours.color(QPalette::WindowText);
  if (!enabled) ink.setAlphaF(0.3f);
  setColour(cr, ink);
  // A horizontal bar laid out right to left starts at the right.
  const bool mirrored = !vertical && isRightToLeft();
  // The button that steps back points up or left, or right when mirrored; the other points the
  // opposite way.
  arrow(cr, part(QStyle::SC_ScrollBarSubLine), vertical, mirrored);
  arrow(cr, part(QStyle::SC_ScrollBarAddLine), vertical, !mirrored);

  const QRectF knob = part(QStyle::SC_ScrollBarSlider);
  if (enabled && !knob.isEmpty()) {
    // A vertical knob 15 wide keeps 8 after 4 off the left and 3 off the right; the extra unit
    // lies on the side of the edge line.
    const QRectF inset = vertical ? knob.adjusted(4, 2, -3, -2) : knob.adjusted(2, 4, -2, -3);
    if (!inset.isEmpty()) {
      setColour(cr, colours.color(isSliderDown() ? QPalette::Shadow : QPalette::Dark));
      roundedRect(cr, inset);
      cairo_fill(cr);
    }
  }
  // Frees the context only; the surface stays with the caller.
  cairo_destroy(cr);
}

}  // namespace vg
