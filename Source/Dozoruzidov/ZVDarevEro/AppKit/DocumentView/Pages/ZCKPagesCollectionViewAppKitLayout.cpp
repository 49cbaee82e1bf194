/*
 * Computes where the drop marker goes in a single column whose rows share one height. For item 2
 * with line spacing 10 and height 127, y is 2 * 137 = 274.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Pages/ZCKPagesCollectionViewAppKitLayout.h"

#include "Platform/UI/Containers/CollectionView.h"

namespace vg {

Rect ZCKPagesCollectionViewAppKitLayout::layoutAttributesForInterItemGapBeforeIndexPath(const CollectionView& view,
                                                                                       ItemIndexPath path) const {
  // The delegate's size method takes a non-const view. Without a size from it, itemSize's height
  // stands.
  auto& collectionView = const_cast<CollectionView&>(view);
  double height = itemSize.height;
  Ref<Object> d(collectionView.delegate());
  if (auto* delegate = dynamic_cast<CollectionViewDelegate*>(d.get()))
    if (std::optional<Size> size = delegate->sizeForItemAtIndexPath(collectionView, path)) height = size->height;
  return makeRect(0, path.item * (minimumLineSpacing + height), view.bounds().size.width, GapIndicatorHeight);
}

}  // namespace vg
