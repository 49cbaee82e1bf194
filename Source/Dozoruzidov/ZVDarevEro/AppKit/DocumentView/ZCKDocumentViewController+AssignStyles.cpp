// Assign Styles: the sheet that maps the script's characters and keyword tags to the
// comic's styles, and the question that offers it after a comic was started.
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Styles/ZCKAssignStyleWindowController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Panels/Alert.h"
#include "Platform/UI/Windows/ModalSession.h"
#include "Platform/UI/Windows/Panel.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

namespace {
QString localized(const char* text) { return Bundle::localizedString(QString::fromUtf8(text)); }
}  // namespace

void ZCKDocumentViewController::assignStylesForScriptElements() {
  Window* window = documentWindow();
  // One sheet at a time on the window.
  if (!window || m_assignStyleController || attachedSheet(window)) return;
  Ref<ZCKAssignStyleWindowController> controller =
      ZCKAssignStyleWindowController::assignStyleWindowControllerForDocumentViewController(this);
  Window* sheet = controller->window();
  // Leaves before the member is set; otherwise a controller without a window would block later
  // attempts.
  if (!sheet) return;
  // The member keeps the controller alive while its sheet is up and marks the sheet as open, both
  // for the guard above and for validateWindowCommand(). The end handler clears it.
  m_assignStyleController = controller;
  // The handler holds this controller weakly, so an open sheet does not keep a document view
  // controller alive.
  beginSheet(window, sheet, [weak = WeakRef<ZCKDocumentViewController>(this)](ModalResponse) {
    if (auto self = weak.lock()) self->m_assignStyleController = nullptr;
  });
}

void ZCKDocumentViewController::promptForScriptStyles() {
  Window* window = documentWindow();
  if (!window || attachedSheet(window)) return;
  auto alert = make<Alert>();
  alert->setMessageText(localized("Assign Styles to Script Elements?"));
  alert->setInformativeText(
      localized("You can change the style assigments for your script elements and characters for faster layout."));
  // The order of the buttons matters: the one added first answers with AlertFirstButtonReturn,
  // which the handler takes as consent.
  alert->addButtonWithTitle(localized("Assign Styles"));
  alert->addButtonWithTitle(localized("Cancel"));
  // The alert is captured by its own handler, so it outlives this method's local reference while
  // the sheet is up.
  alert->beginSheetModalForWindow(window, [weak = WeakRef<ZCKDocumentViewController>(this), alert](ModalResponse response) {
    auto self = weak.lock();
    // Sent by action name, as a menu item would send it, instead of calling
    // assignStylesForScriptElements() directly.
    if (self && response == AlertFirstButtonReturn) self->performAction(QStringLiteral("assignStylesForScriptElements:"), nullptr);
  });
}

}  // namespace vg
