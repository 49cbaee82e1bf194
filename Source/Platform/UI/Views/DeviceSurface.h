// A Cairo surface over the 32-bit image a painter paints on (a window's backing store),
// for drawing straight into it without a scratch copy. Qt's own fills hand tall areas to
// its thread pool, which costs more than the pixels when a few widgets repaint every frame.
#pragma once
#include <QTransform>

typedef struct _cairo_surface cairo_surface_t;
class QPainter;

namespace vg {

class DeviceSurface {
 public:
  // Over `painter`'s device when that is an RGB32 or premultiplied ARGB32 image reached by
  // a uniform scale and a translation; otherwise `surface()` is null.
  explicit DeviceSurface(QPainter& painter);
  ~DeviceSurface();  // flushes the drawing into the image
  DeviceSurface(const DeviceSurface&) = delete;
  DeviceSurface& operator=(const DeviceSurface&) = delete;

  cairo_surface_t* surface() const { return m_surface; }
  const QTransform& widgetToDevice() const { return m_toDevice; }

 private:
  cairo_surface_t* m_surface = nullptr;
  QTransform m_toDevice;
};

}  // namespace vg
