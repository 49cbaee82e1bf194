// The stamps browser of the images inspector: a grid of the stamp pictures that come
// with the program ("Stamps/Bundled" in the resources), each dragged out as a stamp
// fragment that the canvas turns into a stamp where it is dropped.
#pragma once
#include "Platform/UI/Containers/CollectionView.h"

namespace vg {

class ImageView;
class ScrollView;

inline const QString BundledStampsPath = QStringLiteral("Stamps/Bundled");

class ZCKStampsCollectionViewItem : public CollectionViewItem {
  VG_OBJECT(ZCKStampsCollectionViewItem, CollectionViewItem)
 public:
  static constexpr double Side = 64;
  void loadView() override;
  ImageView* imageView();
};

class ZCKStampsViewController : public ViewController, public CollectionViewDataSource, public CollectionViewDelegate {
  VG_OBJECT(ZCKStampsViewController, ViewController)

 public:
  static inline const QString ItemIdentifier = QStringLiteral("ZCKStampsCollectionViewItem");
  ZCKStampsViewController() = default;

  const QStringList& stampNames() const { return m_stampNames; }
  CollectionView* stampsCollectionView() const { return m_stampsCollectionView.get(); }
  // The stamp folder (tests read another one).
  QString stampFolder() const;
  void setStampFolder(const QString& folder) { m_stampFolder = folder; }

  QString relativePathForStampAtIndex(size_t index) const;
  QString pathForStampAtIndex(size_t index) const;

  void loadView() override;
  void viewDidLoad() override;

  int numberOfItemsInSection(CollectionView&, int) override { return int(m_stampNames.size()); }
  Ref<CollectionViewItem> itemForIndexPath(CollectionView& view, ItemIndexPath path) override;
  Menu* menuForItemAtIndexPath(CollectionView&, std::optional<ItemIndexPath>) override { return nullptr; }
  bool canDragItems(CollectionView&, const ItemIndexPathSet&, Event&) override { return true; }
  bool writeItemsToPasteboard(CollectionView& view, const ItemIndexPathSet& paths, Pasteboard& pasteboard) override;
  Ref<RasterImage> draggingImageForItems(CollectionView& view, const ItemIndexPathSet& paths, Event&,
                                         Point* hotSpot) override;

 private:
  QString m_stampFolder;
  QStringList m_stampNames;
  Ref<ScrollView> m_scrollView;
  Ref<CollectionView> m_stampsCollectionView;
};

// The picture of the first item's image view, the pointer at its centre (shared with
// the shapes browser).
Ref<RasterImage> draggingImageOfFirstItem(CollectionView& view, const ItemIndexPathSet& paths, Point* hotSpot);

}  // namespace vg
