/*
 * Runs the on-screen side of a comic: it builds the scroll view, rulers and canvas view, lays them
 * out around the pages, and handles navigation, tools, sheets, action validation and redraw
 * requests. finishLoading builds the views once, viewDidAppear connects what depends on being
 * shown, and viewDidDisappear, which the destructor also calls, cancels the frame observer and the
 * delayed first-appearance work. Layout runs through adjustBoundsIfNeeded, which sizes the canvas
 * and then shifts its origin; changes to the pages, document, centring or visible area lead there.
 * Navigation works on page indexes, where a negative index means the page is not among those
 * shown.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Layers/ZCKElementLayer.h"

#include "Dozoruzidov/ZVFoundation/ZVNotificationCenter.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVFoundation/ZVNotificationCenter.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Dozoruzidov/ZVAppKit/ScrollViews/ZVDropForwarderScrollView.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Sheets/ZCKGotoComicPageViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Sheets/ZCKGridSettingsViewController.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Containers/Toolbar.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Windows/ModalSession.h"
#include "Platform/UI/Views/ClipView.h"
#include "Platform/UI/Windows/Panel.h"
#include "Platform/UI/Windows/Window.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKDrawShapeAppKitTool.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKInstantAlphaTool.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKSelectionAppKitTool.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKSplitPanelTool.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKToolFactory.h"

namespace vg {

VG_DEFINE_CLASS(ZCKComicViewController)

Ref<ZCKComicViewController> ZCKComicViewController::createWithComic(Comic* comic, const Rect& frame) {
  auto controller = make<ZCKComicViewController>();
  // The comic is set before finishLoading, which already lays out its pages. The editing page
  // comes last, when there is a canvas to redraw; a null or empty comic gets none here.
  controller->initWithComic(comic);
  controller->finishLoading(frame);
  if (comic && !comic->pages().empty()) controller->setEditingPage(comic->pages().front().get());
  return controller;
}

Ref<ZCKComicViewController> ZCKComicViewController::createWithDocumentViewController(
    ZCKBaseDocumentViewController* documentViewController, const Rect& frame) {
  auto controller = make<ZCKComicViewController>();
  controller->initWithDocumentViewController(documentViewController);
  if (documentViewController) {
    // These two registrations are matched by the removals in the destructor; a key path added here
    // needs one there too.
    documentViewController->addObserver(controller.get(), QStringLiteral("pages"), 0, nullptr);
    documentViewController->addObserver(controller.get(), QStringLiteral("selectedPage"), 0, nullptr);
  }
  controller->finishLoading(frame);
  return controller;
}

// The order matters: the canvas must be the scroll view's document before the rulers and layout
// are set up, because the layout measures the clip view, and the final adjustment needs the pages
// and both views in place.
void ZCKComicViewController::finishLoading(const Rect& frame) {
  // Drops over the margins around the pages reach the canvas.
  m_scrollView = ZVDropForwarderScrollView::create(frame);
  m_scrollView->setAutoresizingMask(ViewWidthSizable | ViewHeightSizable);
  m_scrollView->setHasHorizontalScroller(true);
  m_scrollView->setHasVerticalScroller(true);
  m_comicView = ZCKComicView::create(Rect{{0, 0}, frame.size});
  // The view refers back to this controller, and the destructor clears that link before the
  // controller goes.
  m_comicView->setController(this);
  m_scrollView->setDocumentView(m_comicView.get());
  m_comicView->registerAcceptableDraggedTypes();
  configureComicScrollView();
  setCanvas(this);
  prepareForEditing();
  setSelectionTool(platformSelectionTool().get());
  adjustBoundsIfNeeded();
}

Ref<ZCKSelectionTool> ZCKComicViewController::platformSelectionTool() {
  return ZCKToolAppKitFactory::selectionToolForComicViewController(this);
}

void ZCKComicViewController::toolNeedsRedisplayInRect(ZCKTool*, const Rect& rect) {
  // A null rect means the tool has nothing to redraw.
  if (m_comicView && !RectIsNull(rect)) m_comicView->setNeedsDisplayInRect(rect);
}

void ZCKComicViewController::resetCursorRects() {
  // Only tools that implement the AppKit interface have cursor rects; for others, or with no
  // active tool, the cast gives null and nothing happens.
  if (auto* tool = dynamic_cast<ZCKToolAppKitInterface*>(activeTool())) tool->resetCursorRects();
}

void ZCKComicViewController::drawNewShape(Object* sender) {
  (void)sender;
  if (ZCKBaseDocumentViewController* dvc = documentViewController()) dvc->deselectAll();
  switchTool(ZCKToolAppKitFactory::drawShapeToolForComicViewController(this).get());
}

void ZCKComicViewController::instantAlpha(Object*) {
  // Validated here as well, so the action is refused even when it arrives without a menu or
  // toolbar check. beginInstantAlphaProcessing itself makes no such check.
  if (validateAction(QStringLiteral("instantAlpha:"))) beginInstantAlphaProcessing();
}

void ZCKComicViewController::beginInstantAlphaProcessing() {
  switchTool(ZCKToolAppKitFactory::instantAlphaToolForComicViewController(this).get());
}

void ZCKComicViewController::splitPanel(Object*) {
  if (validateAction(QStringLiteral("splitPanel:"))) switchTool(ZCKSplitPanelTool::create(this).get());
}

// The canvas paints the background around its pages itself.
void ZCKComicViewController::configureComicScrollView() {
  m_scrollView->setHorizontalRulerView(ZVRulerView::create(ZVRulerOrientation::Horizontal).get());
  m_scrollView->setVerticalRulerView(ZVRulerView::create(ZVRulerOrientation::Vertical).get());
  m_scrollView->setRulerOriginView(make<ZVRulerOriginView>().get());
  m_scrollView->setRulersVisible(true);
  // Comes last because it writes the unit to the rulers created just above.
  syncRulerUnits();
}

View* ZCKComicViewController::platformComicView() const { return m_comicView.get(); }

ZVZoomView* ZCKComicViewController::zoomView() const { return m_comicView.get(); }

bool ZCKComicViewController::smartGridSnapperShouldCenterGridOnPage(ZCKSmartGridSnapper*) const {
  ZVRulerView* ruler = m_scrollView ? m_scrollView->horizontalRulerView() : nullptr;
  // setCenteredRulerOrigin gives both rulers the same setting, so asking the horizontal one is
  // enough.
  return ruler && ruler->centeredOrigin();
}

void ZCKComicViewController::observeValueForKeyPath(const QString& keyPath, Object* object, const Change& change,
                                                    void* context) {
  // The sender is compared as well as the key path, so a "pages" change on another object goes to
  // the base class.
  if (keyPath == QLatin1String("pages") && object == documentViewController()) {
    // Pages added, removed or switched to the master page: a new layout, drawn at once.
    adjustBoundsIfNeeded();
    setNeedsDisplay();
    editingPageMayHaveChanged();
    return;
  }
  if (keyPath == QLatin1String("selectedPage") && object == documentViewController()) {
    editingPageMayHaveChanged();
    return;
  }
  ZCKNSBaseComicViewController::observeValueForKeyPath(keyPath, object, change, context);
}

// The page outline and the smart guides show on the editing page only: both pages
// are drawn again.
void ZCKComicViewController::editingPageDidChange(Page* previous, Page* current) {
  // Either page may be null or no longer shown; its index is then negative and it is passed over.
  for (Page* page : {previous, current})
    if (const long index = indexOfPage(page); index >= 0) setNeedsDisplayInRect(drawableRectForPageAtIndex(size_t(index)));
}

void ZCKComicViewController::documentDidChange() {
  ZCKNSBaseComicViewController::documentDidChange();
  // The highlight comes off while the old searcher still holds the match. The searcher's delegate
  // is then cleared before release, so it cannot call back here if something else keeps it alive.
  unhighlightSearchResult();
  if (m_comicTextSearcher) m_comicTextSearcher->setDelegate(nullptr);
  m_comicTextSearcher = nullptr;
  adjustBoundsIfNeeded();
  setNeedsDisplay();
}

ZCKComicViewController::~ZCKComicViewController() {
  // Cancels the delayed call and the frame observer, whose handler captures this controller as a
  // plain pointer.
  viewDidDisappear();
  // The active tool leaves the canvas's chain while the canvas is still here.
  deactivateTools();
  if (ZCKBaseDocumentViewController* dvc = documentViewController()) {
    dvc->removeObserver(this, QStringLiteral("pages"));
    dvc->removeObserver(this, QStringLiteral("selectedPage"));
  }
  if (m_comicView) m_comicView->setController(nullptr);
}

ClipView* ZCKComicViewController::clipView() const { return m_scrollView ? m_scrollView->contentView() : nullptr; }

void ZCKComicViewController::syncRulerUnits() {
  // Inches also serves as the fallback for a unit the switch does not name.
  QString name = QStringLiteral("Inches");
  switch (PageFormat::units()) {
    case PageFormatMillimetres: name = QStringLiteral("Millimeters"); break;
    case PageFormatCentimetres: name = QStringLiteral("Centimeters"); break;
    case PageFormatPoints: name = QStringLiteral("Points"); break;
    default: break;
  }
  for (ZVRulerView* ruler : {m_scrollView->horizontalRulerView(), m_scrollView->verticalRulerView()})
    if (ruler) ruler->setMeasurementUnits(name);
}

void ZCKComicViewController::setCenteredRulerOrigin(bool centered) {
  for (ZVRulerView* ruler : {m_scrollView->horizontalRulerView(), m_scrollView->verticalRulerView()})
    if (ruler) ruler->setCenteredOrigin(centered);
}

// Layout.

double ZCKComicViewController::leftEdge() const {
  // Without centring, or before the views exist, the pages start at the plain left margin.
  if (!m_centerComic || !m_comicView || !clipView()) return leftMargin();
  const double visible = float(m_comicView->convertSizeFromView(clipView()->bounds().size, clipView()).width);
  const double page = pageSizeInPoints().width;
  // Half of the width left over by all columns goes on the left. With 1000 visible, pages of 400,
  // a gutter of 20 and a margin of 20, one column leaves 600 and starts at 320; two columns leave
  // 180 and start at 110. When the pages are wider than the view the share is held at zero, so the
  // edge never falls below the margin.
  double spare = visible - page;
  const int columns = pageColumns();
  if (columns >= 2) spare -= (columns - 1) * (page + pageHorizontalGutterInPoints());
  return std::max(spare * 0.5, 0.0) + leftMargin();
}

void ZCKComicViewController::setCenterComic(bool on) {
  m_centerComic = on;
  adjustBoundsIfNeeded();
}

// Lays out on every call: the flag is cleared here, not tested. The height comes from the bottom
// of the last page, so a page at y 1700 that is 800 high, with margins of 20 above and below,
// gives 2540. With no pages only the margins remain, and realBoundsForBounds widens that to the
// visible area.
void ZCKComicViewController::adjustBoundsIfNeeded() {
  m_adjustBoundsNeeded = false;
  if (!m_comicView) return;
  const size_t count = pageCount();
  const Rect last = count ? drawableRectForPageAtIndex(count - 1) : RectZero;
  const int columns = pageColumns();
  double w = last.size.width * columns + (columns >= 2 ? pageHorizontalGutterInPoints() : 0);
  double h = last.origin.y + last.size.height;
  w += leftMargin() + rightMargin();
  h += topMargin() + bottomMargin();
  m_comicView->setBounds(realBoundsForBounds({{0, 0}, {w, h}}));
  m_comicView->setNeedsDisplay(true);
  // Must follow setBounds, which has just put the origin back at zero.
  adjustComicViewOrigin();
}

// The larger of the two sizes wins on each axis separately: content of 812.6 by 1500.4 in a
// visible area of 1000.2 by 700 gives 1001 by 1500. Without a canvas or clip view the visible size
// counts as zero and the content alone decides.
Rect ZCKComicViewController::realBoundsForBounds(const Rect& bounds) const {
  // The canvas always fills the visible area.
  // (the clip view's whole area: its visible rectangle stops at the canvas's edge)
  const Size visible = clipView() && m_comicView ? m_comicView->convertSizeFromView(clipView()->bounds().size, clipView())
                                                 : Size{};
  // Whole units, and none short of the visible area: a sliver left uncovered would
  // have the views behind the canvas repainted with it at every frame.
  return {bounds.origin,
          {std::max(std::floor(float(bounds.size.width)), std::ceil(float(visible.width))),
           std::max(std::floor(float(bounds.size.height)), std::ceil(float(visible.height)))}};
}

void ZCKComicViewController::adjustComicViewOrigin() {
  // A negative origin moves the pages inwards: with a left edge of 320 the canvas begins at x
  // -320, so a page at x 0 is drawn 320 units in. The rulers are then invalidated because their
  // zero has moved.
  m_comicView->setBoundsOrigin({-leftEdge(), -topEdge()});
  for (ZVRulerView* ruler : {m_scrollView->horizontalRulerView(), m_scrollView->verticalRulerView()})
    if (ruler) ruler->invalidateHashMarks();
}

// Can run more than once for the same controller, so each registration below is either guarded by
// a flag or removed before it is added again.
void ZCKComicViewController::viewDidAppear() {
  if (!m_comicView) return;
  // Each appearance starts with the selection tool, whatever tool was active before.
  switchTool(selectionTool());
  ViewSettings* s = settings();
  m_comicView->setZoom(s ? s->zoomLevel() : 1.0f);
  ZVLogDebug("making comic view first responder");
  if (Window* window = m_comicView->window()) window->makeFirstResponder(m_comicView.get());
  // The window routes drops to the views registered once they are in it.
  m_comicView->registerAcceptableDraggedTypes();
  if (!m_observingElementInsertions) {
    // Removed with the controller's other registrations when it goes.
    m_observingElementInsertions = true;
    ZVNotificationCenter& center = ZVNotificationCenter::defaultCenter();
    // No sender is named in these two registrations, so other comics' notifications can arrive as
    // well; formatChanged filters them, and elementWasAdded only asks for a redraw.
    center.addObserverSelectorNameCategoryObject(this, &ZCKComicViewController::elementWasAdded,
                                                 ComicElementWasAddedNotification, ZCKComicViewCategory, nullptr);
    center.addObserverSelectorNameCategoryObject(this, &ZCKComicViewController::formatChanged, ComicChangedNotification,
                                                 ZCKComicViewCategory, nullptr);
  }
  NotificationCenter& center = NotificationCenter::defaultCenter();
  // Removing first leaves a single registration however often the view appears.
  center.removeObserver(this, ZVScrollViewContentFrameDidChangeNotification, clipView());
  center.addObserver(
      this, [this](const Notification&) { contentViewContentFrameDidChange(); },
      ZVScrollViewContentFrameDidChangeNotification, clipView());
  // A nonzero m_firstAppearance means the delayed call is pending, which stops a second one from
  // being scheduled. The call holds the controller weakly and clears the value before it does its
  // work.
  if (m_untitledDocument && !m_firstAppearance) {
    WeakRef<ZCKComicViewController> weak(this);
    m_firstAppearance = RunLoop::performAfterDelay(0.1, [weak] {
      if (Ref<ZCKComicViewController> self = weak.lock()) {
        self->m_firstAppearance = 0;
        self->configureViewsForFirstAppearance();
      }
    });
  }
}

void ZCKComicViewController::viewDidDisappear() {
  // Passing no object removes the observer whichever clip view it was registered for. The two
  // element and format registrations stay in place.
  NotificationCenter::defaultCenter().removeObserver(this, ZVScrollViewContentFrameDidChangeNotification, nullptr);
  if (m_firstAppearance) RunLoop::cancelPerform(m_firstAppearance);
  m_firstAppearance = 0;
}

void ZCKComicViewController::configureViewsForFirstAppearance() {
  if (!m_comicView) return;
  m_comicView->zoomToFit(nullptr);
  if (haveWidgetApplication()) Application::shared().sendAction(QStringLiteral("toggleSidebar:"), nullptr, this);
}

void ZCKComicViewController::contentViewContentFrameDidChange() { setBoundsNeedAdjustment(true); }

void ZCKComicViewController::setBoundsNeedAdjustment(bool needed) {
  m_adjustBoundsNeeded = needed;
  // While user input is being handled only the flag is set, so the layout does not shift under the
  // user; the next adjustBoundsIfNeeded call, from wherever it comes, clears it.
  if (needed && !isRespondingToUserInput()) adjustBoundsIfNeeded();
}

void ZCKComicViewController::elementWasAdded(const Notification&) { setNeedsDisplay(); }

void ZCKComicViewController::formatChanged(const Notification& notification) {
  if (notification.object() != comic() || !m_comicView) return;
  m_comicView->setZoom(m_comicView->zoom());
}

// Navigation.

void ZCKComicViewController::revealPage(Page* page) {
  const long index = indexOfPage(page);
  if (index < 0 || !m_comicView) return;
  m_comicView->scrollRectToVisible(drawableRectForPageAtIndex(size_t(index)));
}

void ZCKComicViewController::revealElement(Element* element) {
  Page* page = element ? element->page() : nullptr;
  if (!m_comicView || indexOfPage(page) < 0) return;
  // The extent is in page coordinates and has to be converted to the canvas's own before
  // scrolling.
  m_comicView->scrollRectToVisible(convertRectFromPage(element->extent(), page));
}

void ZCKComicViewController::selectPage(Page* page) {
  setEditingPage(page);
  revealPage(page);
}

bool ZCKComicViewController::showPageAtIndex(long index) {
  const std::vector<Page*> list = pages();
  // Negative values are turned away before the cast, which would make them huge. The other
  // navigation methods rely on this check and on the false it returns.
  if (index < 0 || size_t(index) >= list.size()) return false;
  selectPage(list[size_t(index)]);
  return true;
}

// Page numbers start at 1, so 1 shows index 0, and 0 becomes -1 and is refused.
bool ZCKComicViewController::gotoPageNumber(long number) { return showPageAtIndex(number - 1); }

void ZCKComicViewController::gotoNextPage(Object*) {
  const long index = indexOfPage(editingPage());
  if (index < 0) {
    ZVLogError("no selected page - bailing");
    return;
  }
  if (size_t(index) + 1 < pageCount()) showPageAtIndex(index + 1);
}

void ZCKComicViewController::gotoPreviousPage(Object*) {
  const long index = indexOfPage(editingPage());
  // Tested before the error case, so being on the first page is a quiet no-op while a missing
  // editing page is logged.
  if (index == 0) return;
  if (index < 0) {
    ZVLogError("no selected page - bailing");
    return;
  }
  showPageAtIndex(index - 1);
}

void ZCKComicViewController::gotoFirstPage(Object*) { showPageAtIndex(0); }

// The count is made signed before the subtraction, so an empty comic gives -1, which
// showPageAtIndex refuses.
void ZCKComicViewController::gotoLastPage(Object*) { showPageAtIndex(long(pageCount()) - 1); }

void ZCKComicViewController::scrollPageDown(Object*) {
  if (!clipView() || !m_comicView) return;
  const Rect visible = clipView()->documentVisibleRect();
  // Asks for the area one visible height further down: a view showing y 200 to 800 asks for 800 to
  // 1400.
  m_comicView->scrollRectToVisible({{visible.origin.x, visible.origin.y + visible.size.height}, visible.size});
}

void ZCKComicViewController::scrollPageUp(Object*) {
  if (!clipView() || !m_comicView) return;
  const Rect visible = clipView()->documentVisibleRect();
  m_comicView->scrollRectToVisible({{visible.origin.x, visible.origin.y - visible.size.height}, visible.size});
}

void ZCKComicViewController::showGrid(Object*) {
  if (ViewSettings* s = settings()) s->setShowGrid(!s->showGrid());
  setNeedsDisplay();
}

void ZCKComicViewController::snapToGrid(Object*) {
  if (ViewSettings* s = settings()) s->setSnapToGrid(!s->snapToGrid());
}

void ZCKComicViewController::gotoPage(Object*) {
  presentViewControllerAsSheet(ZCKGotoComicPageViewController::createWithController(this).get());
}

void ZCKComicViewController::setGridSpacing(Object*) {
  presentViewControllerAsSheet(ZCKGridSettingsViewController::createWithController(this).get());
}

// Sheets.

void ZCKComicViewController::presentViewControllerAsSheet(ViewController* controller) {
  // Only one sheet is shown at a time: while m_sheetWindow is set a further request is ignored, as
  // it is when the canvas is in no window.
  Window* parent = m_comicView ? m_comicView->window() : nullptr;
  if (!controller || !parent || m_sheetWindow) return;
  View* view = controller->view();
  Ref<PanelWindow> sheet = PanelWindow::create(Rect{{0, 0}, view->frame().size}, WindowStyleTitled);
  sheet->setFloatingPanel(false);
  sheet->setTitle(controller->title());
  view->setFrameOrigin({0, 0});
  // Stored before the sheet begins. These references keep the controller and its window alive
  // while the sheet is up, and the end handler compares against them.
  m_sheetController = controller;
  m_sheetWindow = sheet;
  sheet->contentView()->addSubview(view);
  WeakRef<ZCKComicViewController> weak(this);
  Window* shown = sheet.get();
  // The plain window pointer is only compared, never followed. A handler that runs late for an
  // earlier sheet fails the comparison and leaves the present one alone.
  beginSheet(parent, shown, [weak, shown](int64_t) {
    Ref<ZCKComicViewController> self = weak.lock();
    if (!self || self->m_sheetWindow.get() != shown) return;
    if (View* v = self->m_sheetController ? self->m_sheetController->view() : nullptr) v->removeFromSuperview();
    self->m_sheetController = nullptr;
    self->m_sheetWindow = nullptr;
  });
}

void ZCKComicViewController::dismissViewController(ViewController* controller) {
  // Only the controller now shown as a sheet can be dismissed; a call for another one does
  // nothing.
  if (!controller || controller != m_sheetController.get() || !m_sheetWindow) return;
  Window* parent = sheetParent(m_sheetWindow.get());
  // Ending the sheet runs the handler that clears m_sheetWindow, so this reference keeps the
  // window alive for close().
  Ref<Window> sheet = m_sheetWindow;
  if (parent) endSheet(parent, sheet.get());
  sheet->close();
}

bool ZCKComicViewController::validateAction(const QString& action) const {
  if (action == QLatin1String("captureImage:") || action == QLatin1String("importFromDevice:")) return false;
  const long index = indexOfPage(editingPage());
  const long count = long(pageCount());
  // With five pages, index 4 gives 5 < 5 and the action is off. A missing editing page has a
  // negative index and turns off both next and previous.
  if (action == QLatin1String("gotoNextPage:")) return index >= 0 && index + 1 < count;
  if (action == QLatin1String("gotoPreviousPage:")) return index > 0;
  if (action == QLatin1String("gotoFirstPage:") || action == QLatin1String("gotoLastPage:") ||
      action == QLatin1String("gotoPage:"))
    return count > 0;
  if (action == QLatin1String("showGrid:") || action == QLatin1String("snapToGrid:") ||
      action == QLatin1String("setGridSpacing:"))
    return settings() != nullptr;
  if (action == QLatin1String("insertImage:")) {
    ZCKBaseDocumentViewController* dvc = documentViewController();
    // Without a document controller the script cannot be in editing, so only the comic and the
    // editing page decide.
    return comic() && editingPage() && !(dvc && dvc->isScriptEditing());
  }
  if (action == QLatin1String("splitPanel:")) {
    ZCKBaseDocumentViewController* dvc = documentViewController();
    return editingPage() && !(dvc && dvc->isScriptEditing());
  }
  return ZCKNSBaseComicViewController::validateAction(action);
}

bool ZCKComicViewController::validateMenuItem(MenuItem& item) const {
  const QString& action = item.actionName();
  const ViewSettings* s = settings();
  std::optional<bool> mark;
  if (action == QLatin1String("showAlignmentGuides:")) mark = s && s->showAlignmentGuides();
  else if (action == QLatin1String("lockAlignmentGuides:")) mark = s && s->manualGuidesLocked();
  else if (action == QLatin1String("showGrid:")) mark = s && s->showGrid();
  else if (action == QLatin1String("snapToGrid:")) mark = s && s->snapToGrid();
  // An empty mark means the action is not one of the four toggles, and validateAction decides. A
  // toggle always stays enabled and only its check mark changes, which is off when there are no
  // settings.
  if (!mark) return validateAction(action);
  item.setState(*mark ? ControlStateValue::On : ControlStateValue::Off);
  return true;
}

bool ZCKComicViewController::validateToolbarItem(ToolbarItem& item) const { return validateAction(item.actionName()); }

// Base hooks and the canvas.

// Where the element is, and where its layer last drew it, on the page shown: with a
// margin for what goes with it (a clip indicator, smoothed edges).
void ZCKComicViewController::redisplayElementOnPage(Element* element, Page* page) {
  constexpr double Margin = 16;
  // When the area cannot be worked out, the whole canvas is redrawn so that nothing stale remains.
  if (!element || !page || indexOfPage(page) < 0) return setNeedsDisplay();
  // Joining the old and new places wipes the old picture: an element moved from x 0–100 to 200–300
  // redraws 0–300, which the margin widens to -16–316.
  Rect area = element->styledExtent();
  if (ZCKElementLayer* layer = layerForElement(element, false))
    if (!RectIsEmpty(layer->currentStyledExtent())) area = RectUnion(area, layer->currentStyledExtent());
  if (RectIsNull(area) || RectIsEmpty(area)) return setNeedsDisplay();
  setNeedsDisplayInRect(convertRectFromPage(RectInset(area, -Margin, -Margin), page));
}

double ZCKComicViewController::backingScaleFactor() const {
  Window* window = m_comicView ? m_comicView->window() : nullptr;
  return window ? window->backingScaleFactor() : 1.0;
}

// Answers yes when there is no canvas or no list of dirty rects, so a caller leaves something out
// only when it is known to lie outside what is being drawn.
bool ZCKComicViewController::needsToDrawRect(const Rect& rect) const {
  if (!m_comicView) return true;
  const std::vector<Rect>& drawn = m_comicView->rectsBeingDrawn();
  if (drawn.empty()) return true;
  return std::any_of(drawn.begin(), drawn.end(), [&](const Rect& r) { return RectIntersectsRect(r, rect); });
}

void ZCKComicViewController::setNeedsDisplayInRect(const Rect& rect) {
  if (m_comicView) m_comicView->setNeedsDisplayInRect(rect);
}

void ZCKComicViewController::setNeedsDisplay() {
  if (m_comicView) m_comicView->setNeedsDisplay(true);
}

Rect ZCKComicViewController::centerScanRect(const Rect& rect) const {
  // Page coordinates are translated from canvas coordinates by whole page slots; round
  // the rect's corners to the device pixel grid of the current scale.
  const double s = scale();
  // Written this way round, the test also catches a scale that is not a number, as well as zero
  // and negative ones, before the divisions below.
  if (!(s > 0)) return rect;
  // Edges are rounded, not the width, so rects that share an edge still meet. At scale 2, x 10.3
  // with width 5.1 has its edges at 20.6 and 30.8 pixels, rounded to 21 and 31, which gives x 10.5
  // and width 5.
  const double x0 = std::round(rect.origin.x * s) / s, y0 = std::round(rect.origin.y * s) / s;
  const double x1 = std::round((rect.origin.x + rect.size.width) * s) / s;
  const double y1 = std::round((rect.origin.y + rect.size.height) * s) / s;
  return {{x0, y0}, {x1 - x0, y1 - y0}};
}

}  // namespace vg
