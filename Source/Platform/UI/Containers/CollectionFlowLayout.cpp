/*
 * Lays items out in equal columns, section under section, and answers questions about places in
 * that layout. prepare() stores the column count, the spacing and each section's vertical extent;
 * the queries combine these with the current item size and insets, so it must run first, and again
 * after any of those change. Drops take two steps: dropTargetAtPoint() turns a point into an item
 * or a gap, and frameForGapBefore() turns a gap into a bar.
 */
#include "Platform/UI/Containers/CollectionFlowLayout.h"

#include <algorithm>
#include <cmath>

namespace vg {

void CollectionFlowLayout::prepare(double width, const std::vector<int>& itemCounts) {
  const double usable = std::max(0.0, width - sectionInsetLeft - sectionInsetRight);
  const double w = std::max(1.0, itemSize.width), h = std::max(1.0, itemSize.height);
  // One spacing is added to the width because n columns have only n - 1 gaps: with 340 usable,
  // items 100 wide and a spacing of 10, 350 / 110 gives 3 columns. At least one column is kept,
  // since rows are found by dividing by it.
  m_columns = std::max(1, int(std::floor((usable + minimumInteritemSpacing) / (w + minimumInteritemSpacing))));
  // Leftover width is shared among the gaps: in that example (340 - 300) / 2 widens them to 20.
  m_spacing = m_columns > 1 ? std::max(minimumInteritemSpacing, (usable - m_columns * w) / (m_columns - 1)) : 0;
  m_sections.clear();
  double y = 0;
  for (int count : itemCounts) {
    Section s;
    s.top = y;
    s.count = std::max(0, count);
    s.itemsTop = y + headerHeight + sectionInsetTop;
    // Rounds up, so 7 items in 3 columns take 3 rows. An empty section has no rows but keeps its
    // header and insets.
    s.rows = (s.count + m_columns - 1) / m_columns;
    s.bottom = s.itemsTop + (s.rows > 0 ? s.rows * h + (s.rows - 1) * minimumLineSpacing : 0) + sectionInsetBottom;
    y = s.bottom;
    m_sections.push_back(s);
  }
  m_content = makeSize(width, y);
}

Rect CollectionFlowLayout::frameForItem(ItemIndexPath path) const {
  if (path.section < 0 || path.section >= int(m_sections.size())) return {};
  const Section& s = m_sections[size_t(path.section)];
  if (path.item < 0 || path.item >= s.count) return {};
  const int row = path.item / m_columns, column = path.item % m_columns;
  return makeRect(sectionInsetLeft + column * (itemSize.width + m_spacing),
                  s.itemsTop + row * (itemSize.height + minimumLineSpacing), itemSize.width, itemSize.height);
}

Rect CollectionFlowLayout::frameForHeader(int section) const {
  if (section < 0 || section >= int(m_sections.size()) || headerHeight <= 0) return {};
  return makeRect(0, m_sections[size_t(section)].top, m_content.width, headerHeight);
}

std::vector<ItemIndexPath> CollectionFlowLayout::itemsInRect(const Rect& rect) const {
  std::vector<ItemIndexPath> found;
  const double top = rect.origin.y, bottom = rect.origin.y + rect.size.height;
  const double rowHeight = itemSize.height + minimumLineSpacing;
  // Sections are in order: skip to the first that reaches the rect.
  auto first = std::lower_bound(m_sections.begin(), m_sections.end(), top,
                                [](const Section& s, double y) { return s.bottom <= y; });
  for (auto it = first; it != m_sections.end() && it->top < bottom; ++it) {
    // Without rows the upper bound below would be -1, under the lower one, which std::clamp does
    // not allow.
    if (it->rows == 0) continue;
    // The rows are only candidates, as the space under a row counts as part of it. With items 50
    // high, a line spacing of 10 and itemsTop 0, a rect from 55 to 70 starts at row 0, which the
    // overlap test then drops.
    const int firstRow = std::clamp(int(std::floor((top - it->itemsTop) / rowHeight)), 0, it->rows - 1);
    const int lastRow = std::clamp(int(std::floor((bottom - it->itemsTop) / rowHeight)), 0, it->rows - 1);
    for (int row = firstRow; row <= lastRow; ++row)
      for (int column = 0; column < m_columns; ++column) {
        const ItemIndexPath path{int(it - m_sections.begin()), row * m_columns + column};
        if (path.item >= it->count) break;
        const Rect f = frameForItem(path);
        if (f.origin.y < bottom && f.origin.y + f.size.height > top && f.origin.x < rect.origin.x + rect.size.width &&
            f.origin.x + f.size.width > rect.origin.x)
          found.push_back(path);
      }
  }
  return found;
}

bool CollectionFlowLayout::itemAtPoint(Point point, ItemIndexPath* path) const {
  // The unit rect can also touch a neighbour, so the exact test below decides; right and bottom
  // edges are outside the item.
  for (const ItemIndexPath& p : itemsInRect(makeRect(point.x, point.y, 1, 1))) {
    const Rect f = frameForItem(p);
    if (point.x >= f.origin.x && point.x < f.origin.x + f.size.width && point.y >= f.origin.y &&
        point.y < f.origin.y + f.size.height) {
      if (path) *path = p;
      return true;
    }
  }
  return false;
}

int CollectionFlowLayout::sectionAtY(double y) const {
  if (m_sections.empty()) return -1;
  auto found = std::lower_bound(m_sections.begin(), m_sections.end(), y,
                                [](const Section& s, double at) { return s.bottom <= at; });
  // A point below all sections counts as in the last one, and one above them as in the first.
  return found == m_sections.end() ? int(m_sections.size()) - 1 : int(found - m_sections.begin());
}

// Both pointers must be valid; they are left untouched when there are no sections.
bool CollectionFlowLayout::dropTargetAtPoint(Point point, ItemIndexPath* path, bool* onItem) const {
  const int section = sectionAtY(point.y);
  if (section < 0) return false;
  const Section& s = m_sections[size_t(section)];
  ItemIndexPath hit;
  if (itemAtPoint(point, &hit)) {
    // Only the middle half each way means "on the item": for one 100 by 80, within 25 and 20 of
    // its centre. Nearer the edges the drop goes into a gap.
    const Rect f = frameForItem(hit);
    if (std::abs(point.x - (f.origin.x + f.size.width / 2)) <= f.size.width / 4 &&
        std::abs(point.y - (f.origin.y + f.size.height / 2)) <= f.size.height / 4) {
      *path = hit;
      *onItem = true;
      return true;
    }
  }
  *onItem = false;
  const double rowHeight = itemSize.height + minimumLineSpacing;
  if (m_columns == 1) {
    // Between rows: the nearest boundary.
    const int index = int(std::lround((point.y - s.itemsTop + minimumLineSpacing / 2) / rowHeight));
    *path = {section, std::clamp(index, 0, s.count)};
    return true;
  }
  const int row = std::clamp(int(std::floor((point.y - s.itemsTop + minimumLineSpacing / 2) / rowHeight)), 0,
                             std::max(0, s.rows - 1));
  const double columnWidth = itemSize.width + m_spacing;
  // Rounds to the nearest gap, so the column may equal m_columns: past the end of row 0 in 3
  // columns the index is 3, the first item of the next row.
  const int column = std::clamp(int(std::lround((point.x - sectionInsetLeft + m_spacing / 2) / columnWidth)), 0, m_columns);
  *path = {section, std::clamp(row * m_columns + column, 0, s.count)};
  return true;
}

Rect CollectionFlowLayout::frameForGapBefore(ItemIndexPath path) const {
  constexpr double Thickness = 3;
  if (path.section < 0 || path.section >= int(m_sections.size())) return {};
  const Section& s = m_sections[size_t(path.section)];
  if (path.item < 0 || path.item > s.count) return {};
  const double rowHeight = itemSize.height + minimumLineSpacing;
  if (m_columns == 1) {
    // Centres the bar in the line gap: with itemsTop 20, height 50 and spacing 10, item 2 gives
    // 133.5, so the bar's middle is 135, between 130 and 140.
    const double y = s.itemsTop + path.item * rowHeight - minimumLineSpacing / 2 - Thickness / 2;
    return makeRect(0, y, m_content.width, Thickness);
  }
  // The last item's right side for a drop after it; else the left side of the item.
  const bool after = path.item == s.count && s.count > 0;
  const ItemIndexPath beside{path.section, after ? path.item - 1 : path.item};
  Rect f = frameForItem(beside);
  // An empty section has no item to stand beside, so the place of its first item is used.
  if (f.size.width <= 0) f = makeRect(sectionInsetLeft, s.itemsTop, itemSize.width, itemSize.height);
  const double x = after ? f.origin.x + f.size.width + m_spacing / 2 : f.origin.x - std::max(m_spacing, minimumInteritemSpacing) / 2;
  return makeRect(x - Thickness / 2, f.origin.y, Thickness, f.size.height);
}

}  // namespace vg
