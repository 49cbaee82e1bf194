// The image collection popover: a pull-down of collections above a grid of thumbnails
// of the chosen collection. Its data source answers the collections and their items;
// its delegate hears which item was chosen.
#pragma once
#include "Platform/UI/Containers/CollectionView.h"
#include "Platform/UI/Panels/Popover.h"
#include "Platform/UI/Responder/Responder.h"

namespace vg {

class Menu;
class PopUpButton;
class RasterImage;
class ScrollView;
class ZVCollectionView;
class ZVImageCollectionViewController;

class ZVImageCollectionViewControllerDataSource {
 public:
  virtual ~ZVImageCollectionViewControllerDataSource() = default;
  virtual size_t countOfCollectionsInImageCollectionViewController(ZVImageCollectionViewController&) = 0;
  virtual QString imageCollectionViewControllerLabelForCollectionAtIndex(ZVImageCollectionViewController&,
                                                                         size_t collection) = 0;
  // The image of the collection's menu item.
  virtual Ref<RasterImage> imageCollectionViewControllerImageForCollectionAtIndex(ZVImageCollectionViewController&,
                                                                                  size_t collection) = 0;
  virtual size_t imageCollectionViewControllerCountOfItemsForCollectionAtIndex(ZVImageCollectionViewController&,
                                                                               size_t collection) = 0;
  virtual QString imageCollectionViewControllerLabelForItemAtIndex(ZVImageCollectionViewController&, size_t item,
                                                                   size_t collection) = 0;
  virtual Ref<RasterImage> imageCollectionViewControllerImageForItemAtIndex(ZVImageCollectionViewController&,
                                                                            size_t item, size_t collection) = 0;
};

class ZVImageCollectionViewControllerDelegate {
 public:
  virtual ~ZVImageCollectionViewControllerDelegate() = default;
  virtual void selectionChangedForImageCollectionViewController(ZVImageCollectionViewController&) = 0;
  // The collections menu, after it was filled.
  virtual void customizeMenuForImageCollectionViewController(Menu&, ZVImageCollectionViewController&) {}
  // YES: labelled thumbnails.
  virtual bool showLabelsForImageCollectionViewController(ZVImageCollectionViewController&) { return false; }
  // The item of a collection that is the current choice, when the collection shown
  // changes; none (the default): that collection shows no choice.
  virtual size_t itemOfChoiceInCollection(ZVImageCollectionViewController&, size_t) { return size_t(-1); }
};

class ZVImageCollectionViewController : public ViewController,
                                        public CollectionViewDataSource,
                                        public CollectionViewDelegate,
                                        public PopoverDelegate {
  VG_OBJECT(ZVImageCollectionViewController, ViewController)

 public:
  // The popover's view and its thumbnail items.
  static inline const QString NibName = QStringLiteral("ZVImageCollectionViewController");
  static inline const QString ItemIdentifier = QStringLiteral("ZVImageCollectionViewIdentifier");

  ZVImageCollectionViewController();
  ~ZVImageCollectionViewController() override;

  Object* dataSource() const { return m_dataSource.lock().get(); }
  void setDataSource(Object* source) { m_dataSource = WeakRef<Object>(source); }
  Object* delegate() const { return m_delegate.lock().get(); }
  void setDelegate(Object* delegate) { m_delegate = WeakRef<Object>(delegate); }
  size_t selectedCollectionIndex() const { return m_selectedCollectionIndex; }
  void setSelectedCollectionIndex(size_t index) { m_selectedCollectionIndex = index; }
  size_t selectedItemIndex() const { return m_selectedItemIndex; }
  void setSelectedItemIndex(size_t index) { m_selectedItemIndex = index; }

  // Outlets.
  ZVCollectionView* imagesSelector();
  PopUpButton* collectionsPopUp();
  ScrollView* imagesScrollView();

  // Shows a transient popover at the point of the view (bounds coordinates) and fills it.
  bool popUpAtLocation(Point location, View* view);
  Popover* popover() const { return m_popover.get(); }
  // Refills the collections pull-down, then the grid.
  void reload();
  void reloadCollection();
  void configureImageCollectionView();

  // Actions: a collection chosen in the pull-down (the sender is its menu item), the
  // grid's selection.
  void collectionChanged(Object* sender);
  void selectionChanged(Object* sender);
  bool validateUserInterfaceItem(const QString& action, Object* item) override;

  void loadView() override;
  void viewDidLoad() override;

  int numberOfItemsInSection(CollectionView&, int section) override;
  Ref<CollectionViewItem> itemForIndexPath(CollectionView& view, ItemIndexPath path) override;
  void didChangeSelection(CollectionView& view) override;
  void popoverDidClose(Popover&, ModalResponse) override;

  static void describe(ClassBuilder<ZVImageCollectionViewController>& b);

 private:
  ZVImageCollectionViewControllerDataSource* source() const;
  ZVImageCollectionViewControllerDelegate* controllerDelegate() const;
  size_t countOfItemsInSelectedCollection();

  WeakRef<Object> m_dataSource, m_delegate;
  Ref<ZVCollectionView> m_imagesSelector;
  Ref<PopUpButton> m_collectionsPopUp;
  Ref<ScrollView> m_scrollView;
  Ref<Popover> m_popover;
  size_t m_selectedCollectionIndex = 0;
  size_t m_selectedItemIndex = 0;
  size_t m_collectionCount = 0;
  bool m_labelled = false;
};

}  // namespace vg
