// The flow layout of the pages strip: one column of page items, with the marker of a
// drop between pages as a bar across the strip's whole width.
#pragma once
#include "Platform/UI/Containers/CollectionFlowLayout.h"

namespace vg {

class ZCKPagesCollectionViewAppKitLayout : public CollectionFlowLayout {
 public:
  // The bar's height.
  static constexpr double GapIndicatorHeight = 3;
  // x 0, y = item index times (line spacing plus the item height the delegate gives for
  // that item), the view's width, GapIndicatorHeight high.
  Rect layoutAttributesForInterItemGapBeforeIndexPath(const CollectionView& view, ItemIndexPath path) const;
  Rect frameForInterItemGapBefore(const CollectionView& view, ItemIndexPath path) const override {
    return layoutAttributesForInterItemGapBeforeIndexPath(view, path);
  }
};

}  // namespace vg
