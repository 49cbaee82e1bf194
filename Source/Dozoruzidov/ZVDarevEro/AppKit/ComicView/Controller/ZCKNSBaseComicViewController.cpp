/*
 * Places a comic's pages on the canvas in one or two columns, converts points and rects between
 * canvas and page coordinates, and keeps track of the editing page and the active tool. The comic,
 * the pages and the editing state come from the document view controller when there is one, and
 * from the controller's own fields otherwise. Layout starts from a page's index in pages(): the
 * index becomes a grid slot, the slot gives the page's edges, and rects, hit tests and conversions
 * are built on those edges. Local changes of page, master-page mode or document end in
 * editingPageMayHaveChanged.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKNSBaseComicViewController.h"

#include <cmath>
#include <limits>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKCanvasInterface.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"
#include "Dozoruzidov/ZVFoundation/ZVLRUTable.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/OperationQueue.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

VG_DEFINE_CLASS(ZCKNSBaseComicViewController)

const QString ZCKComicViewCategory = QStringLiteral("ZCKComicViewCategory");

Ref<ZCKNSBaseComicViewController> ZCKNSBaseComicViewController::createWithComic(Comic* comic) {
  auto controller = make<ZCKNSBaseComicViewController>();
  controller->initWithComic(comic);
  return controller;
}

void ZCKNSBaseComicViewController::initWithComic(Comic* comic) { m_comic = comic; }

Ref<ZCKNSBaseComicViewController> ZCKNSBaseComicViewController::createWithDocumentViewController(
    ZCKBaseDocumentViewController* controller) {
  auto comicController = make<ZCKNSBaseComicViewController>();
  comicController->initWithDocumentViewController(controller);
  return comicController;
}

void ZCKNSBaseComicViewController::initWithDocumentViewController(ZCKBaseDocumentViewController* controller) {
  // With no comic of its own, the controller answers nullptr from comic() whenever
  // documentViewController() finds nothing.
  m_comic = nullptr;
  setParentViewController(controller);
}

ZCKBaseDocumentViewController* ZCKNSBaseComicViewController::documentViewController() const {
  return enclosingDocumentViewController();
}

void ZCKNSBaseComicViewController::documentDidChange() {
  // Layers are keyed by elements of the comic shown: a new comic starts with none. Their
  // background renderings end first; each layer dropped forgets the controller.
  if (m_imageProcessingQueue) {
    m_imageProcessingQueue->cancelAllOperations();
    // The wait follows the cancel so that the layers are cleared only once no rendering is left
    // that could still work on them.
    m_imageProcessingQueue->waitUntilAllOperationsAreFinished();
  }
  if (m_elementLayers) m_elementLayers->clear();
  m_editingPage = nullptr;
  editingPageMayHaveChanged();
}

Comic* ZCKNSBaseComicViewController::comic() const {
  if (ZCKBaseDocumentViewController* dvc = documentViewController()) return dvc->comic();
  return m_comic.get();
}

ViewSettings* ZCKNSBaseComicViewController::settings() const {
  Comic* c = comic();
  return c ? c->viewSettings() : nullptr;
}

// The pointers are borrowed from the comic, and the vector is built anew on each call, so an index
// holds only until the pages or the master-page mode change. While the master page is edited it is
// the sole entry, at index 0; if the comic has none, the ordinary pages are given instead.
std::vector<Page*> ZCKNSBaseComicViewController::pages() const {
  if (ZCKBaseDocumentViewController* dvc = documentViewController()) return dvc->pages();
  std::vector<Page*> out;
  if (!m_comic) return out;
  if (m_editingMasterPage && m_comic->masterPage()) return {m_comic->masterPage()};
  for (const auto& page : m_comic->pages()) out.push_back(page.get());
  return out;
}

Page* ZCKNSBaseComicViewController::editingPage() const {
  if (ZCKBaseDocumentViewController* dvc = documentViewController()) return dvc->selectedPage();
  Ref<Page> page = m_editingPage.lock();
  // A remembered page counts only while it is on the canvas. During master-page editing an
  // ordinary page therefore gives nullptr, yet it stays in m_editingPage and is answered again
  // when the mode ends.
  return page && indexOfPage(page.get()) >= 0 ? page.get() : nullptr;
}

void ZCKNSBaseComicViewController::switchEditingPage(Page* page) {
  // With a document the call ends here: m_editingPage is left alone, and the selection is the
  // document view controller's to keep.
  if (ZCKBaseDocumentViewController* dvc = documentViewController()) return dvc->selectPage(page);
  m_editingPage = WeakRef<Page>(page);
  editingPageMayHaveChanged();
}

bool ZCKNSBaseComicViewController::editingMasterPage() const {
  if (ZCKBaseDocumentViewController* dvc = documentViewController()) return dvc->editingMasterPage();
  return m_editingMasterPage;
}

void ZCKNSBaseComicViewController::setEditingMasterPage(bool on) {
  if (ZCKBaseDocumentViewController* dvc = documentViewController()) return dvc->setEditingMasterPage(on);
  m_editingMasterPage = on;
  // The mode swaps the list behind pages(), so editingPage() can give another answer although
  // m_editingPage is the same.
  editingPageMayHaveChanged();
}

void ZCKNSBaseComicViewController::setRespondingToUserInput(bool on) { m_respondingToUserInput = on; }

bool ZCKNSBaseComicViewController::isRespondingToUserInput() const {
  return m_respondingToUserInput || (m_activeTool && m_activeTool->isRespondingToUserInput());
}

bool ZCKNSBaseComicViewController::activeToolIsMoving() const { return m_activeTool && m_activeTool->isMoving(); }

bool ZCKNSBaseComicViewController::activeToolIsReshapingOrDrawing() const {
  return m_activeTool && (m_activeTool->isReshaping() || m_activeTool->isDrawing());
}

// Tools.

void ZCKNSBaseComicViewController::deactivateTools() {
  // The local reference keeps the tool alive through willBeDeselected, as m_activeTool may have
  // held the last one. The field is cleared first, so code called from there already finds no
  // active tool.
  Ref<ZCKTool> old = m_activeTool;
  m_activeTool = nullptr;
  if (old) old->willBeDeselected();
}

void ZCKNSBaseComicViewController::switchTool(ZCKTool* tool) {
  if (tool && tool == m_activeTool.get()) return;
  ZVLogDebug("responder switching to: %@", tool ? tool->objectClass().name() : QStringLiteral("(nil)"));
  Ref<ZCKTool> next = tool ? Ref<ZCKTool>(tool) : Ref<ZCKTool>(m_selectionTool.get());
  // Catches what the first test can't: nullptr was passed and the selection tool it stands for is
  // already active, or there is neither a selection tool nor an active one.
  if (next == m_activeTool) return;
  Ref<ZCKTool> old = m_activeTool;
  ZVLogDebug("responder from: %@", old ? old->objectClass().name() : QStringLiteral("(nil)"));
  m_activeTool = nullptr;
  if (old) old->willBeDeselected();
  // The new tool is in place before willBeSelected, so activeTool() answers with it during that
  // call.
  m_activeTool = next;
  if (m_activeTool) m_activeTool->willBeSelected();
}

// Layout: a grid of page-sized slots, row by row, 10 points apart.

Size ZCKNSBaseComicViewController::pageSizeInPoints() const {
  Comic* c = comic();
  return c ? c->pageRect().size : Size{};
}

int ZCKNSBaseComicViewController::pageColumns() const {
  ViewSettings* s = settings();
  return s && s->twoPagesPerRowMode() ? 2 : 1;
}

namespace {

// With facing pages in two columns the first slot stays empty, so that page 0 stands alone on the
// right. Page 1 then takes slot 2 and page 2 slot 3, which makes them the left and right of the
// second row.
size_t slotOfPage(size_t index, const Comic* comic, int columns) {
  return comic && comic->facingPages() && columns >= 2 ? index + 1 : index;
}

}  // namespace

int ZCKNSBaseComicViewController::pageRows() const {
  const int columns = pageColumns();
  const size_t offset = slotOfPage(0, comic(), columns);
  // Division rounded up, with the empty first slot counted in. Four facing pages in two columns
  // give (4 + 1 + 1) / 2 = 3 rows: one page, two pages, one page.
  return int((pageCount() + offset + size_t(columns) - 1) / size_t(columns));
}

double ZCKNSBaseComicViewController::leftEdgeOfPageAtIndex(size_t index) const {
  const int columns = pageColumns();
  if (columns == 1) return 0;
  const size_t slot = slotOfPage(index, comic(), columns);
  // The remainder is the column. With pages 400 points wide the right column starts at 1 * (400 +
  // 10) = 410. The result is rounded to float precision, as in topEdgeOfPageAtIndex.
  return float(double(slot % size_t(columns)) * (pageSizeInPoints().width + pageHorizontalGutterInPoints()));
}

double ZCKNSBaseComicViewController::topEdgeOfPageAtIndex(size_t index) const {
  const int columns = pageColumns();
  const size_t slot = slotOfPage(index, comic(), columns);
  // The whole-number division gives the row. With pages 600 points high, facing page 3 has slot 4,
  // so row 2 and a top edge of 2 * 610 = 1220.
  return float(double(slot / size_t(columns)) * (pageSizeInPoints().height + pageVerticalGutterInPoints()));
}

Rect ZCKNSBaseComicViewController::drawableRectForPageAtIndex(size_t index) const {
  return {{leftEdgeOfPageAtIndex(index), topEdgeOfPageAtIndex(index)}, pageSizeInPoints()};
}

Rect ZCKNSBaseComicViewController::drawableRectOfAllPages() const {
  Rect all = RectZero;
  const size_t count = pageCount();
  // The first page's rect replaces RectZero instead of being joined with it, so the canvas origin
  // isn't pulled in when the only page sits in the right column. Without pages the result stays
  // RectZero.
  for (size_t i = 0; i < count; ++i) all = i == 0 ? drawableRectForPageAtIndex(i) : RectUnion(all, drawableRectForPageAtIndex(i));
  return all;
}

// A point in a gutter or outside the grid goes to the page whose centre is nearest; only an empty
// canvas gives nullptr.
Page* ZCKNSBaseComicViewController::pageAtPoint(Point point) const {
  const std::vector<Page*> list = pages();
  Page* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  for (size_t i = 0; i < list.size(); ++i) {
    const Rect r = drawableRectForPageAtIndex(i);
    if (RectContainsPoint(r, point)) return list[i];
    const float dx = float(r.origin.x + r.size.width / 2 - point.x), dy = float(r.origin.y + r.size.height / 2 - point.y);
    const float distance = std::sqrt(dx * dx + dy * dy);
    // The strict comparison lets the earlier page win a tie. Between two pages 400 wide, x = 405
    // is 205 from both centres (200 and 610), and the left page is chosen.
    if (distance < best) {
      best = distance;
      nearest = list[i];
    }
  }
  return nearest;
}

long ZCKNSBaseComicViewController::indexOfPage(const Page* page) const {
  const std::vector<Page*> list = pages();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == page) return long(i);
  return -1;
}

// Page and canvas coordinates differ by an offset alone; zoom plays no part. The index isn't
// checked against the page count: one past the end gives the place such a page would have.
Point ZCKNSBaseComicViewController::convertPointFromPageAtIndex(Point point, size_t index) const {
  return {point.x + leftEdgeOfPageAtIndex(index), point.y + topEdgeOfPageAtIndex(index)};
}

Point ZCKNSBaseComicViewController::convertPointToPageAtIndex(Point point, size_t index) const {
  return {point.x - leftEdgeOfPageAtIndex(index), point.y - topEdgeOfPageAtIndex(index)};
}

Rect ZCKNSBaseComicViewController::convertRectFromPageAtIndex(const Rect& rect, size_t index) const {
  return {convertPointFromPageAtIndex(rect.origin, index), rect.size};
}

Rect ZCKNSBaseComicViewController::convertRectToPageAtIndex(const Rect& rect, size_t index) const {
  return {convertPointToPageAtIndex(rect.origin, index), rect.size};
}

Point ZCKNSBaseComicViewController::convertPointFromPage(Point point, const Page* page) const {
  const long index = indexOfPage(page);
  // For a page not on the canvas the point comes back unchanged, which looks like a valid result.
  // A caller that must tell the two apart has to ask indexOfPage first.
  return index < 0 ? point : convertPointFromPageAtIndex(point, size_t(index));
}

Point ZCKNSBaseComicViewController::convertPointToPage(Point point, const Page* page) const {
  const long index = indexOfPage(page);
  return index < 0 ? point : convertPointToPageAtIndex(point, size_t(index));
}

Rect ZCKNSBaseComicViewController::convertRectFromPage(const Rect& rect, const Page* page) const {
  return {convertPointFromPage(rect.origin, page), rect.size};
}

Rect ZCKNSBaseComicViewController::convertRectToPage(const Rect& rect, const Page* page) const {
  return {convertPointToPage(rect.origin, page), rect.size};
}

float ZCKNSBaseComicViewController::zoom() const {
  ViewSettings* s = settings();
  // A zoom from a document or the defaults is held to the canvas's range before any
  // layer is sized by it.
  return s && s->zoomLevel() > 0 ? ZCKComicView::roundedZoom(s->zoomLevel()) : 1.0f;
}

double ZCKNSBaseComicViewController::backingScaleFactor() const { return m_canvas ? m_canvas->backingScaleFactor() : 1.0; }

// A zoom of 1.5 on a canvas with a backing factor of 2 gives 3 device pixels per page point;
// without a canvas the factor is 1.
float ZCKNSBaseComicViewController::scale() const { return float(zoom() * backingScaleFactor()); }

}  // namespace vg
