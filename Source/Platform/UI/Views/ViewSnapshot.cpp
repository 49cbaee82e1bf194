/*
 * Grabs the widget behind a window or a view into an image; a null argument, or one without a
 * widget, gives a null QImage.
 */
#include "Platform/UI/Views/ViewSnapshot.h"

#include <QWidget>

#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

QImage snapshotOfWindow(Window* window) {
  QWidget* widget = window ? window->widget() : nullptr;
  return widget ? widget->grab().toImage() : QImage();
}

QImage snapshotOfView(View* view) {
  QWidget* widget = view ? view->widget() : nullptr;
  return widget ? widget->grab().toImage() : QImage();
}

}  // namespace vg
