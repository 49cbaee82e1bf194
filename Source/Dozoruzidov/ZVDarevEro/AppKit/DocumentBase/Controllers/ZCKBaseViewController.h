// The common base of the controllers of one document window: the document view
// controller, the comic editor and the script editor. Each knows the controller it
// lives under, so that it can find the document view controller that holds the
// document and the selection.
#pragma once
#include "Platform/Foundation/Runtime.h"

namespace vg {

class ZCKBaseDocumentViewController;

class ZCKBaseViewController : public Object {
  VG_OBJECT(ZCKBaseViewController, Object)
 public:
  ZCKBaseViewController* parentViewController() const { return m_parentViewController.lock().get(); }
  void setParentViewController(ZCKBaseViewController* parent) {
    m_parentViewController = WeakRef<ZCKBaseViewController>(parent);
  }
  // The nearest controller above this one that is a document view controller, or nil
  // at the top; never this controller itself
  // (ZCKBaseViewController+DocumentViewControllerSupport.cpp).
  ZCKBaseDocumentViewController* enclosingDocumentViewController() const;

 private:
  WeakRef<ZCKBaseViewController> m_parentViewController;
};

}  // namespace vg
