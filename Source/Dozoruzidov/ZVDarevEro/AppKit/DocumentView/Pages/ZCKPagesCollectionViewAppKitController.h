// The pages strip beside the canvas: one item per page with its thumbnail and number.
// It follows and sets the document's selected page, reorders pages dragged within it
// and copies in, with their pictures, pages dragged from another document's strip. It
// changes the model only through the comic's page operations and the document view
// controller's page selection.
#pragma once
#include <memory>

#include "Dozoruzidov/ZVAppKit/ImageWells/ZVCollectionView.h"
#include "Platform/UI/Containers/CollectionView.h"
#include "Platform/UI/Containers/SplitViewController.h"

namespace vg {

class Menu;
class Notification;
class Page;
class RasterImage;
class ZCKDocumentViewController;
class ZVImage;

class ZCKPagesCollectionViewAppKitController : public ViewController,
                                               public CollectionViewDataSource,
                                               public CollectionViewDelegate,
                                               public ZVCollectionViewMenuDelegate {
  VG_OBJECT(ZCKPagesCollectionViewAppKitController, ViewController)

 public:
  ZCKPagesCollectionViewAppKitController();
  ~ZCKPagesCollectionViewAppKitController() override;
  static Ref<ZCKPagesCollectionViewAppKitController> create() { return make<ZCKPagesCollectionViewAppKitController>(); }

  // The document window's split: this strip (a collapsible sidebar, hidden to begin
  // with when `hidden`) beside the document view controller's view, which the second
  // item holds.
  static Ref<SplitViewController> makeDocumentSplit(ZCKDocumentViewController* documentViewController,
                                                    const Rect& frame, bool hidden = false);
  // Whether the strip shows beside the panes; shown, it takes its own width.
  bool isShown() const;
  void setShown(bool shown);
  // The strip of such a split, when it has one.
  static ZCKPagesCollectionViewAppKitController* stripOfSplit(SplitViewController* split);

  ZVCollectionView* collectionView() const { return m_collectionView.get(); }
  ZCKDocumentViewController* documentViewController() const { return m_documentViewController.lock().get(); }
  // The document view controller of the second item of the parent split view controller.
  ZCKDocumentViewController* associatedDocumentViewController() const;

  // The scroll view with the collection view and its layout, and the context menu.
  void loadView() override;
  // Takes the document view controller, registers the item kind "Page" and the page
  // drag type, follows the pages and the selected page.
  void viewDidLoad() override;
  // Thumbnails are followed while the strip is on screen.
  void viewWillAppear() override;
  void viewWillDisappear() override;
  // Item sizes follow the strip's width.
  void viewWillLayout();

  // Data source and delegate.
  int numberOfItemsInSection(CollectionView&, int section) override;
  Ref<CollectionViewItem> itemForIndexPath(CollectionView& view, ItemIndexPath path) override;
  std::optional<Size> sizeForItemAtIndexPath(CollectionView& view, ItemIndexPath path) override;
  void didChangeSelection(CollectionView& view) override;
  Ref<View> viewForSupplementaryElementOfKind(CollectionView& view, const QString& kind, ItemIndexPath path) override;
  // The strip's context menu shows for every item and between them.
  bool collectionViewShouldPresentMenuForIndexPath(ZVCollectionView&, std::optional<ItemIndexPath>) override { return true; }
  bool canDragItems(CollectionView&, const ItemIndexPathSet& paths, Event&) override;
  bool writeItemsToPasteboard(CollectionView& view, const ItemIndexPathSet& paths, Pasteboard& pasteboard) override;
  unsigned validateDrop(CollectionView& view, DraggingInfo& info, ItemIndexPath* path, CollectionDropOperation* op) override;
  bool acceptDrop(CollectionView& view, DraggingInfo& info, ItemIndexPath path, CollectionDropOperation op) override;
  bool acceptLocalDrop(CollectionView& view, DraggingInfo& info, ItemIndexPath path);
  bool acceptRemoteDrop(CollectionView& view, DraggingInfo& info, ItemIndexPath path);

  // A page's thumbnail was made anew: only its item is reloaded.
  void refreshPageThumbnail(const Notification& note);
  // Selects the selected page's item and scrolls it to the middle unless it shows.
  void syncSelectedPage();
  void observeValueForKeyPath(const QString& keyPath, Object* object, const Change& change, void* context) override;

  // The size of each item for a strip of that width.
  static Size itemSizeForWidth(double width, double insetLeft, double insetRight);
  // How often an item asked its page for a picture made a new one (thumbnails cached).
  int thumbnailConversions() const { return m_thumbnailConversions; }

 private:
  void stopObserving();
  // A script-only document's window hides the strip; it shows once Start Comic gives
  // the document a comic.
  void showOnceTheDocumentHasAComic();
  Ref<RasterImage> thumbnailOfPage(Page* page);

  Ref<ZVCollectionView> m_collectionView;
  Ref<Menu> m_menu;
  WeakRef<ZCKDocumentViewController> m_documentViewController;
  Ref<Object> m_thumbnailObservation;
  bool m_observingPages = false;
  bool m_hiddenWithoutComic = false;
  // The pictures of the pages' thumbnails, made once per thumbnail.
  struct Thumbnails;
  std::unique_ptr<Thumbnails> m_thumbnails;
  int m_thumbnailConversions = 0;
};

// The window's content beside the strip: it holds the document view controller's view.
class ZCKDocumentContentViewController : public ViewController {
  VG_OBJECT(ZCKDocumentContentViewController, ViewController)
 public:
  static Ref<ZCKDocumentContentViewController> create(ZCKDocumentViewController* documentViewController);
  ZCKDocumentViewController* documentViewController() const { return m_documentViewController.lock().get(); }

 private:
  WeakRef<ZCKDocumentViewController> m_documentViewController;
};

}  // namespace vg
