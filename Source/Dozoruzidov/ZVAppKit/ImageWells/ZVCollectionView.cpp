/*
 * Puts a delegate's veto between the collection view's menu lookup and its display, and sorts
 * presses into plain and secondary ones. Both the veto and the menu shown after a plain press go
 * through menuForEvent.
 */
#include "Dozoruzidov/ZVAppKit/ImageWells/ZVCollectionView.h"

#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Menus/Menu.h"

namespace vg {

VG_DEFINE_CLASS(ZVCollectionView)

Ref<ZVCollectionView> ZVCollectionView::create(const Rect& frame) {
  auto view = make<ZVCollectionView>();
  view->initWithFrame(frame);
  return view;
}

Menu* ZVCollectionView::menuForEvent(Event& event) {
  Menu* menu = CollectionView::menuForEvent(event);  // finds the clicked item as well
  Ref<Object> hold(menuDelegate());
  // With no delegate, or one that does not implement the interface, the menu is returned unasked.
  if (auto* delegate = dynamic_cast<ZVCollectionViewMenuDelegate*>(hold.get()))
    if (!delegate->collectionViewShouldPresentMenuForIndexPath(*this, clickedIndexPath())) return nullptr;
  return menu;
}

void ZVCollectionView::mouseDown(Event& event) {
  Ref<ZVCollectionView> hold(this);
  // Control with a left press counts as a right press and takes the same route.
  const bool secondary = event.type() == EventType::RightMouseDown || (event.modifierFlags() & ModifierControl);
  if (m_alwaysPresentMenu && !secondary) {
    // The base class handles the press first, so the menu opens after the click has been
    // processed.
    CollectionView::mouseDown(event);
    if (Ref<Menu> menu{menuForEvent(event)}) Menu::popUpContextMenu(menu.get(), event, this);
    return;
  }
  if (secondary) {
    rightMouseDown(event);
    return;
  }
  CollectionView::mouseDown(event);
}

}  // namespace vg
