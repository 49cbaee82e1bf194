// The shapes browser of the images inspector: twelve shape kinds, each dragged out as a
// shape fragment (the model's shape type, the default count, and whether it is a line)
// that the canvas turns into the default shape where it is dropped.
#pragma once
#include "Platform/UI/Containers/CollectionView.h"

namespace vg {

class ImageView;

class ZCKShapeCollectionViewItem : public CollectionViewItem {
  VG_OBJECT(ZCKShapeCollectionViewItem, CollectionViewItem)
 public:
  static constexpr double Side = 48;
  void loadView() override;
  // Loads the view first.
  ImageView* shapeImageView() {
    view();
    return m_shapeImageView.get();
  }

 private:
  Ref<ImageView> m_shapeImageView;
};

class ZCKShapesViewController : public ViewController, public CollectionViewDataSource, public CollectionViewDelegate {
  VG_OBJECT(ZCKShapesViewController, ViewController)

 public:
  static inline const QString ItemIdentifier = QStringLiteral("ShapeItem");
  static constexpr int ShapeCount = 12;
  ZCKShapesViewController() = default;

  CollectionView* shapesCollectionView() const { return m_shapesCollectionView.get(); }
  static QString imageNameForIndex(size_t index);
  static int shapeTypeForIndex(size_t index);
  static int countForIndex(size_t) { return -1; }
  // The two first items are lines (their type counts the arrow heads).
  static bool isLineForIndex(size_t index) { return index < 2; }

  void loadView() override;
  void viewDidLoad() override;

  int numberOfItemsInSection(CollectionView&, int) override { return ShapeCount; }
  Ref<CollectionViewItem> itemForIndexPath(CollectionView& view, ItemIndexPath path) override;
  Menu* menuForItemAtIndexPath(CollectionView&, std::optional<ItemIndexPath>) override { return nullptr; }
  bool canDragItems(CollectionView&, const ItemIndexPathSet&, Event&) override { return true; }
  bool writeItemsToPasteboard(CollectionView& view, const ItemIndexPathSet& paths, Pasteboard& pasteboard) override;
  Ref<RasterImage> draggingImageForItems(CollectionView& view, const ItemIndexPathSet& paths, Event&,
                                         Point* hotSpot) override;

 private:
  Ref<View> m_scrollView;
  Ref<CollectionView> m_shapesCollectionView;
};

}  // namespace vg
