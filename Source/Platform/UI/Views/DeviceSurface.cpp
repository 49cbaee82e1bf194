/*
 * Wraps the image under a painter in a Cairo surface that shares its pixels, or leaves the surface
 * null when the device does not fit, so surface() has to be tested before drawing.
 */
#include "Platform/UI/Views/DeviceSurface.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <cairo.h>

namespace vg {

DeviceSurface::DeviceSurface(QPainter& painter) {
  QPaintEngine* engine = painter.paintEngine();
  QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
  if (!device || device->devType() != QInternal::Image) return;
  auto* image = static_cast<QImage*>(device);
  const bool argb = image->format() == QImage::Format_ARGB32_Premultiplied;
  if (!argb && image->format() != QImage::Format_RGB32) return;
  const QTransform toDevice = painter.deviceTransform();
  // Rotation, shear, mirroring and unequal scales are turned away, so m11 alone gives the scale.
  if (toDevice.type() > QTransform::TxScale || toDevice.m11() <= 0 || toDevice.m11() != toDevice.m22()) return;
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(image->bits(), argb ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24,
                                          image->width(), image->height(), int(image->bytesPerLine()));
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    // Cairo hands back an error surface rather than null, and it is released like any other.
    cairo_surface_destroy(surface);
    return;
  }
  m_surface = surface;
  m_toDevice = toDevice;
}

DeviceSurface::~DeviceSurface() {
  if (!m_surface) return;
  cairo_surface_flush(m_surface);
  cairo_surface_destroy(m_surface);
}

}  // namespace vg
