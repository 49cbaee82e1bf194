// A panel over one of Qt's own dialogs, run modally or as a sheet on a window (the page
// layout and print panels). Subclasses make a dialog for each run, hand it to
// `watchDialog`, and read what was chosen in `dialogAccepted`. A sheet ends with its
// window; its completion is called after the dialog's signal, so it may let the panel go.
#pragma once
#include "Platform/Foundation/Runtime.h"
#include "Platform/UI/Windows/ModalResponse.h"

class QDialog;

namespace vg {

class Window;

class DialogPanel : public Object {
  VG_OBJECT(DialogPanel, Object)

 public:
  ~DialogPanel() override;
  // Ends the panel as its buttons do.
  void finish(ModalResponse code);

 protected:
  // The dialog of the current run; none before the first.
  virtual QDialog* currentDialog() const = 0;
  // The dialog was accepted: read what was chosen (before the completion runs).
  virtual void dialogAccepted() {}
  // Ends the panel when the dialog does; once for each dialog made.
  void watchDialog(QDialog* dialog);
  // Runs the dialog application-modal; none made: cancelled.
  ModalResponse runDialogModal(QDialog* dialog);
  // Opens the dialog as a sheet on the window; none made: the completion is cancelled.
  void beginDialogSheet(QDialog* dialog, Window* window, ModalCompletion completion);

 private:
  void dialogFinished(int result);
  void stopObservingWindow();

  ModalCompletion m_completion;
  Ref<Object> m_windowObserver;
  bool m_finishing = false;
};

}  // namespace vg
