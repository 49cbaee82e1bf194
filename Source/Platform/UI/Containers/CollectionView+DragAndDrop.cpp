// Collection views as drag sources and drop destinations.
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Containers/CollectionDropIndicator.h"
#include "Platform/UI/Containers/CollectionView.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/Pasteboard/Pasteboard.h"

namespace vg {

void CollectionView::setDraggingSourceOperationMask(unsigned mask, bool local) {
  (local ? m_localDragMask : m_externalDragMask) = mask;
}

// Only items found in m_visible can add a piece, so a selection reaching past the visible rect
// gives a picture of its visible part. With no piece at all the result is null and hotSpot is left
// untouched.
Ref<RasterImage> CollectionView::draggingImageForItems(const ItemIndexPathSet& paths, Point point, Point* hotSpot,
                                                       double alpha) {
  // Each visible item's picture in its place within the items' union.
  struct Piece {
    Ref<RasterImage> image;
    Rect frame;
  };
  std::vector<Piece> pieces;
  Rect area;
  for (const ItemIndexPath& path : paths) {
    CollectionViewItem* item = itemAtIndexPath(path);
    View* view = item ? item->view() : nullptr;
    if (!view || view->isHidden()) continue;
    Ref<RasterImage> image = dragImageForView(view, view->bounds(), alpha);
    if (!image) continue;
    const Rect frame = view->frame();
    // The first frame starts the area, so the default rect never takes part in the union.
    area = pieces.empty() ? frame : RectUnion(area, frame);
    pieces.push_back({image, frame});
  }
  if (pieces.empty()) return nullptr;
  // For a point at (130, 60) and an area starting at (108, 8), the hot spot is (22, 52).
  if (hotSpot) *hotSpot = makePoint(point.x - area.origin.x, point.y - area.origin.y);
  if (pieces.size() == 1) return pieces.front().image;
  // Drawn y up: the view's top (its smallest y) at the image's top.
  return RasterImage::createDrawnBy(area.size, false, [pieces, area](const Rect&) {
    // The rect flips each piece: in an area 208 high starting at y 8, a 100-high item at y 8 is
    // drawn at 8 + 208 - 8 - 100 = 108, and one at y 116 is drawn at 0. Pieces and area are
    // captured by copy, so the drawing does not depend on this call's locals.
    for (const Piece& piece : pieces)
      piece.image->drawInRect(makeRect(piece.frame.origin.x - area.origin.x,
                                       area.origin.y + area.size.height - piece.frame.origin.y - piece.frame.size.height,
                                       piece.frame.size.width, piece.frame.size.height),
                              Rect{}, BlendMode::Normal, 1, true);
    return true;
  });
}

// Needs m_pressedIndexPath to be set, which mouseDragged checks. The press is cleared first, so
// later moves of the same press start no second drag and mouseUp does not narrow the selection.
void CollectionView::startDrag(Event& event) {
  const ItemIndexPath pressed = *m_pressedIndexPath;
  m_pressedIndexPath.reset();
  // The delegate calls and the drag may run code that lets go of the view.
  Ref<CollectionView> hold(this);
  Ref<Object> d(delegate());
  auto* cd = dynamic_cast<CollectionViewDelegate*>(d.get());
  if (!cd) return;
  // A press inside the selection drags all of it; a press on an unselected item, such as one that
  // Command has just deselected, drags that item alone.
  const ItemIndexPathSet paths = m_selection.count(pressed) ? m_selection : ItemIndexPathSet{pressed};
  if (!cd->canDragItems(*this, paths, event)) return;
  Ref<Pasteboard> pasteboard = Pasteboard::dragPasteboard();
  pasteboard->clearContents();
  if (!cd->writeItemsToPasteboard(*this, paths, *pasteboard)) return;
  const Point at = convertPointFromView(event.locationInWindow(), nullptr);
  Point hotSpot;
  Ref<RasterImage> image = cd->draggingImageForItems(*this, paths, event, &hotSpot);
  // The picture of the views is built only when the delegate gives none. If it is null too, the
  // drag starts without a hot spot.
  if (!image) image = draggingImageForItems(paths, at, &hotSpot);
  // Every early return is above this call, so a session that begins also gets its
  // draggingSessionEnded.
  cd->draggingSessionWillBegin(*this, at, paths);
  const unsigned done =
      beginDrag(this, pasteboard.get(), image.get(), m_localDragMask | m_externalDragMask, image ? std::optional(hotSpot) : std::nullopt);
  cd->draggingSessionEnded(*this, done);
}

// ---- Drops -------------------------------------------------------------------------

View* CollectionView::dropIndicator() const { return m_dropIndicator.get(); }

// Shows at most one marker, the delegate's gap view or the built-in one, and hides or removes the
// other. Without a drop neither stays visible.
void CollectionView::showDropIndicator(const std::optional<std::pair<ItemIndexPath, CollectionDropOperation>>& drop) {
  const bool before = drop && drop->second == CollectionDropOperation::Before;
  // Between items the delegate may supply the marker.
  Ref<View> gap;
  if (before) {
    Ref<Object> d(delegate());
    if (auto* cd = dynamic_cast<CollectionViewDelegate*>(d.get()))
      gap = cd->viewForSupplementaryElementOfKind(*this, CollectionElementKindInterItemGapIndicator, drop->first);
  }
  // A delegate that returns the same view on each move keeps it in the hierarchy; only a replaced
  // or dropped one is taken out.
  if (m_gapIndicator && m_gapIndicator != gap) m_gapIndicator->removeFromSuperview();
  m_gapIndicator = gap;
  // The built-in marker is hidden but kept for the next drop. Only a gap view goes on from here to
  // be placed.
  if (!drop || gap) {
    if (m_dropIndicator) m_dropIndicator->setHidden(true);
    if (!gap) return;
  }
  View* marker = gap.get();
  if (!marker) {
    if (!m_dropIndicator) m_dropIndicator = CollectionDropIndicator::create();
    static_cast<CollectionDropIndicator*>(m_dropIndicator.get())->setFramesItem(!before);
    marker = m_dropIndicator.get();
  }
  marker->setFrame(before ? m_layout->frameForInterItemGapBefore(*this, drop->first) : m_layout->frameForItem(drop->first));
  // Above the items, which come and go as subviews.
  if (subviews().empty() || subviews().back().get() != marker) {
    marker->removeFromSuperview();
    addSubview(marker);
  }
  marker->setHidden(false);
}

View* CollectionView::gapIndicator() const { return m_gapIndicator.get(); }

// Each call rebuilds the proposal: the layout suggests a place, the delegate may change it, and
// the result is checked. m_proposedDrop is set exactly when the returned operation is not
// DragOperationNone.
unsigned CollectionView::draggingUpdated(DraggingInfo& info) {
  Ref<CollectionView> hold(this);
  m_proposedDrop.reset();
  ItemIndexPath path;
  bool onItem = false;
  Ref<Object> d(delegate());
  auto* cd = dynamic_cast<CollectionViewDelegate*>(d.get());
  const Point at = convertPointFromView(info.draggingLocation(), nullptr);
  unsigned op = DragOperationNone;
  if (cd && m_layout->dropTargetAtPoint(at, &path, &onItem)) {
    CollectionDropOperation kind = onItem ? CollectionDropOperation::On : CollectionDropOperation::Before;
    op = cd->validateDrop(*this, info, &path, &kind);
    // A place the delegate moved the drop to must still exist.
    const int count = numberOfItemsInSection(path.section);
    // In a section of 3, Before allows items 0 to 3, where 3 means after the last, while On allows
    // 0 to 2. A bad section counts as 0 items, so asking for the count ahead of the range check
    // does no harm.
    const bool valid = path.section >= 0 && path.section < numberOfSections() && path.item >= 0 &&
                       (kind == CollectionDropOperation::On ? path.item < count : path.item <= count);
    if (op != DragOperationNone && valid) m_proposedDrop = std::make_pair(path, kind);
    else op = DragOperationNone;
  }
  showDropIndicator(m_proposedDrop);
  return op;
}

void CollectionView::draggingExited(DraggingInfo*) {
  m_proposedDrop.reset();
  showDropIndicator(std::nullopt);
}

// Uses the place stored by the last draggingUpdated instead of working it out again, so the
// delegate accepts the one it validated. The proposal and marker are cleared before acceptDrop,
// which may well reload the view.
bool CollectionView::performDragOperation(DraggingInfo& info) {
  Ref<CollectionView> hold(this);
  const auto drop = m_proposedDrop;
  m_proposedDrop.reset();
  showDropIndicator(std::nullopt);
  Ref<Object> d(delegate());
  auto* cd = dynamic_cast<CollectionViewDelegate*>(d.get());
  return cd && drop && cd->acceptDrop(*this, info, drop->first, drop->second);
}

void CollectionView::concludeDragOperation(DraggingInfo*) { showDropIndicator(std::nullopt); }

}  // namespace vg
