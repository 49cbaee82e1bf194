/*
 * Runs a print operation either at once, when it shows no panel, or after a sheet has let the user
 * choose settings. In the sheet case the pages are counted first, the panel is given their range,
 * and the completion copies the chosen print information back before the job runs.
 */
#include "Platform/UI/Printing/PrintOperationSheet.h"

#include "Platform/Printing/PrintOperation.h"
#include "Platform/UI/Printing/PrintPanel.h"

namespace vg {

void runOperationModalForWindow(PrintOperation* operation, Window* window,
                                std::function<void(bool printed, const QString& error)> done) {
  Ref<PrintOperation> hold(operation);
  auto finish = [done](bool printed, const QString& error) {
    if (done) done(printed, error);
  };
  if (!operation) return finish(false, {});
  if (!operation->showsPrintPanel()) {
    const bool printed = operation->runOperation();
    return finish(printed, operation->error());
  }
  Range pages;
  if (!operation->paginate(&pages)) return finish(false, operation->error());
  Ref<PrintPanel> panel(dynamic_cast<PrintPanel*>(operation->printPanel()));
  if (!panel) {
    panel = PrintPanel::printPanel();
    operation->setPrintPanel(panel.get());
  }
  auto offerPages = [](PrintPanel& panel, Range pages) {
    // Turns a start and a length into an inclusive range: location 1 and length 5 offer 1 to 5.
    // Length 0 counts as 1, so the last page never falls before the first.
    panel.setPageRange(int(pages.location), int(pages.location + std::max<uint64_t>(pages.length, 1) - 1));
  };
  offerPages(*panel, pages);
  panel->setJobTitle(operation->jobTitle());
  // A setting of an accessory that changes the pages changes the range offered.
  WeakRef<PrintPanel> weakPanel(panel.get());
  // The panel stores this handler, so a strong reference to the panel in it would keep the panel
  // alive through itself.
  panel->setPreviewChangeHandler([operation, weakPanel, offerPages] {
    Range again;
    if (Ref<PrintPanel> panel = weakPanel.lock(); panel && operation->paginate(&again)) offerPages(*panel, again);
  });
  panel->beginSheetWithPrintInfo(operation->printInfo(), window, [hold, panel, finish](ModalResponse response) {
    // The handler has only a bare pointer to the operation, so it is dropped while `hold` still
    // keeps the operation alive.
    panel->setPreviewChangeHandler(nullptr);
    if (response != ModalResponseOK) return finish(false, {});
    hold->setPrintInfo(panel->printInfo());
    const bool printed = hold->runOperation();
    finish(printed, hold->error());
  });
}

}  // namespace vg
