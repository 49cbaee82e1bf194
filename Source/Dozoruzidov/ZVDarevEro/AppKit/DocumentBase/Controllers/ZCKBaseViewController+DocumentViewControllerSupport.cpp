// The walk up the tree of controllers to the document view controller.
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Controllers/ZCKBaseViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Controllers/ZCKNSBaseScriptViewController.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"

namespace vg {

// The script controller's class is defined here as well; its own source has no such line.
VG_DEFINE_CLASS(ZCKBaseViewController)
VG_DEFINE_CLASS(ZCKNSBaseScriptViewController)

ZCKBaseDocumentViewController* ZCKBaseViewController::enclosingDocumentViewController() const {
  // Parents are held weakly, so one that has gone ends the walk with null. The chain must not form
  // a loop.
  for (ZCKBaseViewController* c = parentViewController(); c; c = c->parentViewController())
    if (auto* documentViewController = dynamic_cast<ZCKBaseDocumentViewController*>(c)) return documentViewController;
  return nullptr;
}

}  // namespace vg
