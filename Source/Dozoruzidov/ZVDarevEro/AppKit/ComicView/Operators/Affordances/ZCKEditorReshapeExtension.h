// The menu actions an element editor can offer for its path: smooth or sharpen every
// node, and start or end reshaping (the node handles replace the resize and rotation
// handles, and back). No interface of this system hands it out yet.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKOperator.h"

namespace vg {

class ZCKElementEditor;

class ZCKEditorReshapeExtension : public ZCKOperatorExtension {
  VG_OBJECT(ZCKEditorReshapeExtension, ZCKOperatorExtension)

 public:
  ZCKElementEditor* editor() const;
  void smoothPath(Object* sender);
  void sharpenPath(Object* sender);
  void startReshape(Object* sender);
  void endReshape(Object* sender);
  bool canPerformAction(const QString& action, Object* sender) const override;

 private:
  void replacePath(bool smooth);
  void setReshaping(bool reshaping);
};

}  // namespace vg
