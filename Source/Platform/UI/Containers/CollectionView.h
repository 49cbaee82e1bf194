// Collection views: our own flow grid of items that are view controllers. Only the
// items meeting the visible rect exist; items scrolled away are hidden and reused for
// the next ones of their kind. Selection is kept by index path, so it survives
// scrolling; clicks select (Shift or Command extends), a right click or a Control
// click shows the menu of the item under the pointer. Items are dragged out through
// the delegate, and drops are proposed on an item or between items, with a marker.
#pragma once
#include <QHash>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "Platform/UI/Containers/CollectionFlowLayout.h"
#include "Platform/UI/Containers/ScrollView.h"
#include "Platform/UI/Controllers/ViewController.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/Pasteboard/DragAndDrop.h"

namespace vg {

class CollectionView;
class Menu;
class Pasteboard;
class Timer;

// A drop on an item, or in the gap before it.
enum class CollectionDropOperation { On = 0, Before = 1 };
// Where scrolling to an item puts it: just into view, or in the vertical middle.
enum class CollectionScrollPosition { Nearest = 0, CenteredVertically = 2 };
// The kind of supplementary view that marks a drop between items.
inline const QString CollectionElementKindInterItemGapIndicator = QStringLiteral("InterItemGapIndicator");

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

using ItemIndexPathSet = std::set<ItemIndexPath>;

class CollectionViewDelegate {
 public:
  virtual ~CollectionViewDelegate() = default;
  virtual void didChangeSelection(CollectionView&) {}
  // The size of the item; none: the layout's item size. The grid is uniform: the view
  // asks for the first item of each section that has items.
  virtual std::optional<Size> sizeForItemAtIndexPath(CollectionView&, ItemIndexPath) { return std::nullopt; }
  // A supplementary view of the kind; none: the view's own (for the gap indicator, the
  // built-in marker).
  virtual Ref<View> viewForSupplementaryElementOfKind(CollectionView&, const QString& /*kind*/, ItemIndexPath) {
    return nullptr;
  }
  // The context menu for a press on the item (none: on the background); the
  // collection view's own menu unless the delegate says otherwise (none: no menu).
  virtual Menu* menuForItemAtIndexPath(CollectionView& view, std::optional<ItemIndexPath> path);

  // Dragging out: nothing is dragged unless the delegate allows it and writes the
  // items to the drag pasteboard.
  virtual bool canDragItems(CollectionView&, const ItemIndexPathSet&, Event&) { return false; }
  virtual bool writeItemsToPasteboard(CollectionView&, const ItemIndexPathSet&, Pasteboard&) { return false; }
  // The drag image and where the pointer sits on it (from its top left, y down); none:
  // a picture of the items' views.
  virtual Ref<RasterImage> draggingImageForItems(CollectionView&, const ItemIndexPathSet&, Event&, Point*) {
    return nullptr;
  }
  virtual void draggingSessionWillBegin(CollectionView&, Point, const ItemIndexPathSet&) {}
  virtual void draggingSessionEnded(CollectionView&, unsigned /*operation*/) {}

  // Dropping in: the delegate may move the proposed place and answers the operation
  // (none refuses); acceptance answers whether the drop was taken.
  virtual unsigned validateDrop(CollectionView&, DraggingInfo&, ItemIndexPath*, CollectionDropOperation*) {
    return DragOperationNone;
  }
  virtual bool acceptDrop(CollectionView&, DraggingInfo&, ItemIndexPath, CollectionDropOperation) { return false; }
};

using std::set;

class CollectionView : public View, public ScrollingDocument, public DraggingDestination {
  VG_OBJECT(CollectionView, View)

 public:
  using ItemFactory = std::function<Ref<CollectionViewItem>()>;

  CollectionView();
  ~CollectionView() override;
  static Ref<CollectionView> create(const Rect& frame);
  bool isFlipped() const override { return true; }

  Object* dataSource() const { return m_dataSource.lock().get(); }
  void setDataSource(Object* source) { m_dataSource = WeakRef<Object>(source); }
  Object* delegate() const { return m_delegate.lock().get(); }
  void setDelegate(Object* delegate) { m_delegate = WeakRef<Object>(delegate); }
  CollectionFlowLayout& layout() { return *m_layout; }
  const CollectionFlowLayout& layout() const { return *m_layout; }
  // Installs another layout (a subclass), with its own item size and spacings.
  void setCollectionViewLayout(std::unique_ptr<CollectionFlowLayout> layout);
  // Asks the delegate for the item size again and lays the items out anew, without reloading.
  void invalidateLayout();

  void registerItemFactory(const QString& identifier, ItemFactory factory);
  // A reused item of the kind, or a new one.
  Ref<CollectionViewItem> makeItemWithIdentifier(const QString& identifier, ItemIndexPath path);
  void reloadData();
  // Asks the data source again for those of the items that are visible.
  void reloadItemsAtIndexPaths(const std::set<ItemIndexPath>& paths);
  int numberOfSections() const { return int(m_counts.size()); }
  int numberOfItemsInSection(int section) const;

  // The item showing `path`, when it is visible.
  CollectionViewItem* itemAtIndexPath(ItemIndexPath path) const;
  std::vector<ItemIndexPath> indexPathsForVisibleItems() const;
  Rect frameForItemAtIndexPath(ItemIndexPath path) const { return m_layout->frameForItem(path); }
  bool indexPathForItemAtPoint(Point point, ItemIndexPath* path) const { return m_layout->itemAtPoint(point, path); }
  void scrollToItem(ItemIndexPath path) { scrollToItem(path, CollectionScrollPosition::Nearest, false); }
  // Animated: a short eased scroll; a new scroll ends the one under way.
  void scrollToItem(ItemIndexPath path, CollectionScrollPosition position, bool animated);
  bool isAnimatingScroll() const { return m_scrollAnimation != nullptr; }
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
  // The menu for a press: the delegate's for the item under the pointer.
  virtual Menu* menuForEvent(Event& event);
  // The item the last context menu was for (none: the background).
  std::optional<ItemIndexPath> clickedIndexPath() const { return m_clickedIndexPath; }

  // Operations offered to drops inside the program (local) and elsewhere.
  void setDraggingSourceOperationMask(unsigned mask, bool local);
  unsigned draggingSourceOperationMask(bool local) const { return local ? m_localDragMask : m_externalDragMask; }
  // A picture of the visible items among `paths`, in their places, at `alpha`; the
  // pointer's place on it for a pointer at `point` (bounds coordinates).
  Ref<RasterImage> draggingImageForItems(const ItemIndexPathSet& paths, Point point, Point* hotSpot, double alpha = 0.75);
  // The drop being proposed while a drag is over the view.
  std::optional<std::pair<ItemIndexPath, CollectionDropOperation>> proposedDrop() const { return m_proposedDrop; }
  // The marker of the proposed drop (hidden when there is none).
  View* dropIndicator() const;
  // The delegate's marker of a proposed drop between items, while it shows.
  View* gapIndicator() const;

  unsigned draggingEntered(DraggingInfo& info) override { return draggingUpdated(info); }
  unsigned draggingUpdated(DraggingInfo& info) override;
  void draggingExited(DraggingInfo* info) override;
  bool performDragOperation(DraggingInfo& info) override;
  void concludeDragOperation(DraggingInfo* info) override;

  void mouseDown(Event& event) override;
  void mouseDragged(Event& event) override;
  void mouseUp(Event& event) override;
  void rightMouseDown(Event& event) override;
  bool acceptsFirstResponder() const override { return true; }
  void documentVisibleRectDidChange() override;
  // Makes the visible items and hides the rest.
  void tileItems();

 private:
  void relayout();
  void takeItemSizeFromDelegate();
  void stopScrollAnimation();
  void userSelected(const std::set<ItemIndexPath>& paths);
  void startDrag(Event& event);
  void showDropIndicator(const std::optional<std::pair<ItemIndexPath, CollectionDropOperation>>& drop);

  WeakRef<Object> m_dataSource, m_delegate;
  std::unique_ptr<CollectionFlowLayout> m_layout = std::make_unique<CollectionFlowLayout>();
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
  std::optional<ItemIndexPath> m_clickedIndexPath;
  // A press on an item that may become a drag.
  std::optional<ItemIndexPath> m_pressedIndexPath;
  Point m_pressPoint;
  unsigned m_localDragMask = DragOperationEvery, m_externalDragMask = DragOperationCopy;
  std::optional<std::pair<ItemIndexPath, CollectionDropOperation>> m_proposedDrop;
  Ref<View> m_dropIndicator;  // a CollectionDropIndicator
  Ref<View> m_gapIndicator;   // the delegate's, while a drop between items is proposed
  Ref<Timer> m_scrollAnimation;
};

}  // namespace vg
