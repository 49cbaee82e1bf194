// The grids of the shapes and stamps browsers: square items, never selected, dragged
// out as copies, answered by the browser as data source and delegate.
#pragma once
#include "Platform/UI/Containers/CollectionView.h"

namespace vg {

inline void setUpDragSourceGrid(CollectionView& grid, const QString& identifier, CollectionView::ItemFactory factory,
                                double side, double margin, double spacing, Object* browser) {
  grid.registerItemFactory(identifier, std::move(factory));
  CollectionFlowLayout& layout = grid.layout();
  layout.itemSize = {side, side};
  layout.sectionInsetTop = layout.sectionInsetLeft = layout.sectionInsetBottom = layout.sectionInsetRight = margin;
  layout.minimumInteritemSpacing = layout.minimumLineSpacing = spacing;
  grid.setSelectable(false);
  grid.setDraggingSourceOperationMask(DragOperationCopy, true);
  grid.setDraggingSourceOperationMask(DragOperationCopy, false);
  grid.setDataSource(browser);
  grid.setDelegate(browser);
  grid.reloadData();
}

}  // namespace vg
