// The source lists of the photos and files browsers: a tree of categories (a name, an
// icon, whether it is a group, its children) as the outline view asks for it.
#pragma once
#include <vector>

#include "Platform/Foundation/Value.h"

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

}  // namespace vg::SourceListTree
