// The widget that shows a View: it paints the view's dirty region through a
// GraphicsContext, straight into the window's image where it can, else over a
// reused scratch image, and lets the mouse through to the window, which routes input
// by the views' own hit testing.
#pragma once
#include <QWidget>

#include "Platform/Graphics/AffineTransform.h"

typedef struct _cairo_surface cairo_surface_t;
class QPainter;

namespace vg {

class View;

class ViewWidget : public QWidget {
 public:
  ViewWidget(View* view, QWidget* parent);
  ~ViewWidget() override;
  View* view() const { return m_view; }
  void detachView() { m_view = nullptr; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  AffineTransform boundsToWidget() const;
  bool paintStraightIntoDevice(QPainter& painter, const QRegion& region);
  void drawViewOnto(cairo_surface_t* surface, const AffineTransform& toPixels, const QRegion& region,
                    const QTransform& widgetToPixels);

  View* m_view;
};

}  // namespace vg
