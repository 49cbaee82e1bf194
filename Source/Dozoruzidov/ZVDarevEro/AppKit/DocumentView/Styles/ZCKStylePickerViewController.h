// The style picker: the popover of the toolbar's Style item. It shows the thumbnails of
// every style of the selection's style type (page styles when nothing is selected) and
// gives the clicked one to the selection, in one undo step "Apply Style". A selection of
// mixed types shows a note instead of thumbnails.
#pragma once
#include "Platform/UI/Containers/CollectionView.h"
#include "Platform/UI/Controllers/ViewController.h"

namespace vg {

class ImageView;
class Notification;
class TextField;
class ZCKBaseDocumentViewController;
class ZCKStyleThumbnailCache;

// A grid item showing one thumbnail.
class ZCKStyleThumbnailCollectionViewItem : public CollectionViewItem {
  VG_OBJECT(ZCKStyleThumbnailCollectionViewItem, CollectionViewItem)
 public:
  void loadView() override;
  ImageView* imageView();
  void setSelected(bool selected) override;
};

class ZCKStylePickerViewController : public ViewController,
                                     public CollectionViewDataSource,
                                     public CollectionViewDelegate {
  VG_OBJECT(ZCKStylePickerViewController, ViewController)

 public:
  static inline const QString ItemIdentifier = QStringLiteral("StylePickerThumbnail");
  static constexpr double ThumbnailSide = 64;

  ZCKStylePickerViewController() = default;
  ~ZCKStylePickerViewController() override;

  ZCKBaseDocumentViewController* dvc() const { return m_dvc.lock().get(); }
  void setDvc(ZCKBaseDocumentViewController* dvc) { m_dvc = WeakRef<ZCKBaseDocumentViewController>(dvc); }
  const QString& currentStyleType() const { return m_currentStyleType; }
  TextField* multipleTypesLabel() const { return m_multipleTypesLabel.get(); }
  CollectionView* collectionView() const { return m_collectionView.get(); }
  ZCKStyleThumbnailCache* styleThumbnailCache() const;

  void loadView() override;
  void viewDidLoad() override;
  // Reads the selection's style type and reloads the grid.
  void synchronizeStyles();

  int numberOfItemsInSection(CollectionView& view, int section) override;
  Ref<CollectionViewItem> itemForIndexPath(CollectionView& view, ItemIndexPath path) override;
  // A click on a thumbnail applies its style; the picker keeps no selection.
  void didChangeSelection(CollectionView& view) override;
  Menu* menuForItemAtIndexPath(CollectionView&, std::optional<ItemIndexPath>) override { return nullptr; }
  // Applies the style of the item at the index, as a click does.
  void applyStyleAtIndex(size_t index);

 private:
  void thumbnailsDidUpdate(const Notification& notification);

  WeakRef<ZCKBaseDocumentViewController> m_dvc;
  QString m_currentStyleType;
  Ref<TextField> m_multipleTypesLabel;
  Ref<CollectionView> m_collectionView;
  Ref<Object> m_cacheObservation;
};

}  // namespace vg
