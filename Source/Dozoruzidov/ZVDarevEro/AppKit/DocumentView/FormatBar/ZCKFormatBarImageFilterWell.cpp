/*
 * Rebuilds the collections menu in another order and moves the well off its "None" entry. The
 * items are copied out first, and these references keep them alive while the menu is emptied and
 * refilled.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/FormatBar/ZCKFormatBarImageFilterWell.h"

#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"

namespace vg {

VG_DEFINE_CLASS(ZCKFormatBarImageFilterWell)

Ref<ZCKFormatBarImageFilterWell> ZCKFormatBarImageFilterWell::create(const Rect& frame) {
  auto well = make<ZCKFormatBarImageFilterWell>();
  well->initWithFrame(frame);
  well->setTag(2);
  return well;
}

void ZCKFormatBarImageFilterWell::customizeMenuForImageCollectionViewController(Menu& menu,
                                                                              ZVImageCollectionViewController& controller) {
  // The menu: an untitled item (tag -1), then one item per collection.
  std::vector<Ref<MenuItem>> items = menu.items();
  // With collections 0, 1 and 2 after the untitled item, the swap gives 1, 0, 2 and the erase
  // leaves 1, 0.
  if (items.size() > 2) std::swap(items[1], items[2]);
  if (items.size() > 3) items.erase(items.begin() + 3);
  menu.removeAllItems();
  for (const Ref<MenuItem>& item : items) menu.addItem(item.get());
  if (controller.selectedItemIndex() == 0 && items.size() > 1) controller.setSelectedCollectionIndex(1);
}

}  // namespace vg
