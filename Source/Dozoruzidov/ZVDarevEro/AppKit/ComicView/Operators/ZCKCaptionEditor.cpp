/*
 * Adds a thread handle to the common handles of a caption, except while text is being edited or
 * when the caption uses decorative caps.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditors.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"

namespace vg {

VG_DEFINE_CLASS(ZCKCaptionEditor)

Caption* ZCKCaptionEditor::caption() const { return dynamic_cast<Caption*>(m_element.get()); }

Ref<ZCKOperatorAffordance> ZCKCaptionEditor::captionThreadAffordance() {
  const Class* cls = ZCKElementEditorInterface::captionThreadAffordanceClass();
  // An empty class slot gives null, and the caller then adds no thread handle.
  return cls ? newAffordanceOfClass(cls) : nullptr;
}

void ZCKCaptionEditor::updateAffordancesForUnlockedElement() {
  // Runs first because it clears the handle set; a thread handle added earlier would be lost.
  ZCKElementEditor::updateAffordancesForUnlockedElement();
  ZCKOperatorInterface* iface = platformInterface();
  Caption* c = caption();
  if (!c || (iface && iface->isTextEditing()) || c->styleValueForKey(StyleDecorativeCapsEnabled).toBool()) return;
  if (Ref<ZCKOperatorAffordance> a = captionThreadAffordance()) {
    a->setTag(ZCKCaptionEditorThreadAffordanceTag);
    addAffordance(a.get());
  }
}

}  // namespace vg
