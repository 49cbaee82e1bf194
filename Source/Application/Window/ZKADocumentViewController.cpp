/*
 * The view controller's answers that depend on the application: a file's type comes from the
 * document controller's static lookup, the arrange tools are one shared window, and a document of
 * another class reads as null.
 */
#include "Application/Window/ZKADocumentViewController.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ArrangeTools/ZCKArrangeToolsWindowController.h"
#include "Application/ZKADocumentController.h"

namespace vg {

VG_DEFINE_CLASS(ZKADocumentViewController)

ZKADocument* ZKADocumentViewController::myDocument() const { return dynamic_cast<ZKADocument*>(document()); }

QString ZKADocumentViewController::typeForContentsOfURL(const QString& path) const {
  return ZKADocumentController::typeForContentsOfPath(path);
}

void ZKADocumentViewController::showArrangeTools(Object* sender) {
  ZCKArrangeToolsWindowController::sharedWindowController()->showWindow(sender);
}

}  // namespace vg
