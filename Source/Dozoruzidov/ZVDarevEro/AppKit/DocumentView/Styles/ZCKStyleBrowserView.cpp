/*
 * Lays two badges over the pictures of an image-only grid, asking the delegate for each index
 * whether the style is in use or overridden. The image browser draws a cell first; the picture's
 * rectangle is then worked out from the data source's image, and both badge methods place their
 * squares on it. No badge state is kept, so each cell drawn asks the data source and the delegate
 * afresh.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Styles/ZCKStyleBrowserView.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Images/RasterImage.h"

namespace vg {

VG_DEFINE_CLASS(ZCKStyleBrowserView)

ZCKStyleBrowserView::ZCKStyleBrowserView() {
  setAutosizeCells(false);
  setCellSize({CellSide, CellSide});
  setImagePosition(ZVImageOnly);
}

Ref<ZCKStyleBrowserView> ZCKStyleBrowserView::create(const Rect& frame) {
  auto view = make<ZCKStyleBrowserView>();
  view->initWithFrame(frame);
  return view;
}

ZCKStyleBrowserDelegate* ZCKStyleBrowserView::styleDelegate() const {
  // Null when no delegate is set or when it is a plain image browser delegate; both badge methods
  // then draw nothing.
  return dynamic_cast<ZCKStyleBrowserDelegate*>(delegate());
}

std::optional<Rect> ZCKStyleBrowserView::pictureRect(size_t index, const Rect& cell) {
  // Holds the data source during the call, so that it cannot be destroyed while its image is being
  // asked for.
  Ref<Object> hold(dataSource());
  ZVImageBrowserDataSource* s = browserDataSource();
  Ref<RasterImage> image = s ? s->imageBrowserImageForItemAtIndex(*this, index) : nullptr;
  if (!image) return std::nullopt;
  return rectForImage(image.get(), cell, index);
}

bool ZCKStyleBrowserView::shouldShowPopUpAffordanceForItemAtIndex(size_t index) {
  return menu() && hoveredItem() == index;
}

// Flipped: the maximum y is the bottom on screen.
Rect ZCKStyleBrowserView::rectForPopUpInRect(const Rect& cell, size_t index) {
  // An item without an image falls back to the cell, as ZVNoImage does. A picture that ends at
  // (68, 62) puts the square's origin at (51, 45).
  const std::optional<Rect> picture = imagePosition() == ZVNoImage ? std::nullopt : pictureRect(index, cell);
  const Rect base = picture ? *picture : cell;
  return {{RectGetMaxX(base) - CheckSide, RectGetMaxY(base) - CheckSide}, {CheckSide, CheckSide}};
}

void ZCKStyleBrowserView::drawCellAtIndex(size_t index, size_t row, size_t column, const Rect& cell) {
  ZVImageBrowser::drawCellAtIndex(index, row, column, cell);
  const std::optional<Rect> picture = pictureRect(index, cell);
  if (!picture) return;
  _showStyleInUseAtIndex(index, *picture);
  _showStyleOverriddenAtIndex(index, *picture);
}

void ZCKStyleBrowserView::_showStyleInUseAtIndex(size_t index, const Rect& imageRect) {
  if (shouldShowPopUpAffordanceForItemAtIndex(index)) return;
  ZCKStyleBrowserDelegate* d = styleDelegate();
  if (!d || !d->styleBrowserStyleIsInUseAtIndex(*this, index)) return;
  drawSelectedCheck({{imageRect.origin.x + imageRect.size.width - CheckSide, imageRect.origin.y + imageRect.size.height - CheckSide},
                     {CheckSide, CheckSide}});
}

void ZCKStyleBrowserView::_showStyleOverriddenAtIndex(size_t index, const Rect& imageRect) {
  ZCKStyleBrowserDelegate* d = styleDelegate();
  if (!d || !d->styleBrowserStyleIsOverriddenAtIndex(*this, index)) return;
  // The origin's y is the top edge here. The two badges stay apart on pictures at least 41 high:
  // 24 for the pencil and 17 for the check.
  drawModifiedPencilBadge({{imageRect.origin.x + imageRect.size.width - PencilSide, imageRect.origin.y}, {PencilSide, PencilSide}});
}

void ZCKStyleBrowserView::drawSelectedCheck(const Rect& r) {
  GraphicsContext* gc = GraphicsContext::current();
  if (!gc) return;
  gc->saveGState();
  gc->setFillColor({0.16, 0.62, 0.25, 1});
  gc->beginPath();
  GraphicsPath disc;
  disc.addEllipseInRect(r);
  gc->addPath(disc);
  gc->fillPath();
  gc->setStrokeColor({1, 1, 1, 1});
  gc->setLineWidth(r.size.width * 0.14);
  gc->beginPath();
  // The points are fractions of the square with y growing downwards, so 0.70 is the low point of
  // the tick. In a square of 17 it runs from (4.59, 8.84) through (7.48, 11.9) to (12.58, 5.44).
  gc->moveToPoint({r.origin.x + r.size.width * 0.27, r.origin.y + r.size.height * 0.52});
  gc->addLineToPoint({r.origin.x + r.size.width * 0.44, r.origin.y + r.size.height * 0.70});
  gc->addLineToPoint({r.origin.x + r.size.width * 0.74, r.origin.y + r.size.height * 0.32});
  gc->strokePath();
  gc->restoreGState();
}

void ZCKStyleBrowserView::drawModifiedPencilBadge(const Rect& r) {
  GraphicsContext* gc = GraphicsContext::current();
  if (!gc) return;
  gc->saveGState();
  gc->setFillColor({0.95, 0.62, 0.1, 1});
  gc->beginPath();
  GraphicsPath disc;
  // The inset of 2 on each side leaves a disc of 20 in the square of 24.
  disc.addEllipseInRect(RectInset(r, 2, 2));
  gc->addPath(disc);
  gc->fillPath();
  gc->setStrokeColor({1, 1, 1, 1});
  gc->setLineWidth(r.size.width * 0.12);
  gc->beginPath();
  gc->moveToPoint({r.origin.x + r.size.width * 0.32, r.origin.y + r.size.height * 0.68});
  gc->addLineToPoint({r.origin.x + r.size.width * 0.68, r.origin.y + r.size.height * 0.32});
  gc->strokePath();
  gc->restoreGState();
}

}  // namespace vg
