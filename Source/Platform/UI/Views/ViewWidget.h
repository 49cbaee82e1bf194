// The widget that shows a View: it paints the view's dirty region through a
// GraphicsContext over a reused scratch image and lets the mouse through to the
// window, which routes input by the views' own hit testing.
#pragma once
#include <QWidget>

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
  View* m_view;
};

}  // namespace vg
