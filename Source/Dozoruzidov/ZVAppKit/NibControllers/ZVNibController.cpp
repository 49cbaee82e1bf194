/*
 * Instantiates the interface file named by nibName() and holds its top-level objects until
 * close(), which empties that list and walks each object's view tree so that whatever implements
 * ZVPrepareToClose can let go.
 */
#include "Dozoruzidov/ZVAppKit/NibControllers/ZVNibController.h"

#include "Platform/UI/InterfaceFiles/InterfaceBuilder.h"
#include "Platform/UI/Views/View.h"

namespace vg {

VG_DEFINE_CLASS(ZVNibController)

bool ZVNibController::loadNib() {
  bool found = false;
  std::vector<Ref<Object>> objects = InterfaceBuilderRegistry::shared().instantiate(nibName(), this, &found);
  m_topLevelObjects.insert(m_topLevelObjects.end(), objects.begin(), objects.end());
  return found;
}

void ZVNibController::close() {
  std::vector<Ref<Object>> objects;
  // Swapping empties the member before any prepareToClose runs, while the local list keeps the
  // objects alive through the walk.
  objects.swap(m_topLevelObjects);
  disconnectObjects(objects);
}

namespace {
void disconnectTree(Object* object) {
  if (auto* closing = dynamic_cast<ZVPrepareToClose*>(object)) closing->prepareToClose();
  if (auto* view = dynamic_cast<View*>(object)) {
    // Copied, so a prepareToClose further down may remove views without disturbing this loop.
    const std::vector<Ref<View>> subviews = view->subviews();
    for (const Ref<View>& subview : subviews) disconnectTree(subview.get());
  }
}
}  // namespace

void ZVNibController::disconnectObjects(const std::vector<Ref<Object>>& objects) {
  for (const Ref<Object>& object : objects) disconnectTree(object.get());
}

}  // namespace vg
