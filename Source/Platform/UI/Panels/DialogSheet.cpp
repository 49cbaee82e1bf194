#include "Platform/UI/Panels/DialogSheet.h"

#include <QDialog>
#include <QWindow>

#include "Platform/UI/Windows/Window.h"

namespace vg {

bool openDialogAsSheet(QDialog* dialog, Window* window) {
  QWidget* parent = window ? window->widget() : nullptr;
  if (!dialog || !parent) return false;
  dialog->setWindowModality(Qt::WindowModal);
  dialog->open();
  // Once shown, the dialog follows the window: on top of it, blocking it only. (Made
  // transient before it is first shown, the window manager keeps it unpainted.)
  if (QWindow* handle = dialog->windowHandle()) handle->setTransientParent(parent->window()->windowHandle());
  return true;
}

}  // namespace vg
