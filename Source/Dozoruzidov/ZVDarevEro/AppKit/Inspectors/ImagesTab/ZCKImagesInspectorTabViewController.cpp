/*
 * Builds the view of the Images tab: four browsers become child controllers, each placed in its
 * own item of a tabless tab view, and the strip then puts a tab control over it. Browsers are
 * found later by the item's identifier, and a click in the control is passed on to the strip.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ImagesTab/ZCKImagesInspectorTabViewController.h"

#include "Dozoruzidov/ZVAppKit/Views/ZVTabControl.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/ZCKFilesViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/ZCKPhotosViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ImagesTab/ZCKShapesViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ImagesTab/ZCKStampsViewController.h"
#include "Platform/Foundation/Bundle.h"

namespace vg {

VG_DEFINE_CLASS(ZCKImagesInspectorTabViewController)

namespace {

QString localized(const char* text) { return Bundle::localizedString(QString::fromUtf8(text)); }

}  // namespace

Ref<ZCKImagesInspectorTabViewController> ZCKImagesInspectorTabViewController::create(ZCKBaseDocumentViewController* dvc) {
  auto controller = make<ZCKImagesInspectorTabViewController>();
  // Held weakly, so the tab does not keep the document's controller alive;
  // documentViewController() can return null.
  controller->m_dvc = WeakRef<ZCKBaseDocumentViewController>(dvc);
  controller->setTitle(localized("Images"));
  return controller;
}

void ZCKImagesInspectorTabViewController::loadView() {
  Ref<TabView> tabs = TabView::create(makeRect(0, 0, 260, 560), true);
  const std::pair<const char*, Ref<ViewController>> browsers[] = {
      {"Photos", ZCKPhotosViewController::create()},
      {"Files", ZCKFilesViewController::create()},
      {"Shapes", make<ZCKShapesViewController>()},
      {"Stamps", make<ZCKStampsViewController>()},
  };
  for (const auto& [label, browser] : browsers) {
    browser->setTitle(localized(label));
    addChildViewController(browser.get());
    // A browser fills itself when its tab is first shown.
    Ref<TabViewItem> item = TabViewItem::create(Value(QString::fromLatin1(label)), localized(label));
    item->setViewController(browser.get());
    tabs->addTabViewItem(item.get());
  }
  m_strip.build(*this, tabs.get());
}

ViewController* ZCKImagesInspectorTabViewController::browserWithIdentifier(const QString& identifier) {
  // tabView() loads the view first if needed, so a browser can be looked up before the tab has
  // ever been shown.
  TabView* tabs = tabView();
  const int index = tabs->indexOfTabViewItemWithIdentifier(Value(identifier));
  return index < 0 ? nullptr : tabs->tabViewItemAtIndex(index)->viewController();
}

void ZCKImagesInspectorTabViewController::takeSelectedTabViewItemFromSender(Object* sender) {
  ZCKInspectorTabStrip::takeSelectedTabViewItem(tabView(), sender);
}

}  // namespace vg
