/*
 * Wraps one text edit in an undo group of its own. If the manager has no group open, the edit's
 * group opens at once; if one is open, the begin waits for the end of the run-loop turn.
 * endEditUndoGroup closes the group, or calls off a begin still waiting.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/TextEditing/ZCKTextView.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UndoManager.h"

namespace vg {

VG_DEFINE_CLASS(ZCKTextView)

void ZCKTextView::beginEditUndoGroup(UndoManager* undo) {
  m_editUndo = Ref<UndoManager>(undo);
  if (!undo) return;
  if (undo->groupingLevel() == 0) {
    undo->beginUndoGrouping();
    m_editGroupOpen = true;
    return;
  }
  auto pending = std::make_shared<bool>(true);
  m_pendingBegin = pending;
  WeakRef<ZCKTextView> weak(this);
  RunLoop::performAtEndOfTurn([weak, pending] {
    Ref<ZCKTextView> self = weak.lock();
    if (!self || !*pending || !self->m_editUndo) return;
    *pending = false;
    self->m_editUndo->beginUndoGrouping();
    self->m_editGroupOpen = true;
  });
}

void ZCKTextView::endEditUndoGroup(const QString& actionName) {
  // Matters when another edit begins in the same turn: m_editUndo is then set again and would not
  // stop the old begin.
  if (m_pendingBegin) *m_pendingBegin = false;
  m_pendingBegin = nullptr;
  if (m_editUndo && m_editGroupOpen) {
    if (!actionName.isEmpty()) m_editUndo->setActionName(actionName);
    m_editUndo->endUndoGrouping();
  }
  m_editGroupOpen = false;
  m_editUndo = nullptr;
}

}  // namespace vg
