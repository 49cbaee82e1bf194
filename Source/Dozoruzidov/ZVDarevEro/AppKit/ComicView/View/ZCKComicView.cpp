/*
 * Draws the comic's pages in one scrolling canvas and turns menu, keyboard, wheel and pinch input
 * into zoom, scroll and delete actions. Page layout, the active tool and the settings come from
 * the controller, a plain pointer that may be null, so the methods here test it and fall back to
 * neutral answers. Zoom requests, whether steps, fits, tags or gestures, end in
 * setZoomKeepingPoint, which rounds, rescales, scrolls and then stores the level. The view also
 * maintains the responder chain between itself, the active tool and the clip view, and deletion
 * travels along that chain.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Containers/ScrollView.h"
#include "Platform/UI/Containers/Toolbar.h"
#include "Platform/UI/Events/FunctionKeys.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Screens/Screen.h"
#include "Platform/UI/Sound/Sound.h"
#include "Platform/UI/Views/ClipView.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(ZCKComicView)

const QString ZCKComicViewDidGainFocusNotification = QStringLiteral("ZCKComicViewDidGainFocusNotification");

namespace {

// The limits apply to the raw scale, where 1 is one page point to one view unit.
constexpr float MinimumZoom = 0.25f;
constexpr float MaximumZoom = 4.0f;
// Ascending, in user zoom rather than raw scale; zoomIn and zoomOut take the first match, so the
// order matters.
constexpr std::array<float, 9> ZoomSteps{0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 2.0f, 3.0f, 4.0f};
constexpr float WheelZoomStep = 1.1f;

}  // namespace

Ref<ZCKComicView> ZCKComicView::create(const Rect& frame) {
  auto view = make<ZCKComicView>();
  view->initWithFrame(frame);
  view->registerAcceptableDraggedTypes();
  return view;
}

bool ZCKComicView::becomeFirstResponder() {
  // The rulers measure the canvas.
  if (ClipView* clip = enclosingClipView())
    if (auto* scroll = dynamic_cast<ScrollView*>(clip->superview()))
      for (RulerView* ruler : {scroll->verticalRulerView(), scroll->horizontalRulerView()})
        if (ruler) ruler->setClientView(this);
  if (m_controller) m_controller->comicViewDidBecomeFirstResponder();
  // An empty chain is built before focus is taken, so that actions such as the delete search have
  // somewhere to go.
  if (!nextResponder()) resetNextResponder();
  const bool accepted = ZVZoomView::becomeFirstResponder();
  if (accepted)
    NotificationCenter::defaultCenter().postNotificationName(
        ZCKComicViewDidGainFocusNotification, m_controller ? m_controller->documentViewController() : nullptr);
  return accepted;
}

bool ZCKComicView::resignFirstResponder() {
  const bool accepted = ZVZoomView::resignFirstResponder();
  // A refused resignation leaves the chain alone, since the canvas still has the focus and any
  // inserted responder is still wanted.
  if (accepted) resetNextResponder();
  ZVLogDebug("resign: %@", accepted ? QStringLiteral("YES") : QStringLiteral("NO"));
  return accepted;
}

// Although const, this may relink the selection tool. With no controller or no tool the cast
// yields null and the clip view is the answer.
Responder* ZCKComicView::naturalNextResponder() const {
  ZCKTool* tool = m_controller ? m_controller->activeTool() : nullptr;
  if (auto* selection = dynamic_cast<ZCKSelectionTool*>(tool)) {
    // The tool passes on what it does not take to the clip view.
    if (!selection->nextResponder() || selection->nextResponder() == this) selection->setNextResponder(superview());
    return selection;
  }
  return superview();
}

// Splices the responder in directly after the canvas: a chain of canvas, clip view becomes canvas,
// responder, clip view. Null and the canvas itself are ignored.
void ZCKComicView::insertNextResponder(Responder* responder) {
  ZVLogDebug("inserting %@", responder ? responder->objectClass().name() : QStringLiteral("(nil)"));
  if (!responder || responder == this) return;
  Responder* next = nextResponder();
  if (!next) {
    ZVLogDebug("resetting next responder");
    resetNextResponder();
    next = nextResponder();
  }
  // Already in place. Going on would make the responder its own successor, and a walk along the
  // chain would never end.
  if (responder == next) return;
  ZVLogDebug("setting next responder to:  %@", responder->objectClass().name());
  setNextResponder(responder);
  responder->setNextResponder(next);
}

void ZCKComicView::resetCursorRects() {
  ZVZoomView::resetCursorRects();
  if (m_controller) m_controller->resetCursorRects();
}

void ZCKComicView::addCursorRect(const Rect& rect, Cursor* cursor) {
  if (RectIsNull(rect) || !cursor) return;
  const Rect w = convertRectToView(rect, nullptr);
  const double x0 = std::floor(w.origin.x), y0 = std::floor(w.origin.y);
  const double x1 = std::ceil(w.origin.x + w.size.width), y1 = std::ceil(w.origin.y + w.size.height);
  const Rect snapped = RectInset(Rect{{x0, y0}, {x1 - x0, y1 - y0}}, 0.5, 0.5);
  View::addCursorRect(convertRectFromView(snapped, nullptr), cursor);
}

// Paints in three layers: the background outside the pages, then each visible page with its drop
// outline and guides, then the active tool on top.
void ZCKComicView::drawRect(const Rect& dirtyRect) {
  GraphicsContext* gc = GraphicsContext::current();
  if (!gc) return;
  std::vector<size_t> shown;
  std::vector<Rect> slots;
  const std::vector<Page*> pages = m_controller ? m_controller->pages() : std::vector<Page*>();
  if (m_controller) {
    for (size_t i = 0; i < pages.size(); ++i) {
      const Rect slot = m_controller->drawableRectForPageAtIndex(i);
      // Pages outside the dirty area are dropped here; shown and slots grow together, so entry n
      // of both describes the same page.
      if (!RectIntersectsRect(dirtyRect, slot)) continue;
      shown.push_back(i);
      slots.push_back(slot);
    }
  }
  // The scroll view's background around the pages. Each page paints the whole pixels
  // inside it itself, but for a rim of two device pixels: its edge may be smoothed, and
  // its shadow's picture, placed on whole pixels, may end up to a pixel short.
  // Filled as rects that do not overlap, which the graphics library fills as boxes.
  gc->saveGState();
  gc->setFillColor({0.82, 0.82, 0.84, 1});
  // The size of one device pixel in canvas points. At scale 2 on a screen with backing factor 2 it
  // is 0.25, so the two-pixel rim below is 0.5 points wide.
  const double pixel = 1 / (currentScale() * (m_controller ? m_controller->backingScaleFactor() : 1.0));
  std::vector<Rect> holes;
  for (const Rect& slot : slots)
    holes.push_back(gc->wholeDevicePixelsInRect(RectIntersection(RectInset(slot, 2 * pixel, 2 * pixel), dirtyRect)));
  gc->beginPath();
  for (const Rect& part : RectsOutside(dirtyRect, holes)) gc->addRect(part);
  gc->fillPath();
  gc->restoreGState();
  // Without a controller there are no pages, and the background alone has been painted over the
  // whole dirty area.
  if (!m_controller) return;
  Comic* comic = m_controller->comic();
  const Rect pageRect = comic ? comic->pageRect() : RectZero;
  // Must be paired with endDrawingFrame, so nothing between the two may return early.
  m_controller->beginDrawingFrame();
  for (size_t n = 0; n < shown.size(); ++n) {
    const size_t i = shown[n];
    const Rect& slot = slots[n];
    gc->saveGState();
    // Moves the page rectangle's own origin onto the slot's corner. With a slot at (620, 20) and a
    // page origin of (-10, -10) the shift is (630, 30), which puts page point (-10, -10) exactly
    // at (620, 20).
    gc->translateCTM(slot.origin.x - pageRect.origin.x, slot.origin.y - pageRect.origin.y);
    const Rect pageDirty = m_controller->convertRectToPageAtIndex(dirtyRect, i);
    m_controller->drawPage(*gc, pages[i], pageDirty);
    m_controller->drawDroppingContextOnPage(*gc, pages[i]);
    drawAlignmentGuidesInRect(*gc, pageDirty, pages[i]);
    gc->restoreGState();
  }
  m_controller->endDrawingFrame();
  // The active tool over every page, in canvas coordinates.
  if (ZCKTool* tool = m_controller->activeTool()) {
    gc->saveGState();
    tool->drawRect(dirtyRect);
    gc->restoreGState();
  }
}

// Expects the context already translated to the page, as drawRect leaves it. The clip keeps guides
// inside the dirty part and ends with the restored state.
void ZCKComicView::drawAlignmentGuidesInRect(GraphicsContext& gc, const Rect& rect, Page* page) {
  ViewSettings* settings = m_controller ? m_controller->settings() : nullptr;
  if (!settings || !page || !settings->showAlignmentGuides()) return;
  ZCKSmartGuideLiner* liner = m_controller->smartGuideLiner();
  if (!liner) return;
  gc.saveGState();
  gc.clipToRect(rect);
  liner->drawManualGuidesOnPage(gc, page);
  // The canvas always answers to the user: the last snap's guides show on the page
  // being edited.
  if (page == m_controller->editingPage()) liner->drawGuideLines(gc);
  gc.restoreGState();
}

void ZCKComicView::setBounds(const Rect& bounds) {
  setFrameSize(scaleFullSizeToCurrentZoom(bounds.size));
  ZVZoomView::setBounds(bounds);
}

float ZCKComicView::roundedZoom(float zoom) {
  // Only NaN differs from itself. It is caught here because clamp would let it through and the
  // scale would become NaN.
  if (!(zoom == zoom)) return MinimumZoom;
  const float hundredths = zoom * 100.0f;
  // The addend is the largest float below 0.5. Adding 0.5 itself to a value just under a half
  // could round up to the next whole number. Exact halves still go outward: 1.125 gives 112.5,
  // then 113, then 1.13.
  const float rounded = std::trunc(hundredths + std::copysign(0.49999997f, hundredths)) / 100.0f;
  return std::clamp(rounded, MinimumZoom, MaximumZoom);
}

void ZCKComicView::setZoom(float zoom) { setZoomKeepingPoint(zoom, centeredPointInDocView()); }

// Example: the visible area starts at x 100 and is 400 wide, and the anchor is at 200, so fx is
// 0.25. Doubling the zoom leaves 200 points visible, and scrolling to 200 - 0.25 * 200 = 150 puts
// the anchor a quarter of the way across again.
void ZCKComicView::setZoomKeepingPoint(float zoom, Point anchor) {
  const float z = roundedZoom(zoom);
  // Where the anchor sits in the visible area, as a fraction, stays the same.
  Rect visible;
  if (auto* clip = dynamic_cast<ClipView*>(superview())) visible = clip->documentVisibleRect();
  // The fractions must be taken before the scale changes; an empty visible area counts as anchored
  // in its middle.
  const double fx = visible.size.width > 0 ? (anchor.x - visible.origin.x) / visible.size.width : 0.5;
  const double fy = visible.size.height > 0 ? (anchor.y - visible.origin.y) / visible.size.height : 0.5;
  if (m_controller) m_controller->updateElementLayersCacheSizeForZoom(z);
  zoomViewToAbsoluteScale(z);
  if (m_controller) m_controller->adjustBoundsIfNeeded();
  if (auto* clip = dynamic_cast<ClipView*>(superview())) {
    // Read afresh, because both the new scale and the adjusted bounds can change what is visible.
    const Rect now = clip->documentVisibleRect();
    clip->scrollToPoint(clip->convertPointFromView(
        {anchor.x - fx * now.size.width, anchor.y - fy * now.size.height}, this));
  }
  // Stores the rounded and clamped value, so the settings agree with the scale in use.
  if (m_controller && m_controller->settings()) m_controller->settings()->setZoomLevel(z);
  setNeedsDisplay(true);
}

// The steps are the user's (1 at actual size); a zoom rounded to hundredths lies within
// half a hundredth of its step. Past the last step the zoom goes to its limit.
void ZCKComicView::zoomIn(Object*) {
  // The exact comparison works because clamping answers the limit itself. It tests the raw scale,
  // while the steps below are in user zoom.
  if (zoom() == MaximumZoom) return Sound::beep();
  // On a 144 dpi screen a raw zoom of 2 reads as 1, so the next step is 1.25, or 2.5 raw.
  const float z = userZoom();
  for (float step : ZoomSteps)
    if (step > z + 0.005f) return setUserZoom(step);
  setZoom(MaximumZoom);
}

void ZCKComicView::zoomOut(Object*) {
  if (zoom() == MinimumZoom) return Sound::beep();
  const float z = userZoom();
  for (auto it = ZoomSteps.rbegin(); it != ZoomSteps.rend(); ++it)
    if (*it < z - 0.005f) return setUserZoom(*it);
  // Reached when no smaller step is left but the raw limit is not: at 144 dpi a raw 0.5 already
  // reads as 0.25, and goes on to 0.25 raw.
  setZoom(MinimumZoom);
}

// Takes the tighter of the two ratios. A 900 by 700 clip view and a page of 600 by 1000 with
// margins give 1.5 and 0.7, so 0.7 is set.
void ZCKComicView::zoomToFit(Object*) {
  auto* clip = dynamic_cast<ClipView*>(superview());
  Comic* comic = m_controller ? m_controller->comic() : nullptr;
  if (!clip || !comic || !m_controller->editingPage()) return setZoom(1);
  const Size content = clip->frame().size;
  const Size page = comic->pageRect().size;
  const float marginsX = comic->leftMargin() + comic->rightMargin();
  const float marginsY = comic->topMargin() + comic->bottomMargin();
  setZoom(std::min(float(content.width) / float(page.width + marginsX), float(content.height) / float(page.height + marginsY)));
}

void ZCKComicView::zoomToFitWidth(Object*) {
  auto* clip = dynamic_cast<ClipView*>(superview());
  Comic* comic = m_controller ? m_controller->comic() : nullptr;
  if (!clip || !comic || !m_controller->editingPage()) return setZoom(1);
  double width = comic->pageRect().size.width;
  // Two pages side by side are fitted with the gutter between them, and the margins are added once
  // for the pair. Pages 600 wide, a gutter of 20 and margins of 10 each make 1240; a clip view 930
  // wide then gives 0.75.
  if (m_controller->pageColumns() >= 2 && m_controller->pageCount() >= 2)
    width = 2 * width + m_controller->pageHorizontalGutterInPoints();
  width += double(comic->leftMargin()) + double(comic->rightMargin());
  setZoom(float(clip->frame().size.width / width));
}

float ZCKComicView::actualSizeZoom() const {
  Ref<Screen> screen = window() ? window()->screen() : nullptr;
  const double dpi = screen ? screen->dpi().width : 72;
  // A missing screen counts as 72 dpi and an unusable resolution answers 1, so that userZoom has a
  // usable divisor. A 144 dpi screen gives 2.
  return dpi > 0 && std::isfinite(dpi) ? float(dpi / 72.0) : 1.0f;
}

void ZCKComicView::zoomToActual(Object*) { setZoom(actualSizeZoom()); }

void ZCKComicView::zoomToScale(Object* sender) {
  int64_t tag = 0;
  if (auto* item = dynamic_cast<MenuItem*>(sender)) tag = item->tag();
  else if (auto* toolbarItem = dynamic_cast<ToolbarItem*>(sender)) tag = toolbarItem->tag();
  else if (auto* view = dynamic_cast<View*>(sender)) tag = view->tag();
  else return;
  // The tag is a user zoom: 150 on a 144 dpi screen asks for 1.5 * 2 = 3 raw. Senders of other
  // kinds have returned above without any change.
  setUserZoom(float(tag) / 100.0f);
}

void ZCKComicView::magnifyWithEvent(Event& event) {
  // Other phases, such as the beginning and end of the pinch, leave the zoom alone.
  if (event.phase() != EventPhase::Changed) return;
  setZoom(float(zoom() + event.magnification()));
}

void ZCKComicView::keyDown(Event& event) {
  const QString& keys = event.charactersIgnoringModifiers();
  // Shift is left out of the mask, so Shift with Backspace still deletes, while Command, Option or
  // Control sends the key to the base class.
  const uint64_t modifiers = event.modifierFlags() & (ModifierCommand | ModifierOption | ModifierControl);
  if (keys.size() == 1 && !modifiers) {
    const char16_t key = keys.front().unicode();
    if (key == 0x7F || key == 0x08) return deleteBackward(this);
    if (key == DeleteFunctionKey) return deleteForward(this);
  }
  ZVZoomView::keyDown(event);
}

void ZCKComicView::deleteBackward(Object*) {
  // The first responder of the canvas's chain that deletes, when it may now.
  const QString action = QStringLiteral("delete:");
  // The search starts after the canvas itself. Each responder is held by a Ref while it is asked,
  // so it stays alive even if its action drops other references to it.
  for (Ref<Responder> r(nextResponder()); r; r = Ref<Responder>(r->nextResponder()))
    if (r->respondsToAction(action)) {
      if (r->validateUserInterfaceItem(action, this) && r->performAction(action, this)) return;
      // The first responder that knows the action decides; if it refuses, nobody further along is
      // asked and the beep follows.
      break;
    }
  Sound::beep();
}

void ZCKComicView::deleteForward(Object* sender) { deleteBackward(sender); }

void ZCKComicView::scrollWheel(Event& event) {
  // Command zooms as well. A purely sideways movement scrolls even with a modifier held, as it
  // gives no zoom direction.
  if (!(event.modifierFlags() & (ModifierOption | ModifierControl | ModifierCommand)) || event.deltaY() == 0) {
    View::scrollWheel(event);
    return;
  }
  const Point pointer = convertPointFromView(event.locationInWindow(), nullptr);
  setZoomKeepingPoint(event.deltaY() > 0 ? zoom() * WheelZoomStep : zoom() / WheelZoomStep, pointer);
}

void ZCKComicView::scrollToBeginningOfDocument(Object*) {
  if (auto* clip = enclosingClipView()) clip->scrollToPoint(clip->convertPointFromView(bounds().origin, this));
}

void ZCKComicView::scrollToEndOfDocument(Object*) {
  if (auto* clip = enclosingClipView()) {
    const Rect visible = clip->documentVisibleRect();
    // The canvas is flipped, so its end is at the largest y. With bounds 2000 high and 500 visible
    // the view scrolls to y 1500, and x returns to the left edge.
    clip->scrollToPoint(clip->convertPointFromView({bounds().origin.x, bounds().origin.y + bounds().size.height - visible.size.height}, this));
  }
}

// Without a controller the rulers are told of one column, no rows, an empty page and no gutters.
int ZCKComicView::pageColumns() const { return m_controller ? m_controller->pageColumns() : 1; }
int ZCKComicView::pageRows() const { return m_controller ? m_controller->pageRows() : 0; }
Size ZCKComicView::pageSizeInPoints() const { return m_controller ? m_controller->pageSizeInPoints() : Size{}; }
double ZCKComicView::pageHorizontalGutterInPoints() const {
  return m_controller ? m_controller->pageHorizontalGutterInPoints() : 0;
}
double ZCKComicView::pageVerticalGutterInPoints() const {
  return m_controller ? m_controller->pageVerticalGutterInPoints() : 0;
}

// With no controller the answer is false, so no guideline can be started.
bool ZCKComicView::rulerViewShouldAllowGuidelineCreation(ZVRulerView* ruler) {
  return m_controller && m_controller->rulerViewShouldAllowGuidelineCreation(ruler);
}

void ZCKComicView::rulerViewDidBeginDragOfGuideline(ZVRulerView* ruler) {
  if (m_controller) m_controller->rulerViewDidBeginDragOfGuideline(ruler);
}

}  // namespace vg
