// The widget of a control (or of a container over a Qt widget): a view widget that
// takes the mouse and holds the Qt widget filling it. View widgets let the mouse through to their window, and Qt
// would then never look inside them; so the view widgets above a shown control take
// the mouse too and pass what they do not use up to the window.
#pragma once
#include "Platform/UI/Views/ViewWidget.h"

namespace vg {

class View;

class ControlWidget : public ViewWidget {
 public:
  ControlWidget(View* view, QWidget* inner);
  ~ControlWidget() override;
  QWidget* inner() const { return m_inner; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* m_inner;
};

}  // namespace vg
