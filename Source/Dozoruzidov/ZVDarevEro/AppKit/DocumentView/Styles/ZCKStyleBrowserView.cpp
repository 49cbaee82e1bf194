#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Styles/ZCKStyleBrowserView.h"

#include <algorithm>
#include <cmath>

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/Menus/Menu.h"

namespace vg {

VG_DEFINE_CLASS(ZCKStyleBrowserView)

ZCKStyleBrowserView::ZCKStyleBrowserView() = default;
ZCKStyleBrowserView::~ZCKStyleBrowserView() = default;

Ref<ZCKStyleBrowserView> ZCKStyleBrowserView::create(const Rect& frame) {
  auto view = make<ZCKStyleBrowserView>();
  view->initWithFrame(frame);
  return view;
}

ZCKStyleBrowserDataSource* ZCKStyleBrowserView::source() const {
  return dynamic_cast<ZCKStyleBrowserDataSource*>(m_dataSource.lock().get());
}

ZCKStyleBrowserDelegate* ZCKStyleBrowserView::browserDelegate() const {
  return dynamic_cast<ZCKStyleBrowserDelegate*>(m_delegate.lock().get());
}

void ZCKStyleBrowserView::setBrowserMenu(Menu* menu) {
  m_menu = Ref<Menu>(menu);
  setNeedsDisplay(true);
}

void ZCKStyleBrowserView::setHoveredItem(std::optional<size_t> index) {
  if (index == m_hovered) return;
  m_hovered = index;
  setNeedsDisplay(true);
}

size_t ZCKStyleBrowserView::numberOfItems() {
  ZCKStyleBrowserDataSource* s = source();
  return s ? s->numberOfItemsInImageBrowser(*this) : 0;
}

Rect ZCKStyleBrowserView::cellRectAtIndex(size_t index) const {
  const size_t columns = std::max<size_t>(1, size_t((bounds().size.width - CellSpacing) / (CellSide + CellSpacing)));
  const double x = CellSpacing + double(index % columns) * (CellSide + CellSpacing);
  const double y = CellSpacing + double(index / columns) * (CellSide + CellSpacing);
  return {{x, y}, {CellSide, CellSide}};
}

Rect ZCKStyleBrowserView::imageRectInCell(const Rect& cell, RasterImage* image) const {
  if (!image || !(image->size().width > 0 && image->size().height > 0)) return cell;
  const double scale = std::min({1.0, cell.size.width / image->size().width, cell.size.height / image->size().height});
  const Size size{image->size().width * scale, image->size().height * scale};
  return {{cell.origin.x + (cell.size.width - size.width) / 2, cell.origin.y + (cell.size.height - size.height) / 2}, size};
}

bool ZCKStyleBrowserView::shouldShowPopUpAffordanceForItemAtIndex(size_t index) const {
  return m_menu && m_hovered && *m_hovered == index;
}

// Flipped: the maximum y is the bottom on screen.
Rect ZCKStyleBrowserView::rectForPopUpInRect(const Rect& cell, size_t index) {
  ZCKStyleBrowserDataSource* s = source();
  RasterImage* image = s ? s->imageBrowserImageForItemAtIndex(*this, index) : nullptr;
  if (!image) return cell;
  const Rect picture = imageRectInCell(cell, image);
  return {{picture.origin.x + picture.size.width - CheckSide, picture.origin.y + picture.size.height - CheckSide},
          {CheckSide, CheckSide}};
}

void ZCKStyleBrowserView::drawRect(const Rect&) {
  const size_t count = numberOfItems();
  for (size_t i = 0; i < count; ++i) drawCellAtIndex(i, cellRectAtIndex(i));
}

void ZCKStyleBrowserView::drawCellAtIndex(size_t index, const Rect& cell) {
  ZCKStyleBrowserDataSource* s = source();
  RasterImage* image = s ? s->imageBrowserImageForItemAtIndex(*this, index) : nullptr;
  if (!image) return;
  const Rect picture = imageRectInCell(cell, image);
  image->drawInRect(picture, {}, BlendMode::Normal, 1.0, true);
  _showStyleInUseAtIndex(index, picture);
  _showStyleOverriddenAtIndex(index, picture);
  if (shouldShowPopUpAffordanceForItemAtIndex(index)) drawPopUpAffordance(rectForPopUpInRect(cell, index));
}

void ZCKStyleBrowserView::_showStyleInUseAtIndex(size_t index, const Rect& imageRect) {
  if (shouldShowPopUpAffordanceForItemAtIndex(index)) return;
  ZCKStyleBrowserDelegate* d = browserDelegate();
  if (!d || !d->styleBrowserStyleIsInUseAtIndex(*this, index)) return;
  drawSelectedCheck({{imageRect.origin.x + imageRect.size.width - CheckSide, imageRect.origin.y + imageRect.size.height - CheckSide},
                     {CheckSide, CheckSide}});
}

void ZCKStyleBrowserView::_showStyleOverriddenAtIndex(size_t index, const Rect& imageRect) {
  ZCKStyleBrowserDelegate* d = browserDelegate();
  if (!d || !d->styleBrowserStyleIsOverriddenAtIndex(*this, index)) return;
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

void ZCKStyleBrowserView::drawPopUpAffordance(const Rect& r) {
  GraphicsContext* gc = GraphicsContext::current();
  if (!gc) return;
  gc->saveGState();
  gc->setFillColor({0.2, 0.2, 0.2, 0.8});
  gc->beginPath();
  GraphicsPath disc;
  disc.addEllipseInRect(r);
  gc->addPath(disc);
  gc->fillPath();
  gc->setFillColor({1, 1, 1, 1});
  gc->beginPath();
  gc->moveToPoint({r.origin.x + r.size.width * 0.3, r.origin.y + r.size.height * 0.4});
  gc->addLineToPoint({r.origin.x + r.size.width * 0.7, r.origin.y + r.size.height * 0.4});
  gc->addLineToPoint({r.origin.x + r.size.width * 0.5, r.origin.y + r.size.height * 0.65});
  gc->closePath();
  gc->fillPath();
  gc->restoreGState();
}

void ZCKStyleBrowserView::mouseMoved(Event& event) {
  const Point p = convertPointFromView(event.locationInWindow(), nullptr);
  std::optional<size_t> over;
  const size_t count = numberOfItems();
  for (size_t i = 0; i < count; ++i)
    if (RectContainsPoint(cellRectAtIndex(i), p)) over = i;
  setHoveredItem(over);
}

}  // namespace vg
