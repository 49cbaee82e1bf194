/*
 * Tracks the editors with unfinished edits and asks them to commit or discard on request. Editors
 * enter and leave the list through the begin and end calls.
 */
#include "Dozoruzidov/ZVFoundation/Controllers/ZVController.h"

namespace vg {

VG_DEFINE_CLASS(ZVController)

void ZVController::describe(ClassBuilder<ZVController>& b) { b.property("isEditing", &ZVController::isEditing); }

void ZVController::objectDidBeginEditing(const Ref<Object>& editor) {
  if (editor) m_editors.push_back(editor);
}

void ZVController::objectDidEndEditing(const Ref<Object>& editor) {
  if (!editor) return;
  // Removes each matching entry, so one end call undoes repeated begin calls.
  std::erase_if(m_editors, [&](const Ref<Object>& e) { return e.get() == editor.get() || e->isEqual(editor.get()); });
}

bool ZVController::commitEditing() {
  auto editors = m_editors;  // an editor that commits leaves the list
  for (auto& e : editors)
    if (auto* editor = dynamic_cast<ZVEditor*>(e.get()); editor && !editor->commitEditing()) return false;
  return true;
}

void ZVController::discardEditing() {
  auto editors = m_editors;
  for (auto& e : editors)
    if (auto* editor = dynamic_cast<ZVEditor*>(e.get())) editor->discardEditing();
}

}  // namespace vg
