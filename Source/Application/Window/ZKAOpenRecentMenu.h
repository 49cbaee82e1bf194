// The File menu's Open Recent submenu: filled from the recent documents each time it is
// about to show, one item per document (named by its file, its path in the tool tip),
// then Clear Menu. The items send "openRecentDocument:" and "clearRecentDocuments:" to
// the program's delegate.
#pragma once
#include "Platform/UI/Menus/Menu.h"

namespace vg {

class ZKAOpenRecentMenu : public Object, public MenuDelegate {
  VG_OBJECT(ZKAOpenRecentMenu, Object)
 public:
  ZKAOpenRecentMenu() = default;
  // Fills `menu` now and whenever it shows; its items go to `target`.
  static Ref<ZKAOpenRecentMenu> createForMenu(Menu* menu, Object* target);
  void menuNeedsUpdate(Menu& menu) override;

 private:
  WeakRef<Object> m_target;
};

}  // namespace vg
