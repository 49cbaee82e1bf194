// Collection views: our own flow grid of items that are view controllers. Only the
// items meeting the visible rect exist; items scrolled away are hidden and reused for
// the next ones of their kind. Selection is kept by index path, so it survives
// scrolling; clicks select (Shift or Command extends), a right click shows the menu.
#pragma once
#include <QHash>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "Platform/UI/Containers/CollectionFlowLayout.h"
#include "Platform/UI/Containers/ScrollView.h"
#include "Platform/UI/Controllers/ViewController.h"

namespace vg {

class CollectionView;
class Menu;

class CollectionViewItem : public ViewController {
  VG_OBJECT(CollectionViewItem, ViewController)

 public:
  bool isSelected() const { return m_selected; }
  virtual void setSelected(bool selected) { m_selected = selected; }
  const QString& reuseIdentifier() const { return m_reuseIdentifier; }

 private:
  friend class CollectionView;
  QString m_reuseIdentifier;
  bool m_selected = false;
};

class CollectionViewDataSource {
 public:
  virtual ~CollectionViewDataSource() = default;
  virtual int numberOfSections(CollectionView&) { return 1; }
  virtual int numberOfItemsInSection(CollectionView&, int section) = 0;
  // Usually makeItemWithIdentifier, then set the represented object.
  virtual Ref<CollectionViewItem> itemForIndexPath(CollectionView&, ItemIndexPath path) = 0;
};

class CollectionViewDelegate {
 public:
  virtual ~CollectionViewDelegate() = default;
  virtual void didChangeSelection(CollectionView&) {}
};

using std::set;

class CollectionView : public View, public ScrollingDocument {
  VG_OBJECT(CollectionView, View)

 public:
  using ItemFactory = std::function<Ref<CollectionViewItem>()>;

  CollectionView() = default;
  ~CollectionView() override;
  static Ref<CollectionView> create(const Rect& frame);
  bool isFlipped() const override { return true; }

  Object* dataSource() const { return m_dataSource.lock().get(); }
  void setDataSource(Object* source) { m_dataSource = WeakRef<Object>(source); }
  Object* delegate() const { return m_delegate.lock().get(); }
  void setDelegate(Object* delegate) { m_delegate = WeakRef<Object>(delegate); }
  CollectionFlowLayout& layout() { return m_layout; }

  void registerItemFactory(const QString& identifier, ItemFactory factory);
  // A reused item of the kind, or a new one.
  Ref<CollectionViewItem> makeItemWithIdentifier(const QString& identifier, ItemIndexPath path);
  void reloadData();
  int numberOfSections() const { return int(m_counts.size()); }
  int numberOfItemsInSection(int section) const;

  // The item showing `path`, when it is visible.
  CollectionViewItem* itemAtIndexPath(ItemIndexPath path) const;
  std::vector<ItemIndexPath> indexPathsForVisibleItems() const;
  Rect frameForItemAtIndexPath(ItemIndexPath path) const { return m_layout.frameForItem(path); }
  bool indexPathForItemAtPoint(Point point, ItemIndexPath* path) const { return m_layout.itemAtPoint(point, path); }
  void scrollToItem(ItemIndexPath path);
  // How many items were ever made (reuse keeps this near the visible count).
  int instantiatedItemCount() const { return m_instantiated; }

  bool isSelectable() const { return m_selectable; }
  void setSelectable(bool selectable) { m_selectable = selectable; }
  bool allowsMultipleSelection() const { return m_multiple; }
  void setAllowsMultipleSelection(bool allows) { m_multiple = allows; }
  const std::set<ItemIndexPath>& selectionIndexPaths() const { return m_selection; }
  void setSelectionIndexPaths(const std::set<ItemIndexPath>& paths);

  Menu* menu() const { return m_menu.get(); }
  void setMenu(Menu* menu);

  void mouseDown(Event& event) override;
  void rightMouseDown(Event& event) override;
  bool acceptsFirstResponder() const override { return true; }
  void documentVisibleRectDidChange() override;
  // Makes the visible items and hides the rest.
  void tileItems();

 private:
  void relayout();
  void userSelected(const std::set<ItemIndexPath>& paths);

  WeakRef<Object> m_dataSource, m_delegate;
  CollectionFlowLayout m_layout;
  std::vector<int> m_counts;
  QHash<QString, ItemFactory> m_factories;
  QHash<QString, std::vector<Ref<CollectionViewItem>>> m_reuse;
  std::map<ItemIndexPath, Ref<CollectionViewItem>> m_visible;
  std::set<ItemIndexPath> m_selection;
  Ref<Menu> m_menu;
  bool m_selectable = true, m_multiple = false;
  int m_instantiated = 0;
  double m_laidOutWidth = -1;
  bool m_tiling = false;
};

}  // namespace vg
