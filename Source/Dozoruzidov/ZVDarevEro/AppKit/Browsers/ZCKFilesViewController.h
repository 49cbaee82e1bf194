// The Files tab of the images inspector: a source list of favourite folders and mounted
// volumes over a grid of the chosen folder's files with their thumbnails, sortable by
// name, date or type. Picture files leave by dragging (their file URLs); folders open
// with a double click. Only the visible items ask for thumbnails, off the main thread.
#pragma once
#include <QString>
#include <memory>
#include <vector>

#include "Platform/UI/Containers/CollectionView.h"
#include "Platform/UI/Containers/OutlineView.h"
#include "Platform/UI/Controllers/ViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/SourceListTree.h"
#include "Platform/UI/Responder/Responder.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/ZCKFileDescriptor.h"

namespace vg {

class GridThumbnails;
class MenuItem;
class PopUpButton;
class Slider;
class SplitView;
class ThumbnailGridView;
class TextField;
class ZCKPhotosHeaderView;

// The user-defaults key of the favourites: tokens and folder paths, in display order.
extern const QString ZCKFilesViewFavoritesKey;  // "ZCKFilesViewFavorites"

class ZCKFilesViewController : public ViewController,
                               public SourceListSource<ZCKFilesCategory>,
                               public CollectionViewDataSource,
                               public CollectionViewDelegate {
  VG_OBJECT(ZCKFilesViewController, ViewController)

 public:
  static void describe(ClassBuilder<ZCKFilesViewController>& b);
  using CollectionViewDelegate::acceptDrop;
  using CollectionViewDelegate::validateDrop;
  enum SortMode : int32_t { SortByName = 0, SortByDate = 1, SortByType = 2 };

  ZCKFilesViewController();
  ~ZCKFilesViewController() override;
  static Ref<ZCKFilesViewController> create();

  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear() override;
  void viewWillLayout();
  void placeDivider();
  void updateItemSize(double width, bool reload);

  // Source list.
  void loadCategories();
  void loadFavoritesCategory();
  void loadSubcategoriesForFavoritesInCategory(ZCKFilesCategory* category);
  void loadLocationsCategory();
  void loadSubcategoriesForLocationsInCategory(ZCKFilesCategory* category);
  void revealTheTopCollections();
  // The favourites array (written with the defaults when absent).
  static QStringList favorites();
  // The folder a favourites entry names ("--home--", "--pictures--", "--downloads--" or a path).
  static QString folderForFavorite(const QString& entry);

  // Grid.
  void loadFilesInFolder(const QString& folder);
  const std::vector<ZCKFileDescriptor>& selectedCollection() const { return m_selectedCollection; }
  const QString& selectedFolder() const { return m_selectedFolder; }
  double thumbnailScale() const { return m_thumbnailScale; }
  int32_t sortMode() const { return m_sortMode; }
  void sortFiles(std::vector<ZCKFileDescriptor>& files) const;
  void applyNewSortMode();

  // Actions.
  void zoomThumbnail(Object* sender);
  void sortByName(Object* sender);
  void sortByDate(Object* sender);
  void sortByType(Object* sender);
  void goUp(Object* sender);
  void photosItemDoubleClick(Object* sender);
  void revealInFinder(Object* sender);
  void removeFromFavorites(Object* sender);
  bool validateMenuItem(const MenuItem& item) const;
  bool validateUserInterfaceItem(const QString& action, Object* item) override;
  bool commitEditingAndReturnError() const { return true; }

  SplitView* splitView() const { return m_splitView.get(); }
  OutlineView* sourceOutlineView() const { return m_sourceOutlineView.get(); }
  CollectionView* thumbnailCollectionView() const;
  TextField* folderLabel() const;
  ZCKPhotosHeaderView* headerView() const { return m_header.get(); }
  Slider* zoomSlider() const { return m_zoomSlider.get(); }
  PopUpButton* sortPopUp() const { return m_sortPopUp.get(); }
  GridThumbnails& thumbnails() { return *m_thumbnails; }

  // Source list.
  bool cellForItem(OutlineView&, TableColumn*, const Value& item, OutlineRowCell& cell) override;
  void selectionDidChange(OutlineView&) override;
  unsigned validateDrop(OutlineView&, DraggingInfo& info, const Value& item, int childIndex) override;
  bool acceptDrop(OutlineView&, DraggingInfo& info, const Value& item, int childIndex) override;

  // Grid (also offered under the thumbnail names).
  int numberOfSectionsInThumbnailView() const { return 1; }
  int numberOfThumbnails() const { return int(m_selectedCollection.size()); }
  Ref<CollectionViewItem> itemForThumbnailAtIndexPath(ItemIndexPath path);
  bool didSelectThumbnailsAtIndexPaths(const ItemIndexPathSet&) const { return true; }
  int numberOfItemsInSection(CollectionView&, int section) override;
  Ref<CollectionViewItem> itemForIndexPath(CollectionView&, ItemIndexPath path) override;
  bool canDragItems(CollectionView&, const ItemIndexPathSet& paths, Event&) override;
  bool writeItemsToPasteboard(CollectionView&, const ItemIndexPathSet& paths, Pasteboard& pasteboard) override;
  Ref<RasterImage> draggingImageForItems(CollectionView&, const ItemIndexPathSet& paths, Event&, Point* hotSpot) override;

  static constexpr double ThumbnailPixels = 256;
  static constexpr double SourceListMinimum = 206;
  static constexpr Size ReferenceItemSize{100, 120};

 private:
  ZCKFilesCategory* favoritesGroup() const { return m_categories.empty() ? nullptr : m_categories.front().get(); }
  // The favourites entry of a Favorites child; empty for other rows.
  QString favoriteEntryForRow(int row) const;
  static QString droppedFolder(DraggingInfo& info);
  void setSortMode(int32_t mode);

  std::vector<ZCKFileDescriptor> m_selectedCollection;
  QString m_selectedFolder;
  double m_thumbnailScale = 0.42;
  int32_t m_sortMode = SortByName;
  Ref<SplitView> m_splitView;
  Ref<OutlineView> m_sourceOutlineView;
  Ref<ThumbnailGridView> m_thumbnailCollectionView;
  Ref<View> m_gridScroll;
  Ref<ZCKPhotosHeaderView> m_header;
  Ref<PopUpButton> m_sortPopUp;
  Ref<Slider> m_zoomSlider;
  std::unique_ptr<GridThumbnails> m_thumbnails;
};

}  // namespace vg
