// Page Setup…: the page setup sheet, or the document's page layout panel, whose paper
// becomes the comic's page format.
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Document/ZCKDocument.h"
#include "Platform/UI/Views/View.h"

namespace vg {

void ZCKDocumentViewController::runPageLayout(Object*) {
  if (showPageSetupSheet()) return;
  auto* desktopDocument = dynamic_cast<ZCKDocument*>(document());
  if (desktopDocument && view()) desktopDocument->runPageLayout(view()->window());
}

}  // namespace vg
