// Shows one of Qt's own dialogs as a sheet of a window: transient for the window and
// modal to it alone. The dialog stays a top-level widget: made a child of the window's
// widget, or made transient before it first shows, it is never painted under X11.
#pragma once

class QDialog;

namespace vg {

class Window;

// Opens the dialog (QDialog::open); false when the window has no widget.
bool openDialogAsSheet(QDialog* dialog, Window* window);

}  // namespace vg
