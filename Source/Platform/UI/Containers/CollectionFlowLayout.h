// The flow grid of a collection view: sections one under another (y down), each an
// optional header then rows of equal items, as many to a row as the width allows.
#pragma once
#include <vector>

#include "Platform/Foundation/Geometry.h"

namespace vg {

class CollectionView;

struct ItemIndexPath {
  int section = 0;
  int item = 0;
  friend bool operator==(const ItemIndexPath&, const ItemIndexPath&) = default;
  friend auto operator<=>(const ItemIndexPath&, const ItemIndexPath&) = default;
};

class CollectionFlowLayout {
 public:
  virtual ~CollectionFlowLayout() = default;
  Size itemSize{100, 100};
  double minimumInteritemSpacing = 8;
  double minimumLineSpacing = 8;
  double sectionInsetTop = 8, sectionInsetLeft = 8, sectionInsetBottom = 8, sectionInsetRight = 8;
  double headerHeight = 0;

  // Works out the grid for `width` and the item counts of the sections.
  void prepare(double width, const std::vector<int>& itemCounts);
  Size contentSize() const { return m_content; }
  Rect frameForItem(ItemIndexPath path) const;
  Rect frameForHeader(int section) const;
  // The items meeting the rect, in order; only the rows the rect crosses are looked at.
  std::vector<ItemIndexPath> itemsInRect(const Rect& rect) const;
  // The item under the point, if any.
  bool itemAtPoint(Point point, ItemIndexPath* path) const;
  // Where a drop at the point goes: on an item when the point is in its middle half,
  // else before the nearest item boundary (item == count: after the section's last).
  // False when there is no section.
  bool dropTargetAtPoint(Point point, ItemIndexPath* path, bool* onItem) const;
  // The bar that shows a drop before the item: across the line gap in a one-column
  // grid, else down the gap left of the item (right of the last, for item == count).
  Rect frameForGapBefore(ItemIndexPath path) const;
  // Where the view puts the marker of a drop in the gap before the item; a subclass may
  // place it elsewhere.
  virtual Rect frameForInterItemGapBefore(const CollectionView&, ItemIndexPath path) const {
    return frameForGapBefore(path);
  }
  int columns() const { return m_columns; }

 private:
  struct Section {
    double top = 0;      // header top
    double itemsTop = 0;
    int count = 0;
    int rows = 0;
    double bottom = 0;
  };
  int sectionAtY(double y) const;
  std::vector<Section> m_sections;
  int m_columns = 1;
  double m_spacing = 0;  // actual spacing between columns
  Size m_content;
};

}  // namespace vg
