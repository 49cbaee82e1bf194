// The source lists of the photos and files browsers: a tree of categories (a name, an
// icon, whether it is a group, its children) as the outline view asks for it.
#pragma once
#include <algorithm>
#include <vector>

#include "Platform/Foundation/Value.h"
#include "Platform/UI/Containers/OutlineView.h"
#include "Platform/UI/Containers/SplitView.h"

namespace vg::SourceListTree {

template <class Category>
Category* categoryOf(const Value& item) {
  return dynamic_cast<Category*>(item.object());
}

template <class Category>
int childCount(const std::vector<Ref<Category>>& roots, const Value& item) {
  if (item.isNil()) return int(roots.size());
  Category* category = categoryOf<Category>(item);
  return category ? int(category->subcategories.size()) : 0;
}

template <class Category>
Value child(const std::vector<Ref<Category>>& roots, int index, const Value& item) {
  const std::vector<Ref<Category>>* children = &roots;
  if (!item.isNil()) {
    Category* category = categoryOf<Category>(item);
    if (!category) return {};
    children = &category->subcategories;
  }
  return index >= 0 && size_t(index) < children->size() ? Value((*children)[size_t(index)].get()) : Value();
}

template <class Category>
bool isExpandable(const Value& item) {
  Category* category = categoryOf<Category>(item);
  return category && !category->subcategories.empty();
}

template <class Category>
Value title(const Value& item) {
  Category* category = categoryOf<Category>(item);
  return category ? Value(category->name) : Value();
}

// Groups are headings, never chosen.
template <class Category>
bool isSelectable(const Value& item) {
  Category* category = categoryOf<Category>(item);
  return category && !category->isRoot;
}

// The divider as far up as the source list's minimum lets it go.
inline void placeDivider(SplitView* split, double sourceListMinimum) {
  if (split && split->frame().size.height > sourceListMinimum) split->setPosition(sourceListMinimum, 0);
}

// The split view over the browser's bottom bar; the divider placed on the first layout and
// whenever it would lie off the bottom.
inline void layOutSplit(SplitView& split, Size rootSize, double barHeight, double sourceListMinimum) {
  const bool firstLayout = split.frame().size.height <= sourceListMinimum;
  split.setFrame({{0, 0}, {rootSize.width, std::max(0.0, rootSize.height - barHeight)}});
  if (firstLayout || split.positionOfDividerAtIndex(0) > split.frame().size.height - 2) placeDivider(&split, sourceListMinimum);
}

// A browser's start: the grid's items follow its width, then the first layout and the
// source list's categories.
template <class Browser, class Grid>
void startBrowser(Browser& browser, Grid& grid, OutlineView& sourceList) {
  WeakRef<Browser> weak(&browser);
  grid.widthWillChange = [weak](double width) {
    // The grid lays itself out next: only the size changes here.
    if (Ref<Browser> self = weak.lock()) self->updateItemSize(width, false);
  };
  browser.viewWillLayout();
  browser.loadCategories();
  sourceList.reloadData();
}

}  // namespace vg::SourceListTree

namespace vg {

// A browser's source list as the outline view asks for it: the data source and delegate
// over `m_categories`; the browser fills in the cells and follows the selection.
template <class Category>
class SourceListSource : public OutlineViewDataSource, public OutlineViewDelegate {
 public:
  const std::vector<Ref<Category>>& categories() const { return m_categories; }

  int numberOfChildrenOfItem(OutlineView&, const Value& item) override {
    return SourceListTree::childCount(m_categories, item);
  }
  Value child(OutlineView&, int index, const Value& item) override {
    return SourceListTree::child(m_categories, index, item);
  }
  bool isItemExpandable(OutlineView&, const Value& item) override { return SourceListTree::isExpandable<Category>(item); }
  Value objectValue(OutlineView&, TableColumn*, const Value& item) override { return SourceListTree::title<Category>(item); }
  bool shouldSelectItem(OutlineView&, const Value& item) override { return SourceListTree::isSelectable<Category>(item); }

 protected:
  Category* categoryForItem(const Value& item) const { return SourceListTree::categoryOf<Category>(item); }
  // The first group opened and its first child chosen.
  void revealFirstCategory(OutlineView* outline) {
    if (!outline || m_categories.empty()) return;
    outline->expandItem(Value(m_categories.front().get()));
    outline->selectRowIndexes({1}, false);
  }

  std::vector<Ref<Category>> m_categories;
};

}  // namespace vg
