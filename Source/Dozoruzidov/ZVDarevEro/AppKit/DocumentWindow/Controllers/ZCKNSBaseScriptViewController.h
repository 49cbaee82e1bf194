// The base of the script editor: it lives under the document view controller and takes
// new script metadata when the document's changes.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Controllers/ZCKBaseViewController.h"

namespace vg {

class ScriptMetaData;

class ZCKNSBaseScriptViewController : public ZCKBaseViewController {
  VG_OBJECT(ZCKNSBaseScriptViewController, ZCKBaseViewController)
 public:
  virtual void setScriptMetaData(const ScriptMetaData&) {}
};

}  // namespace vg
