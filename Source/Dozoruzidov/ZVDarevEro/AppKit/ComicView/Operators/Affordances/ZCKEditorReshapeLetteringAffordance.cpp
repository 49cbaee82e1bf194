/*
 * Lets the base affordance edit a lettering's envelope through a copy of its editing path, and
 * writes the result back to the lettering. Fixed node numbers decide which nodes have editable
 * handles and which edits are recorded on the lettering.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorReshapeLetteringAffordance.h"

#include "Dozoruzidov/ZVDarevEro/Model/Lettering/Lettering.h"
#include "Dozoruzidov/ZVDarevEro/Model/Path.h"

namespace vg {

VG_DEFINE_CLASS(ZCKEditorReshapeLetteringAffordance)

Lettering* ZCKEditorReshapeLetteringAffordance::lettering() const { return dynamic_cast<Lettering*>(element()); }

bool ZCKEditorReshapeLetteringAffordance::isValid() const {
  Lettering* l = lettering();
  return l && l->path();
}

std::vector<Ref<MutablePath>> ZCKEditorReshapeLetteringAffordance::reshapeablePaths() const {
  Lettering* l = lettering();
  Ref<MutablePath> path = l ? l->editingPath() : nullptr;
  if (!path) return {};
  // The list holds a single path, so the node number alone identifies a node in the methods below.
  return {path->mutableCopyPath()};
}

void ZCKEditorReshapeLetteringAffordance::pathsHaveReshaped() {
  Lettering* l = lettering();
  const auto paths = reshapedPaths();
  if (l && !paths.empty()) l->replacePath(paths.front().get());
}

bool ZCKEditorReshapeLetteringAffordance::canEditHandlesOfNodeAtIndexPath(const ZCKNodeIndexPath& ip) const {
  return ip.node == 1 || ip.node == 4;
}

void ZCKEditorReshapeLetteringAffordance::nodeAtIndexPathDidChange(const ZCKNodeIndexPath& ip, int64_t) {
  Lettering* l = lettering();
  if (!l) return;
  // The kind of change is ignored: moving the node counts as an edit just as moving a control
  // point does.
  if (ip.node == 1 && !l->topNodeIsEdited()) l->setTopNodeIsEdited(true);
  if (ip.node == 4 && !l->bottomNodeIsEdited()) l->setBottomNodeIsEdited(true);
}

// Deleting a node would shift the numbers 1 and 4 on which the methods above rely.
void ZCKEditorReshapeLetteringAffordance::deleteNodes(Object*) {}

}  // namespace vg
