/*
 * Edits lettering, whose layout mode decides which of two reshape handles it gets: one for the
 * envelope or one for the layout path. The handle's class, the tag it is looked up by and its
 * replacement after a style change all follow layoutMode(), so these places have to agree. Double
 * presses, typed text and the first activation lead to the same text editor, opened through the
 * editor interface.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditors.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Element.h"
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/Lettering.h"
#include "Dozoruzidov/ZVDarevEro/Model/Path.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Platform/Foundation/NotificationCenter.h"

namespace vg {

VG_DEFINE_CLASS(ZCKLetteringEditor)

Lettering* ZCKLetteringEditor::lettering() const { return dynamic_cast<Lettering*>(m_element.get()); }

int64_t ZCKLetteringEditor::layoutMode() const {
  Lettering* l = lettering();
  return l ? l->styleValueForKey(StyleLetteringLayoutMode).toInt64() : 0;
}

Ref<Path> ZCKLetteringEditor::reshapingPath() const {
  Lettering* l = lettering();
  return l ? l->path() : nullptr;
}

void ZCKLetteringEditor::replaceReshapingPath(const Path* path) {
  Lettering* l = lettering();
  if (!l || !path || l->locked()) return;
  l->replacePath(path);
  setNeedsDisplay();
}

Ref<ZCKOperatorAffordance> ZCKLetteringEditor::newReshapeLetteringAffordance() {
  const Class* cls = layoutMode() == 0 ? ZCKElementEditorInterface::reshapeLetteringAffordanceClass()
                                       : ZCKElementEditorInterface::reshapeLetteringPathAffordanceClass();
  return cls ? newAffordanceOfClass(cls) : nullptr;
}

void ZCKLetteringEditor::updateAffordancesForUnlockedElement() {
  ZCKElementEditor::updateAffordancesForUnlockedElement();
  // Runs after the base update, so a reshape handle which that call put under this tag makes way
  // for the lettering's own.
  removeAffordanceWithTag(ZCKEditorReshapeAffordanceTag);
  ZCKOperatorInterface* iface = platformInterface();
  if (iface && iface->isTextEditing()) return;
  // The affordance tags itself: RSHP for the envelope, RSLP for the layout path.
  if (Ref<ZCKOperatorAffordance> a = newReshapeLetteringAffordance()) {
    // The handle starts disabled: until it is enabled, the operator neither draws it, hit-tests it
    // nor counts it in its extent.
    a->setEnabled(false);
    addAffordance(a.get());
  }
}

ZCKOperatorAffordance* ZCKLetteringEditor::reshapeAffordance() {
  return affordanceWithTag(layoutMode() != 0 ? ZCKEditorReshapeLetteringPathAffordanceTag : ZCKEditorReshapeAffordanceTag);
}

bool ZCKLetteringEditor::doubleHit(Point point) {
  Lettering* l = lettering();
  if (!m_element || m_element->locked()) return false;
  // The active handle gets the first chance at the double press; the text editor opens only when
  // it declines.
  if (ZCKOperatorAffordance* a = activeAffordance(); a && a->doubleHitTest(point)) return true;
  if (ZCKElementEditorInterface* iface = editorInterface(); iface && l) iface->presentLetteringTextEditorForElement(l);
  return true;
}

bool ZCKLetteringEditor::isPreparedToReceiveText() {
  Lettering* l = lettering();
  if (!l || l->locked()) return false;
  if (ZCKElementEditorInterface* iface = editorInterface()) iface->presentLetteringTextEditorForElement(l);
  return true;
}

// The text editor opens by itself once: the flag is cleared here, so later activations return
// early.
void ZCKLetteringEditor::wasActivated() {
  Lettering* l = lettering();
  if (!l || !l->virgin()) return;
  if (ZCKElementEditorInterface* iface = editorInterface()) iface->presentLetteringTextEditorForElement(l);
  l->setVirgin(false);
}

// Only a change of the layout mode matters here: it swaps the reshape handles.
void ZCKLetteringEditor::elementChanged(const Notification& note) {
  Lettering* l = lettering();
  if (!l || l->locked()) {
    // The lock badge still follows the locked flag.
    if (l && !affordanceWithTag(ZCKEditorLockedAffordanceTag)) updateEditorForLockedElement();
    return;
  }
  // The lettering is unlocked but still carries the lock badge, so it has just been unlocked and
  // the whole set of handles is rebuilt.
  if (affordanceWithTag(ZCKEditorLockedAffordanceTag)) return updateEditorForUnlockedElement();
  const QString details = note.userInfo() ? note.userInfo()->get(ElementChangedNotificationDetails).string() : QString();
  if (details != StyleLetteringLayoutMode) return;
  // Reselecting the element may release this editor, so it holds itself until the method returns.
  Ref<ZCKLetteringEditor> hold(this);
  updateAffordancesForUnlockedElement();
  if (ZCKElementEditorInterface* iface = editorInterface()) iface->reselectElement(l);
}

}  // namespace vg
