/*
 * Runs a subclass's Qt dialog in a nested event loop or as a sheet. The window's closing calls
 * finish, which accepts or rejects the dialog, and the finished signal that follows leads to
 * dialogFinished, provided watchDialog was called on that dialog. There the choice is read, the
 * window observer dropped and a sheet's completion queued.
 */
#include "Platform/UI/Panels/DialogPanel.h"

#include <QApplication>
#include <QDialog>

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Panels/DialogSheet.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(DialogPanel)

DialogPanel::~DialogPanel() { stopObservingWindow(); }

void DialogPanel::watchDialog(QDialog* dialog) {
  QObject::connect(dialog, &QDialog::finished, [this](int result) { dialogFinished(result); });
}

ModalResponse DialogPanel::runDialogModal(QDialog* dialog) {
  // exec runs a nested event loop, in which the last outside reference to the panel may be
  // dropped.
  Ref<DialogPanel> hold(this);
  if (!dialog) return ModalResponseCancel;
  dialog->setWindowModality(Qt::ApplicationModal);
  return dialog->exec() == QDialog::Accepted ? ModalResponseOK : ModalResponseCancel;
}

void DialogPanel::beginDialogSheet(QDialog* dialog, Window* window, ModalCompletion completion) {
  if (!dialog) {
    if (completion) completion(ModalResponseCancel);
    return;
  }
  m_completion = std::move(completion);
  stopObservingWindow();
  WeakRef<DialogPanel> weak(this);
  m_windowObserver = NotificationCenter::defaultCenter().addObserverForName(
      WindowWillCloseNotification, window, [weak](const Notification&) {
        if (Ref<DialogPanel> panel = weak.lock()) panel->finish(ModalResponseCancel);
      });
  openDialogAsSheet(dialog, window);
}

void DialogPanel::finish(ModalResponse code) {
  QDialog* dialog = currentDialog();
  // A hidden dialog has already ended, so a late or repeated call does nothing.
  if (!dialog || !dialog->isVisible()) return;
  if (code == ModalResponseOK) dialog->accept();
  else dialog->reject();
}

void DialogPanel::dialogFinished(int result) {
  QDialog* dialog = currentDialog();
  // dialogAccepted is subclass code and may end the dialog again; the flag stops that second pass.
  // Moving m_completion out below makes it run once at most.
  if (m_finishing || !dialog) return;
  m_finishing = true;
  Ref<DialogPanel> hold(this);
  if (result == QDialog::Accepted) dialogAccepted();
  stopObservingWindow();
  ModalCompletion completion = std::move(m_completion);
  m_completion = nullptr;
  dialog->hide();
  m_finishing = false;
  // After the dialog's signal: the completion may let the panel, and so the dialog, go.
  if (completion)
    QMetaObject::invokeMethod(
        qApp, [completion, response = result == QDialog::Accepted ? ModalResponseOK : ModalResponseCancel] { completion(response); },
        Qt::QueuedConnection);
}

void DialogPanel::stopObservingWindow() {
  if (!m_windowObserver) return;
  NotificationCenter::defaultCenter().removeObserver(m_windowObserver.get());
  m_windowObserver = nullptr;
}

}  // namespace vg
