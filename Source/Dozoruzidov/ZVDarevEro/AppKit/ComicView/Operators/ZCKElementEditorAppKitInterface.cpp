/*
 * Connects an element editor to the canvas it works on. The editor's delegate supplies the canvas
 * view and the view supplies its controller; this chain is looked up anew on each call, and a
 * missing link gives a null, zero or unchanged result. Editors work in page coordinates and the
 * canvas in its own, so rectangles and points are converted on the way to redraws, rulers, cursor
 * areas and tracking areas. The factory builds an editor, initialises an interface with it and
 * then attaches the interface to the editor. The first interface to be initialised also fills the
 * shared registry of affordance classes.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditorAppKitInterface.h"

#include "Dozoruzidov/ZVAppKit/Additions/ZVAppKitAdditions.h"
#include "Dozoruzidov/ZVAppKit/ScrollViews/ZVScrollView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Windows/Window.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKEditorLockedAffordance.h"

namespace vg {

VG_DEFINE_CLASS(ZCKElementEditorAppKitInterface)

void ZCKElementEditorAppKitInterface::initializeAffordanceRegistry() {
  // A static local is initialised once, even with several threads, so the registrations run on the
  // first call and later calls do nothing. The value itself carries no information.
  static const bool filled = [] {
    setLockedAffordanceClass(&ZCKEditorLockedAffordance::staticClass());
    registerResizeAndReshapeAffordanceClasses();
    registerTailAndParameterAffordanceClasses();
    return true;
  }();
  (void)filled;
}

void ZCKElementEditorAppKitInterface::initWithOperator(ZCKElementEditor* editor) {
  // The affordance classes are registered before the base class receives the editor, so they are
  // in place for anything it sets up.
  initializeAffordanceRegistry();
  ZCKElementEditorInterface::initWithOperator(editor);
}

void ZCKElementEditorAppKitInterface::reset() {
  ZCKElementEditorInterface::reset();
  m_downCount = 0;
}

Point ZCKElementEditorAppKitInterface::convertEventToPointInView(const Event& event) const {
  View* v = comicView();
  // Without a canvas the point stays in window coordinates.
  return v ? locationInView(event, v) : event.locationInWindow();
}

bool ZCKElementEditorAppKitInterface::isRespondingToUserInput() const {
  ZCKElementEditor* e = editor();
  return e && e->isRespondingToUserInput();
}

View* ZCKElementEditorAppKitInterface::comicView() const {
  // The delegate is asked each time and the view is not stored, so no stale pointer remains when
  // the canvas changes.
  ZCKElementEditor* e = editor();
  ZCKOperatorDelegate* d = e ? e->delegate() : nullptr;
  return d ? d->comicViewForOperator(e) : nullptr;
}

ZCKComicViewController* ZCKElementEditorAppKitInterface::comicViewController() const {
  // A canvas of another view class has no controller here, and whatever depends on the controller
  // then falls back to its default.
  auto* canvas = dynamic_cast<ZCKComicView*>(comicView());
  return canvas ? canvas->controller() : nullptr;
}

Responder* ZCKElementEditorAppKitInterface::interfaceNextResponder() const {
  ZCKElementEditor* e = editor();
  // The delegate takes part in the responder chain only if its class is also a Responder;
  // otherwise the chain ends here.
  return e ? dynamic_cast<Responder*>(e->delegate()) : nullptr;
}

Rect ZCKElementEditorAppKitInterface::editingBounds() const {
  View* v = comicView();
  return v ? v->visibleRect() : RectZero;
}

void ZCKElementEditorAppKitInterface::needsDisplayInRect(const Rect& pageRect) {
  ZCKComicViewController* c = comicViewController();
  ZCKElementEditor* e = editor();
  if (!c || !e || RectIsNull(pageRect)) return;
  Page* page = e->page();
  // A change on the master page redraws the whole canvas, not just the given rectangle.
  if (page && c->comic() && page == c->comic()->masterPage()) return c->setNeedsDisplay();
  c->setNeedsDisplayInRect(convertRectFromPage(pageRect, page));
}

Rect ZCKElementEditorAppKitInterface::extent() const {
  ZCKElementEditor* e = editor();
  if (!e) return RectZero;
  const Rect r = e->extent();
  // A null rectangle is passed back unconverted, so callers can still recognise it with
  // RectIsNull().
  return RectIsNull(r) ? r : convertRectFromPage(r, e->page());
}

Rect ZCKElementEditorAppKitInterface::convertRectToPage(const Rect& rect, const Page* page) const {
  ZCKComicViewController* c = comicViewController();
  // Without a controller or a page there is nothing to convert between, and the input comes back
  // unchanged. The three conversions that follow keep the same rule.
  return c && page ? c->convertRectToPage(rect, page) : rect;
}

Point ZCKElementEditorAppKitInterface::convertPointToPage(Point point, const Page* page) const {
  ZCKComicViewController* c = comicViewController();
  return c && page ? c->convertPointToPage(point, page) : point;
}

Rect ZCKElementEditorAppKitInterface::convertRectFromPage(const Rect& rect, const Page* page) const {
  ZCKComicViewController* c = comicViewController();
  return c && page ? c->convertRectFromPage(rect, page) : rect;
}

Point ZCKElementEditorAppKitInterface::convertPointFromPage(Point point, const Page* page) const {
  ZCKComicViewController* c = comicViewController();
  return c && page ? c->convertPointFromPage(point, page) : point;
}

Page* ZCKElementEditorAppKitInterface::pageAtPoint(Point viewPoint) const {
  ZCKComicViewController* c = comicViewController();
  return c ? c->pageAtPoint(viewPoint) : nullptr;
}

Point ZCKElementEditorAppKitInterface::bestLocationForDecorationType(int64_t) const {
  View* v = comicView();
  ZCKElementEditor* e = editor();
  Event* event = Application::shared().currentEvent();
  if (!v || !e || !event) return {0, 0};
  const Point p = locationInView(*event, v);
  // The offset of 20 to the right of the pointer is added before the conversion, so it is a
  // distance on the canvas and not on the page.
  return convertPointToPage({p.x + 20, p.y}, e->page());
}

Rect ZCKElementEditorAppKitInterface::displayRectForDecorationText(const QString& text, Point point) const {
  ZCKComicViewController* c = comicViewController();
  ZCKElementEditor* e = editor();
  if (!c || !e) return RectZero;
  // The controller measures in canvas coordinates, so the point is converted on the way in and the
  // resulting rectangle on the way out.
  return convertRectToPage(c->displayRectForDecorationText(text, convertPointFromPage(point, e->page())), e->page());
}

void ZCKElementEditorAppKitInterface::displayDecorationText(const QString& text, Point point) {
  ZCKComicViewController* c = comicViewController();
  GraphicsContext* gc = GraphicsContext::current();
  ZCKElementEditor* e = editor();
  if (!c || !gc || !e) return;
  c->displayDecorationText(*gc, text, convertPointFromPage(point, e->page()));
}

bool ZCKElementEditorAppKitInterface::rulersVisible() const {
  ZCKComicViewController* c = comicViewController();
  return c && c->scrollView() && c->scrollView()->rulersVisible();
}

void ZCKElementEditorAppKitInterface::beginEchoingRectToRulers(const Rect& rect) {
  ZCKElementEditor* e = editor();
  if (ZCKComicViewController* c = comicViewController(); c && e) c->beginEchoingRectToRulers(convertRectFromPage(rect, e->page()));
}

void ZCKElementEditorAppKitInterface::continueEchoingRectToRulers(const Rect& rect) {
  ZCKElementEditor* e = editor();
  if (ZCKComicViewController* c = comicViewController(); c && e) c->continueEchoingRectToRulers(convertRectFromPage(rect, e->page()));
}

void ZCKElementEditorAppKitInterface::stopEchoingRectToRulers() {
  if (ZCKComicViewController* c = comicViewController()) c->stopEchoingRectToRulers();
}

float ZCKElementEditorAppKitInterface::nudgeFactor() const {
  Event* event = Application::shared().currentEvent();
  // Shift is read from the event being handled at this moment, so the factor holds only during
  // that event. With no current event it is 1.
  return event && shiftKeyIsDown(*event) ? 10.0f : 1.0f;
}

void ZCKElementEditorAppKitInterface::resetCursorRects() {
  ZCKElementEditor* e = editor();
  if (!e) return;
  for (const auto& a : e->affordances())
    if (a->enabled()) a->resetCursorRects();
}

void ZCKElementEditorAppKitInterface::addCursorRect(const Rect& pageRect, Cursor* cursor) {
  ZCKElementEditor* e = editor();
  if (auto* canvas = dynamic_cast<ZCKComicView*>(comicView()); canvas && e)
    canvas->addCursorRect(convertRectFromPage(pageRect, e->page()), cursor);
}

int64_t ZCKElementEditorAppKitInterface::addTrackingRect(const Rect& pageRect, Responder* owner, void* userData,
                                                         bool assumeInside) {
  ZCKElementEditor* e = editor();
  View* v = comicView();
  // The result is the tag that removeTrackingRect() expects; 0 means that no area was added.
  return v && e ? v->addTrackingRect(convertRectFromPage(pageRect, e->page()), owner, userData, assumeInside) : 0;
}

void ZCKElementEditorAppKitInterface::removeTrackingRect(int64_t tag) {
  if (View* v = comicView()) v->removeTrackingRect(tag);
}

void ZCKElementEditorAppKitInterface::invalidateCursorRects() {
  View* v = comicView();
  // This only marks the cursor areas as out of date; the window has them set up again later.
  if (v && v->window()) v->window()->invalidateCursorRectsForView(v);
}

void ZCKElementEditorAppKitInterface::selectElement(Element* element) {
  ZCKComicViewController* c = comicViewController();
  if (c && c->documentViewController()) c->documentViewController()->selectElement(element, false);
}

void ZCKElementEditorAppKitInterface::reselectElement(Element* element) {
  ZCKComicViewController* c = comicViewController();
  if (c && c->documentViewController()) c->documentViewController()->selectElement(element, true);
}

Ref<ZCKElementEditor> ZCKElementEditorAppKitFactory::editorForElement(Element* element, ZCKElementEditorDelegate* delegate,
                                                                      bool outlineOnly) {
  // The base factory chooses and creates the editor; the rest of this method adds what the canvas
  // needs.
  Ref<ZCKElementEditor> editor = ZCKElementEditorFactory::editorForElement(element, delegate);
  editor->setOutlineOnly(outlineOnly);
  auto iface = make<ZCKElementEditorAppKitInterface>();
  iface->initWithOperator(editor.get());
  // The interface already knows its editor when it is attached, and the same object fills both
  // roles. The local reference ends with this method, so it no longer keeps the interface alive
  // after that.
  editor->setPlatformInterface(iface.get(), iface.get());
  return editor;
}

std::vector<Ref<ZCKElementEditor>> ZCKElementEditorAppKitFactory::editorsForElements(const std::vector<Element*>& elements,
                                                                                    ZCKElementEditorDelegate* delegate) {
  std::vector<Ref<ZCKElementEditor>> out;
  out.reserve(elements.size());
  // Null elements are skipped, so the result can be shorter than the input and its positions need
  // not match.
  for (Element* e : elements)
    if (e) out.push_back(editorForElement(e, delegate));
  return out;
}

}  // namespace vg
