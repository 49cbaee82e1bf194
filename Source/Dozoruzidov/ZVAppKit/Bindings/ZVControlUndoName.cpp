/*
 * Takes a snapshot of the undo manager's counters when the user changes a control and compares it
 * after the write, to name a step just when one was registered.
 */
#include "Dozoruzidov/ZVAppKit/Bindings/ZVControlUndoName.h"

#include <memory>

#include "Platform/Foundation/UndoManager.h"
#include "Platform/UI/Controls/Control.h"

namespace vg {

void zvNameUndoStepsOfControl(Control& control, std::function<UndoManager*()> undoManager, const QString& name) {
  if (name.isEmpty() || !undoManager) return;
  // The manager's state before the bindings write, compared with its state after.
  struct Before {
    uint64_t done = 0;
    size_t level = 0, steps = 0;
  };
  // Both observers outlive this call, so they share the snapshot on the heap.
  auto before = std::make_shared<Before>();
  control.addUserChangeObserver([before, undoManager](Control&) {
    if (UndoManager* undo = undoManager()) *before = {undo->doneGroupCount(), undo->groupingLevel(), undo->undoCount()};
  });
  control.addUserChangeObserver(
      [before, undoManager, name](Control&) {
        UndoManager* undo = undoManager();
        if (!undo) return;
        // One difference is enough: a finished group, a group still open deeper than before, or
        // another step count.
        if (undo->doneGroupCount() != before->done || undo->groupingLevel() > before->level ||
            undo->undoCount() != before->steps)
          undo->setActionName(name);
      },
      true);
}

}  // namespace vg
