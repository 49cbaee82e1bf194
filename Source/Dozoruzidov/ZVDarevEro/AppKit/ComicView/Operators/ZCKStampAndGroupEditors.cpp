/*
 * Registers the stamp and group editors; a group editor keeps proportions only when its element is
 * a group that asks for it.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditors.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/GroupElement.h"

namespace vg {

VG_DEFINE_CLASS(ZCKStampEditor)
VG_DEFINE_CLASS(ZCKGroupEditor)

GroupElement* ZCKGroupEditor::groupElement() const { return dynamic_cast<GroupElement*>(m_element.get()); }

bool ZCKGroupEditor::maintainAspectRatio() const {
  GroupElement* g = groupElement();
  return g && g->maintainAspectRatio();
}

}  // namespace vg
