/*
 * Decides whether a change may register its inverse with the comic's undo manager.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Text/TextModelSupport.h"

#include "Dozoruzidov/ZVDarevEro/Model/Elements/ComicBase.h"
#include "Dozoruzidov/ZVFoundation/ZVCoalescingUndoManager.h"

namespace vg {

ZVCoalescingUndoManager* undoManagerForInverseSteps(ComicBase* comic) {
  ZVCoalescingUndoManager* undo = comic ? comic->undoManager() : nullptr;
  if (!undo) return nullptr;
  // A comic that does not say supports redo.
  Value redo = textModelValueForKey(comic, QStringLiteral("redoSupported"));
  // A step registered while undoing becomes a redo step, so only that case is refused.
  if (undo->isUndoing() && redo && !redo.toBool()) return nullptr;
  return undo;
}

}  // namespace vg
