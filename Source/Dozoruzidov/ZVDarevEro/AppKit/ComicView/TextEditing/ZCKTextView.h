// The base of the canvas's in-place text views: a token text view with the three hooks
// the editor interface calls around an edit. They do nothing here.
#pragma once
#include <memory>

#include "Dozoruzidov/ZVAppKit/Text/ZVTextView.h"

namespace vg {

class UndoManager;

class ZCKTextView : public ZVTextView {
  VG_OBJECT(ZCKTextView, ZVTextView)

 public:
  // Once, after the view is made and before it is shown.
  virtual void prepareForEditing() {}
  // Writes the edit into the model.
  virtual void commitEdits() {}
  // Drops the edit.
  virtual void abandonEdits() {}

 protected:
  // The edit's undo group on the comic's undo manager. A group the current turn opened for
  // what it did (inserting the element) closes first, at the end of the turn, so that the
  // insertion and the edit stay two steps.
  void beginEditUndoGroup(UndoManager* undo);
  // Closes the edit's group, naming it when `actionName` is given.
  void endEditUndoGroup(const QString& actionName = {});
  UndoManager* editUndoManager() const { return m_editUndo.get(); }

 private:
  Ref<UndoManager> m_editUndo;
  bool m_editGroupOpen = false;
  std::shared_ptr<bool> m_pendingBegin;
};

}  // namespace vg
