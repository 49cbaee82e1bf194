/*
 * Asks the target, through a dynamic cast, whether the item is enabled; a null target or one
 * without the validation interface leaves it disabled.
 */
#include "Dozoruzidov/ZVAppKit/Toolbars/ZVCustomToolbarItem.h"

namespace vg {

VG_DEFINE_CLASS(ZVCustomToolbarItem)

Ref<ZVCustomToolbarItem> ZVCustomToolbarItem::create(const QString& identifier) {
  auto item = make<ZVCustomToolbarItem>();
  item->setItemIdentifier(identifier);
  return item;
}

void ZVCustomToolbarItem::validate() {
  auto* validation = dynamic_cast<ZVToolbarItemValidation*>(target());
  setEnabled(validation && validation->validateToolbarItem(*this));
}

}  // namespace vg
