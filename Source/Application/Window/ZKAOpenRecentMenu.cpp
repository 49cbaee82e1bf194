/*
 * Rebuilds the submenu from the recent paths on each update instead of editing its items.
 * createForMenu becomes the menu's delegate and fills it once, and later fills come through
 * menuNeedsUpdate. The full path travels as the item's represented object, so the title can change
 * freely.
 */
#include "Application/Window/ZKAOpenRecentMenu.h"

#include <QDir>
#include <QFileInfo>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Documents/RecentDocuments.h"
#include "Platform/UI/Menus/MenuItem.h"

namespace vg {

VG_DEFINE_CLASS(ZKAOpenRecentMenu)

Ref<ZKAOpenRecentMenu> ZKAOpenRecentMenu::createForMenu(Menu* menu, Object* target) {
  auto controller = make<ZKAOpenRecentMenu>();
  controller->m_target = WeakRef<Object>(target);
  if (menu) {
    menu->setDelegate(controller.get());
    controller->menuNeedsUpdate(*menu);
  }
  return controller;
}

void ZKAOpenRecentMenu::menuNeedsUpdate(Menu& menu) {
  // Held weakly: once the target is gone, the items are still built, with a null target.
  Ref<Object> target = m_target.lock();
  menu.removeAllItems();
  const QStringList paths = RecentDocuments::recentDocumentPaths();
  QStringList names;
  for (const QString& path : paths) names << QFileInfo(path).fileName();
  for (qsizetype i = 0; i < paths.size(); ++i) {
    // Two documents of one name are told apart by their folders.
    QString title = names[i];
    // The count includes the name itself, so /a/x and /b/x both get their folder.
    if (names.count(names[i]) > 1)
      title += QStringLiteral(" — ") + QDir::toNativeSeparators(QFileInfo(paths[i]).absolutePath());
    Ref<MenuItem> item = MenuItem::create(title, QStringLiteral("openRecentDocument:"));
    item->setTarget(target.get());
    item->setRepresentedObject(Value(paths[i]));
    item->setToolTip(paths[i]);
    menu.addItem(item.get());
  }
  // An empty list shows Clear Menu alone.
  if (!paths.isEmpty()) menu.addItem(MenuItem::separatorItem().get());
  Ref<MenuItem> clear =
      MenuItem::create(Bundle::localizedString(QStringLiteral("Clear Menu")), QStringLiteral("clearRecentDocuments:"));
  clear->setTarget(target.get());
  menu.addItem(clear.get());
}

}  // namespace vg
