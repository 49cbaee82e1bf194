/*
 * Wraps a control's Qt widget in a view widget, keeps it filling the whole area and opens the way
 * for the mouse down to it.
 */
#include "Platform/UI/Controls/ControlWidget.h"

#include <QResizeEvent>

#include "Platform/UI/Controls/Control.h"

namespace vg {

ControlWidget::ControlWidget(View* view, QWidget* inner) : ViewWidget(view, nullptr), m_inner(inner) {
  setAttribute(Qt::WA_TransparentForMouseEvents, false);
  inner->setParent(this);
  inner->setGeometry(rect());
  inner->show();
}

ControlWidget::~ControlWidget() {
  // The inner widget is destroyed along with this one as its child, so the control must drop its
  // pointer.
  if (auto* control = dynamic_cast<Control*>(view())) control->m_inner = nullptr;
}

void ControlWidget::resizeEvent(QResizeEvent* event) {
  ViewWidget::resizeEvent(event);
  m_inner->setGeometry(rect());
}

void ControlWidget::showEvent(QShowEvent* event) {
  ViewWidget::showEvent(event);
  // The constructor has no parent yet, so the walk up waits until showing; it stops below the
  // window.
  for (QWidget* w = parentWidget(); w && !w->isWindow(); w = w->parentWidget())
    if (dynamic_cast<ViewWidget*>(w)) w->setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

// The Qt control covers the whole widget and paints itself.
void ControlWidget::paintEvent(QPaintEvent*) {}

}  // namespace vg
