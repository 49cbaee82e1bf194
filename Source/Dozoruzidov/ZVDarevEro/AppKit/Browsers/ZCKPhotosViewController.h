// The Photos tab of the images inspector: a source list of albums over a grid of their
// photos, newest first. The user's pictures folder stands in for the photo library (see
// PhotoLibrary). Photos leave by dragging: each is a promised copy of its file under
// its own name, which the canvas inserts where it is dropped.
#pragma once
#include <QString>
#include <memory>
#include <vector>

#include "Platform/Foundation/OperationQueue.h"
#include "Platform/UI/Containers/CollectionView.h"
#include "Platform/UI/Containers/OutlineView.h"
#include "Platform/UI/Controllers/ViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/SourceListTree.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/PhotoLibrary.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/ZCKPhotosCategory.h"

class QFileSystemWatcher;

namespace vg {

class BrowserRootView;
class GridThumbnails;
class ThumbnailLoader;
class Slider;
class SplitView;
class ThumbnailGridView;

class ZCKPhotosViewController : public ViewController,
                                public SourceListSource<ZCKPhotosCategory>,
                                public CollectionViewDataSource,
                                public CollectionViewDelegate {
  VG_OBJECT(ZCKPhotosViewController, ViewController)

 public:
  static void describe(ClassBuilder<ZCKPhotosViewController>& b);
  ZCKPhotosViewController();
  ~ZCKPhotosViewController() override;
  // The browser of the user's pictures folder (as the plain constructor makes it).
  static Ref<ZCKPhotosViewController> create();
  // The browser of another folder standing in for the library (tests).
  static Ref<ZCKPhotosViewController> createWithLibraryFolder(const QString& folder);

  // Whether the library can be read: otherwise the view is the no-photos interface.
  bool isAuthorized() const { return m_authorized; }
  const QString& libraryFolder() const { return m_libraryFolder; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear() override;
  void viewDidAppear() override;
  void viewWillDisappear() override;
  // The grid's item size follows its width.
  void viewWillLayout();
  void placeDivider();
  void updateItemSize(double width, bool reload);

  // The source list: four groups, filled one after another off the main thread.
  void loadCategories();
  void loadCollectionsCategory();
  void loadMediaTypesCategory();
  void loadSharedAlbumsCategory();
  void loadMyAlbumsCategory();
  void revealTheTopCollections();
  // The groups' children, built off the main thread from the library's folder.
  static std::vector<Ref<ZCKPhotosCategory>> loadSubcategoriesForCollectionsInCategory(const QString& root);
  static std::vector<Ref<ZCKPhotosCategory>> loadSubcategoriesForMediaTypesInCategory(const QString& root);
  static std::vector<Ref<ZCKPhotosCategory>> loadSubcategoriesForSharedAlbumsInCategory(const QString& root);
  // The albums of a folder (the library's for the top level), folders nested depth first.
  static void loadSubcategoriesInCollectionList(const QString& folder, ZCKPhotosCategory* category, int depth = 0);
  // Operations still queued or running on the background queue.
  OperationQueue* backgroundQueue() const { return m_backgroundQueue.get(); }

  // The photos in the grid, in grid order; the album they come from.
  const std::vector<PhotoAsset>& selectedCollection() const { return m_selectedCollection; }
  std::optional<PhotoCollection> shownCollection() const { return m_shownCollection; }
  double thumbnailScale() const { return m_thumbnailScale; }
  // Whether an album's photos are being fetched.
  bool isFetching() const { return m_fetching > 0; }

  // Actions.
  void zoomThumbnail(Object* sender);
  void photosItemDoubleClick(Object* sender);
  void openSystemSettings(Object* sender);
  // The shown album changed on disk: fetch it again (the source list stays).
  void photoLibraryDidChange();

  SplitView* splitView() const { return m_splitView.get(); }
  OutlineView* sourceOutlineView() const { return m_sourceOutlineView.get(); }
  CollectionView* thumbnailCollectionView() const;
  Slider* zoomSlider() const { return m_zoomSlider.get(); }
  GridThumbnails& thumbnails() { return *m_thumbnails; }
  bool commitEditingAndReturnError() const { return true; }

  // Source list.
  bool cellForItem(OutlineView&, TableColumn*, const Value& item, OutlineRowCell& cell) override;
  void selectionDidChange(OutlineView&) override;

  // Grid (also offered under the thumbnail names).
  int numberOfSectionsInThumbnailView() const { return 1; }
  int numberOfThumbnails() const { return int(m_selectedCollection.size()); }
  Ref<CollectionViewItem> itemForThumbnailAtIndexPath(ItemIndexPath path);
  bool didSelectThumbnailsAtIndexPaths(const ItemIndexPathSet&) const { return true; }
  int numberOfItemsInSection(CollectionView&, int section) override;
  Ref<CollectionViewItem> itemForIndexPath(CollectionView&, ItemIndexPath path) override;
  bool canDragItems(CollectionView&, const ItemIndexPathSet&, Event&) override { return true; }
  bool writeItemsToPasteboard(CollectionView&, const ItemIndexPathSet& paths, Pasteboard& pasteboard) override;
  Ref<RasterImage> draggingImageForItems(CollectionView&, const ItemIndexPathSet& paths, Event&, Point* hotSpot) override;

  static constexpr double ThumbnailPixels = 250;
  static constexpr double AlbumIconPixels = 120;
  static constexpr double SourceListMinimum = 206;
  static constexpr Size ReferenceItemSize{100, 120};

 private:
  void setLibraryFolder(const QString& folder);
  void buildNoPhotosInterface(View& root);
  void buildLibraryInterface(BrowserRootView& root);
  void startLibrary();
  void fillGroup(ZCKPhotosCategory* group, std::vector<Ref<ZCKPhotosCategory>> children, bool reveal);
  void requestAlbumIcons(const std::vector<Ref<ZCKPhotosCategory>>& categories);
  void fetchCollection(const PhotoCollection& collection);
  void reloadSourceListKeepingState();
  void watchShownCollection();

  QString m_libraryFolder;
  bool m_authorized = false;
  double m_thumbnailScale = 0.42;
  std::vector<PhotoAsset> m_selectedCollection;
  std::optional<PhotoCollection> m_shownCollection;
  uint64_t m_fetchGeneration = 0;
  int m_fetching = 0;
  bool m_restoringSourceList = false;
  Ref<OperationQueue> m_backgroundQueue;
  Ref<SplitView> m_splitView;
  Ref<OutlineView> m_sourceOutlineView;
  Ref<ThumbnailGridView> m_thumbnailCollectionView;
  Ref<View> m_gridScroll;
  Ref<Slider> m_zoomSlider;
  std::unique_ptr<GridThumbnails> m_thumbnails;
  std::unique_ptr<ThumbnailLoader> m_iconLoader;
  std::unique_ptr<QFileSystemWatcher> m_watcher;
};

}  // namespace vg
