/*
 * Finds a sender's tag by trying each supported class in turn; a null sender fails all three casts
 * and so gives 0.
 */
#include "Platform/UI/Actions/SenderTag.h"

#include "Platform/UI/Containers/Toolbar.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Views/View.h"

namespace vg {

int64_t senderTag(Object* sender) {
  if (auto* item = dynamic_cast<MenuItem*>(sender)) return item->tag();
  if (auto* item = dynamic_cast<ToolbarItem*>(sender)) return item->tag();
  if (auto* view = dynamic_cast<View*>(sender)) return view->tag();
  return 0;
}

}  // namespace vg
