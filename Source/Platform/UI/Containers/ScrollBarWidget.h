// A scroll bar that draws its track, arrows and knob itself, straight into the window's
// image: it repaints on every scroll and zoom, and the style's gradients over a tall bar
// went through Qt's thread pool, which cost more than the rest of a frame's compositing.
// Geometry and input stay the style's, so a click lands where the style says.
#pragma once
#include <QScrollBar>

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_matrix cairo_matrix_t;

namespace vg {

class ScrollBarWidget : public QScrollBar {
 public:
  explicit ScrollBarWidget(Qt::Orientation orientation, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Track, arrows and knob onto `surface`, whose pixels `toPixels` maps the widget to.
  void draw(cairo_surface_t* surface, const cairo_matrix_t& toPixels, const QRegion& region);
};

}  // namespace vg
