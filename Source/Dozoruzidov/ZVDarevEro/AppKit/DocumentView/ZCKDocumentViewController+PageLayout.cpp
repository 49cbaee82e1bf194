// Page Setup…: the page setup sheet, or the document's page layout panel, whose paper
// becomes the comic's page format.
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/PageSetup/ZCKPageSetupViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Document/ZCKDocument.h"
#include "Platform/UI/Windows/ModalSession.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

// The document's own panel is reached only when showPageSetupSheet returns false, which happens
// without a window or without a comic. A sheet that is already up counts as handled.
void ZCKDocumentViewController::runPageLayout(Object*) {
  if (showPageSetupSheet()) return;
  auto* desktopDocument = dynamic_cast<ZCKDocument*>(document());
  if (desktopDocument && view()) desktopDocument->runPageLayout(view()->window());
}

bool ZCKDocumentViewController::showPageSetupSheet() {
  Window* window = view() ? view()->window() : nullptr;
  if (!window || !comic()) return false;
  if (m_pageSetupSheet) return true;  // already up
  // A new controller each time the sheet opens.
  m_pageSetupController = ZCKPageSetupViewController::initWithDocumentViewController(this);
  View* content = m_pageSetupController->view();  // loaded: the list and the fields filled
  m_pageSetupSheet = Window::create(content->frame(), WindowStyleTitled);
  m_pageSetupSheet->setContentView(content);
  // This object keeps the controller, and the controller keeps the handlers, so a strong reference
  // in them would hold both in a cycle.
  WeakRef<ZCKDocumentViewController> weak(this);
  m_pageSetupController->setDismissHandler([weak] {
    if (Ref<ZCKDocumentViewController> self = weak.lock()) self->dismissPageSetupSheet();
  });
  m_pageSetupController->setBeepHandler([weak] {
    if (Ref<ZCKDocumentViewController> self = weak.lock()) self->beep();
  });
  // The completion block holds its own reference, so the window can still be ordered out after
  // dismissPageSetupSheet has cleared the member.
  Ref<Window> sheet = m_pageSetupSheet;
  beginSheet(window, sheet.get(), [weak, sheet](ModalResponse) {
    Ref<ZCKDocumentViewController> self = weak.lock();
    sheet->orderOut(nullptr);
    // The members are cleared only if they still belong to this sheet, so a late completion cannot
    // drop a sheet opened since.
    if (self && self->m_pageSetupSheet == sheet) {
      self->m_pageSetupSheet = nullptr;
      self->m_pageSetupController = nullptr;
    }
  });
  m_pageSetupController->viewDidAppear();
  return true;
}

void ZCKDocumentViewController::dismissPageSetupSheet() {
  // A local reference is needed because ending the sheet can run the completion block, which
  // clears the member.
  Ref<Window> sheet = m_pageSetupSheet;
  Window* parent = sheet ? sheetParent(sheet.get()) : nullptr;
  if (sheet && parent) endSheet(parent, sheet.get(), ModalResponseCancel);
  else if (sheet) sheet->orderOut(nullptr);
  m_pageSetupSheet = nullptr;
  m_pageSetupController = nullptr;
}

}  // namespace vg
