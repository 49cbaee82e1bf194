// The application's document view controller: the comic kit's, with the application's
// answers for the document types it reads and the arrange tools palette.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController.h"

namespace vg {

class ZKADocument;

class ZKADocumentViewController : public ZCKDocumentViewController {
  VG_OBJECT(ZKADocumentViewController, ZCKDocumentViewController)
 public:
  // The document when it is the application's.
  ZKADocument* myDocument() const;

 protected:
  QString typeForContentsOfURL(const QString& path) const override;
  void showArrangeTools(Object* sender) override;
};

}  // namespace vg
