// A collection view whose context menu a delegate may refuse item by item, and which can
// present its menu after every click.
#pragma once
#include <optional>

#include "Platform/UI/Containers/CollectionView.h"

namespace vg {

class ZVCollectionView;

class ZVCollectionViewMenuDelegate {
 public:
  virtual ~ZVCollectionViewMenuDelegate() = default;
  // The item under the pointer, none between items; NO shows no menu.
  virtual bool collectionViewShouldPresentMenuForIndexPath(ZVCollectionView& collectionView,
                                                           std::optional<ItemIndexPath> path) = 0;
};

class ZVCollectionView : public CollectionView {
  VG_OBJECT(ZVCollectionView, CollectionView)

 public:
  static Ref<ZVCollectionView> create(const Rect& frame);

  bool alwaysPresentMenu() const { return m_alwaysPresentMenu; }
  void setAlwaysPresentMenu(bool always) { m_alwaysPresentMenu = always; }
  Object* menuDelegate() const { return m_menuDelegate.lock().get(); }
  void setMenuDelegate(Object* delegate) { m_menuDelegate = WeakRef<Object>(delegate); }

  Menu* menuForEvent(Event& event) override;
  void mouseDown(Event& event) override;

 private:
  bool m_alwaysPresentMenu = false;
  WeakRef<Object> m_menuDelegate;
};

}  // namespace vg
