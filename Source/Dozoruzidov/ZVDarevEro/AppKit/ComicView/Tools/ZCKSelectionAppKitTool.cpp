/*
 * Handles the selection tool's presses, drags and keys on the canvas. A press is stored with
 * setCurrentEvent, hit() leaves its verdict in m_state, and mouseDown then runs the tracking loop
 * for that state: rubber band, move, guide or handle. The loops pull their own events and store
 * them as they come, so that the modifier checks answer for the event in hand. Editors follow the
 * document's selection through observation: when a loop selects or duplicates elements,
 * activateEditorForSelection replaces m_editors, so code that goes on afterwards holds references
 * or copies and looks its editors up again.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Formatters/ZCKUnitsFormatter.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKSelectionAppKitTool.h"

#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "Dozoruzidov/ZVAppKit/Additions/ZVAppKitAdditions.h"
#include "Dozoruzidov/ZVAppKit/Rulers/ZVRulerView.h"
#include "Dozoruzidov/ZVAppKit/ScrollViews/ZVScrollView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditorAppKitInterface.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKRubberBandDamage.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKToolSnapping.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Cursors/Cursor.h"
#include "Platform/UI/Events/EventSource.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(ZCKSelectionAppKitTool)
VG_DEFINE_CLASS(ZCKSelectionAppKitToolGuidelineDecoration)

const char ZCKSelectionToolSelectionObserving[] = "ZCKSelectionToolSelectionObserving";

namespace {

// Bands and guide drags wait for drags and the release alone. Moves also take periodic events,
// which keep the canvas scrolling while the pointer rests near its border.
constexpr EventMask BandMask = eventMaskFor(EventType::LeftMouseUp) | eventMaskFor(EventType::LeftMouseDragged);
constexpr EventMask MoveMask = BandMask | eventMaskFor(EventType::Periodic);
constexpr EventMask OtherMoveMask =
    eventMaskFor(EventType::OtherMouseUp) | eventMaskFor(EventType::OtherMouseDragged) | eventMaskFor(EventType::Periodic);

// A press handed to a handle comes back to the tool when the handle passes it up.
bool forwardedToAffordance = false;

bool isMouseUp(EventType t) { return t == EventType::LeftMouseUp || t == EventType::OtherMouseUp; }
bool isMouseDrag(EventType t) { return t == EventType::LeftMouseDragged || t == EventType::OtherMouseDragged; }

Rect grown(const Rect& r, double by) { return RectIsNull(r) ? r : RectInset(r, -by, -by); }

// Compares the edges directly, so an inner rect with no width or height still counts when it lies
// within the outer one.
bool rectContainsRect(const Rect& outer, const Rect& inner) {
  return RectContainsPoint(outer, inner.origin) &&
         inner.origin.x + inner.size.width <= outer.origin.x + outer.size.width &&
         inner.origin.y + inner.size.height <= outer.origin.y + outer.size.height;
}

// Rounds outwards to whole units: an origin of 1.2 with a width of 3.5 becomes 1 with a width of
// 4. The band's damage and its drawing both go through here, so they have to keep rounding alike.
Rect integral(const Rect& r) {
  const double x0 = std::floor(r.origin.x), y0 = std::floor(r.origin.y);
  const double x1 = std::ceil(r.origin.x + r.size.width), y1 = std::ceil(r.origin.y + r.size.height);
  return {{x0, y0}, {x1 - x0, y1 - y0}};
}

}  // namespace

QString ZCKSelectionAppKitToolGuidelineDecoration::text() const {
  return ZCKUnitsFormatter::create(false)->stringForObjectValue(Value(float(m_guidelineOffset)));
}

// ---- Creation ----------------------------------------------------------------------------

Ref<ZCKSelectionAppKitTool> ZCKSelectionAppKitTool::create(ZCKComicViewController* controller) {
  auto tool = make<ZCKSelectionAppKitTool>();
  tool->initWithComicViewController(controller);
  return tool;
}

// Watches the document's selection under a context pointer that observeValueForKeyPath compares by
// address. The weak reference lets the destructor unregister just when the document controller
// still exists. Without a document controller nothing is observed.
void ZCKSelectionAppKitTool::initWithComicViewController(ZCKNSBaseComicViewController* controller) {
  ZCKSelectionTool::initWithComicViewController(controller);
  if (ZCKBaseDocumentViewController* dvc = baseDocumentViewController()) {
    dvc->addObserver(this, QStringLiteral("selection"), 0, const_cast<char*>(ZCKSelectionToolSelectionObserving));
    m_observed = WeakRef<Object>(dvc);
  }
}

ZCKSelectionAppKitTool::~ZCKSelectionAppKitTool() {
  if (Ref<Object> dvc = m_observed.lock())
    dvc->removeObserver(this, QStringLiteral("selection"), const_cast<char*>(ZCKSelectionToolSelectionObserving));
}

// Null when the base controller is of another kind, so callers test the answer before use.
ZCKComicViewController* ZCKSelectionAppKitTool::comicViewController() const {
  return dynamic_cast<ZCKComicViewController*>(baseComicViewController());
}

// Without a canvas the answer stays in window coordinates.
Point ZCKSelectionAppKitTool::locationInCanvas(const Event& event) const {
  ZCKComicViewController* c = comicViewController();
  return c && c->comicView() ? locationInView(event, c->comicView()) : event.locationInWindow();
}

// ---- Hooks and answers -------------------------------------------------------------------

bool ZCKSelectionAppKitTool::modifyingSelection() const { return m_currentEvent && shiftKeyIsDown(*m_currentEvent); }

// Holding Command turns snapping off. The event stored by a tracking loop comes first, and the
// application's current event serves when none is stored; with neither, drags snap.
bool ZCKSelectionAppKitTool::shouldSnapDrag() const {
  Event* e = m_currentEvent ? m_currentEvent.get() : Application::shared().currentEvent();
  return !(e && commandKeyIsDown(*e));
}

void ZCKSelectionAppKitTool::updateDroppingContext(Element* panel) {
  if (ZCKComicViewController* c = comicViewController()) c->updateDroppingContext(panel);
}

Object* ZCKSelectionAppKitTool::controller() const {
  // The in-place text view's controller, once editors open text views.
  return nullptr;
}

bool ZCKSelectionAppKitTool::isRespondingToUserInput() const {
  return m_state == Guideline || ZCKSelectionTool::isRespondingToUserInput();
}

bool ZCKSelectionAppKitTool::isEditingText() const {
  for (const auto& e : m_editors)
    if (ZCKOperatorInterface* iface = e->platformInterface(); iface && iface->isTextEditing()) return true;
  return false;
}

Rect ZCKSelectionAppKitTool::displayRectForDecorationText(const QString& text, Point point) const {
  ZCKComicViewController* c = comicViewController();
  return c ? c->displayRectForDecorationText(text, point) : RectZero;
}

void ZCKSelectionAppKitTool::displayDecorationText(const QString& text, Point point) {
  ZCKComicViewController* c = comicViewController();
  GraphicsContext* gc = GraphicsContext::current();
  if (c && gc) c->displayDecorationText(*gc, text, point);
}

bool ZCKSelectionAppKitTool::rulersVisible() const {
  ZCKComicViewController* c = comicViewController();
  return c && c->scrollView() && c->scrollView()->rulersVisible();
}

void ZCKSelectionAppKitTool::beginEchoingRectToRulers(const Rect& rect) {
  if (ZCKComicViewController* c = comicViewController()) c->beginEchoingRectToRulers(rect);
}

void ZCKSelectionAppKitTool::continueEchoingRectToRulers(const Rect& rect) {
  if (ZCKComicViewController* c = comicViewController()) c->continueEchoingRectToRulers(rect);
}

void ZCKSelectionAppKitTool::stopEchoingRectToRulers() {
  if (ZCKComicViewController* c = comicViewController()) c->stopEchoingRectToRulers();
}

void ZCKSelectionAppKitTool::resetCursorRects() {
  // With ten editors or more no cursor rects are added at all.
  if (m_editors.size() > 9) return;
  for (const auto& e : m_editors)
    if (auto* iface = dynamic_cast<ZCKElementEditorInterface*>(e->platformInterface())) iface->resetCursorRects();
}

void ZCKSelectionAppKitTool::setEditors(std::vector<Ref<ZCKElementEditor>> editors) {
  ZCKSelectionTool::setEditors(std::move(editors));
  if (ZCKComicViewController* c = comicViewController()) c->controllerChanged();
}

// Selection observation reports changes, so the editors for what is already selected are built
// here when the tool is picked. Only then does the tool join the canvas's chain, from where
// presses and keys reach it.
void ZCKSelectionAppKitTool::willBeSelected() {
  ZCKSelectionToolDelegate* d = selectionToolDelegate();
  storeEditors(d ? ZCKElementEditorAppKitFactory::editorsForElements(d->selectedElementsForSelectionTool(this), this)
                 : std::vector<Ref<ZCKElementEditor>>());
  setNeedsDisplay();
  if (ZCKComicViewController* c = comicViewController())
    if (ZCKComicView* canvas = c->comicView()) canvas->insertNextResponder(this);
}

void ZCKSelectionAppKitTool::willBeDeselected() {
  // A tool that is not linked in leaves the chain as it is, since resetting it would drop
  // responders that others put there.
  if (nextResponder())
    if (ZCKComicViewController* c = comicViewController())
      if (ZCKComicView* canvas = c->comicView()) canvas->resetNextResponder();
  ZCKSelectionTool::willBeDeselected();
}

void ZCKSelectionAppKitTool::revealReshapeAffordances() {
  ZCKSelectionTool::revealReshapeAffordances();
  // The handles of several elements are not put in the chain. For a single editor the tool, the
  // editor and its active handle go in, in the same order as in handOffToAffordance.
  if (m_editors.size() != 1) return;
  m_activeEditor = m_editors.front();
  std::vector<Responder*> responders{this, m_activeEditor.get()};
  if (ZCKOperatorAffordance* a = m_activeEditor->activeAffordance()) responders.push_back(a);
  replaceResponders(responders);
}

Point ZCKSelectionAppKitTool::centerOfMovement() const {
  const Point p = ZCKSelectionTool::centerOfMovement();
  return hasCenteredOrigin() && ZVPointIsValid(p) ? correctPointForCenteredOrigin(p) : p;
}

// The horizontal ruler's setting speaks for both axes.
bool ZCKSelectionAppKitTool::hasCenteredOrigin() const {
  ZCKComicViewController* c = comicViewController();
  ZVRulerView* ruler = c && c->scrollView() ? c->scrollView()->horizontalRulerView() : nullptr;
  return ruler && ruler->centeredOrigin();
}

// Moves the origin from the page's corner to its centre: on a 600 by 800 page, (300, 400) becomes
// (0, 0). Without a delegate the page rect is zero and the point comes back unchanged.
Point ZCKSelectionAppKitTool::correctPointForCenteredOrigin(Point point) const {
  ZCKSelectionToolDelegate* d = selectionToolDelegate();
  const Rect r = d ? d->pageRectForTool(const_cast<ZCKSelectionAppKitTool*>(this)) : RectZero;
  return {point.x - r.size.width / 2, point.y - r.size.height / 2};
}

View* ZCKSelectionAppKitTool::comicViewForOperator(ZCKOperator*) const {
  ZCKComicViewController* c = comicViewController();
  return c ? c->comicView() : nullptr;
}

ZCKSmartGuideLiner* ZCKSelectionAppKitTool::smartGuideLinerForOperator(ZCKOperator*) const {
  ZCKComicViewController* c = comicViewController();
  return c ? c->smartGuideLinerForTool(const_cast<ZCKSelectionAppKitTool*>(this)) : nullptr;
}

ZCKSmartGridSnapper* ZCKSelectionAppKitTool::smartGridSnapperForOperator(ZCKOperator*) const {
  ZCKComicViewController* c = comicViewController();
  return c ? c->smartGridSnapperForTool(const_cast<ZCKSelectionAppKitTool*>(this)) : nullptr;
}

bool ZCKSelectionAppKitTool::isOperatorRespondingToUserInput(ZCKOperator* op) const {
  // The comparison below rests on the order of the editor's states: one placed before Moving in
  // the enum would count as not responding.
  auto* editor = dynamic_cast<ZCKElementEditor*>(op);
  // Moving, resizing, rotating or driven by a handle; a merely selected editor shows its handles.
  return editor && editor == m_activeEditor.get() && editor->state() >= ZCKElementEditor::Moving;
}

bool ZCKSelectionAppKitTool::bubbleEditorShouldMoveBalloon(ZCKElementEditor*) {
  return !(m_currentEvent && commandKeyIsDown(*m_currentEvent));
}

bool ZCKSelectionAppKitTool::elementEditorShouldReplaceExistingImageInPanel(ZCKElementEditor*, Element* panel, bool* cancel,
                                                                           bool imageAlreadyClipped) {
  ZCKComicViewController* c = comicViewController();
  if (!c) return true;
  // Command, read from the stored event, picks which of two masks goes to the controller. Without
  // a controller the answer is true and the cancel flag is left untouched.
  const uint64_t mask = m_currentEvent && commandKeyIsDown(*m_currentEvent) ? 4 : 16;
  return c->shouldReplaceExistingImageInPanel(panel, mask, cancel, imageAlreadyClipped);
}

// ---- Following the selection -------------------------------------------------------------

void ZCKSelectionAppKitTool::observeValueForKeyPath(const QString& keyPath, Object* object, const Change& change,
                                                    void* context) {
  // Both the object and the context have to match. Other notifications, including any the base
  // class has registered for itself, go on to it.
  if (object == baseDocumentViewController() && context == ZCKSelectionToolSelectionObserving)
    return activateEditorForSelection();
  ZCKSelectionTool::observeValueForKeyPath(keyPath, object, change, context);
}

void ZCKSelectionAppKitTool::activateEditorForSelection() {
  ZCKSelectionToolDelegate* d = selectionToolDelegate();
  const std::vector<Element*> s = d ? d->selectedElementsForSelectionTool(this) : std::vector<Element*>();
  std::vector<Ref<ZCKElementEditor>> editors;
  // processDragSelection fills m_editorsToReuse just before it selects what the band chose. When
  // it is empty, as on other selection changes, new editors are made for the whole selection.
  if (m_editorsToReuse.empty()) {
    editors = ZCKElementEditorAppKitFactory::editorsForElements(s, this);
  } else {
    // A band's outline editors become the selection's, with their handles now.
    std::unordered_map<const Element*, Ref<ZCKElementEditor>> outlines;
    // The exchange empties the member, so a further selection change builds fresh editors instead
    // of taking these again. With outlines for A and B and a selection of B and C, B's editor is
    // reused, C's is made and A's is let go.
    for (auto& e : std::exchange(m_editorsToReuse, {})) outlines.emplace(e->element(), e);
    editors.reserve(s.size());
    for (Element* element : s) {
      auto it = outlines.find(element);
      if (it == outlines.end()) {
        editors.push_back(ZCKElementEditorAppKitFactory::editorForElement(element, this));
        continue;
      }
      Ref<ZCKElementEditor> e = it->second;
      // An outline editor is turned into a full one before the update for a locked or unlocked
      // element, which settles it for its new role.
      e->setOutlineOnly(false);
      if (element->locked()) e->updateEditorForLockedElement();
      else e->updateEditorForUnlockedElement();
      editors.push_back(e);
    }
  }
  setEditors(std::move(editors));
  redisplayEditors();
  ZCKComicViewController* c = comicViewController();
  if (ZCKComicView* canvas = c ? c->comicView() : nullptr) {
    if (Window* w = canvas->window()) w->invalidateCursorRectsForView(canvas);
    // Only while the tool is the canvas's tool does it take the canvas's chain.
    if (c->activeTool() == this) replaceResponders({this});
  }
}

// Resets the chain before inserting, so that an editor or handle from an earlier press does not
// stay behind in it. Passing the tool alone takes the others out. Null entries are not filtered,
// so callers add a handle only when there is one.
void ZCKSelectionAppKitTool::replaceResponders(const std::vector<Responder*>& responders) {
  ZCKComicViewController* c = comicViewController();
  ZCKComicView* canvas = c ? c->comicView() : nullptr;
  if (!canvas) return;
  canvas->resetNextResponder();
  for (Responder* r : responders) canvas->insertNextResponder(r);
}

// ---- Presses -----------------------------------------------------------------------------

void ZCKSelectionAppKitTool::mouseDown(Event& event) {
  // The loops below handle events of their own and change the selection, so the tool keeps itself
  // alive until the press is over.
  Ref<ZCKSelectionAppKitTool> hold(this);
  // Stored before hit() runs, because modifyingSelection and shouldSnapDrag read the modifiers
  // from it.
  setCurrentEvent(&event);
  const Point p = locationInCanvas(event);
  if (event.clickCount() == 2)
    doubleHit(p);
  else
    hit(p);
  // m_clickCount adds up presses that did not move anything, for the second-click editing at the
  // end of processMoveSelectedElements. A press on nothing, a band, a guide or a handle breaks the
  // run, so those branches set it back to zero.
  switch (m_state) {
    case Idle:
      m_clickCount = 0;
      break;
    case RubberBand:
      m_clickCount = 0;
      processDragSelection(event);
      break;
    case Guideline:
      m_clickCount = 0;
      processDragGuideline(event);
      break;
    case EditorsIdle:
      break;
    case Moving:
      processMoveSelectedElements(event);
      break;
    case Handle:
      m_clickCount = 0;
      handOffToAffordance(event);
      break;
    default:
      break;
  }
  // Whichever branch ran, the next press starts from Idle and may be handed to a handle again.
  m_state = Idle;
  forwardedToAffordance = false;
}

void ZCKSelectionAppKitTool::otherMouseDown(Event& event) {
  // Button 2 is the one that drags a duplicate; presses of other buttons go to the base class.
  if (event.buttonNumber() != 2) return ZCKSelectionTool::otherMouseDown(event);
  Ref<ZCKSelectionAppKitTool> hold(this);
  setCurrentEvent(&event);
  const Point p = locationInCanvas(event);
  ZCKSelectionToolDelegate* d = selectionToolDelegate();
  if (!d) return;
  // Only a press on an element starts the duplicating drag; the selection is the
  // element's unless the element is selected already.
  const int64_t before = m_state;
  hit(p);
  if (m_state == Moving) processMoveSelectedElements(event, true);
  else if (m_state == RubberBand) m_state = before;
  m_state = Idle;
}

void ZCKSelectionAppKitTool::handOffToAffordance(Event& event) {
  // A handle that passes its press up the chain brings it back to mouseDown and so to here.
  // Without this return the press would be handed to the same handle again, without end.
  if (forwardedToAffordance || !m_activeEditor) return;
  forwardedToAffordance = true;
  // The drag may change the selection and with it m_activeEditor, so this reference keeps the
  // editor valid for the check after the drag.
  Ref<ZCKElementEditor> editor = m_activeEditor;
  ZCKOperatorAffordance* affordance = editor->activeAffordance();
  std::vector<Responder*> responders{this, editor.get()};
  if (affordance) responders.push_back(affordance);
  replaceResponders(responders);
  if (affordance)
    affordance->mouseDown(event);
  else
    editor->mouseDown(event);
  // The handle's drag is over: the editor is idle again and shows its handles.
  if (editor->state() == ZCKElementEditor::Interacting) editor->endEditing();
  if (ZCKComicViewController* c = comicViewController())
    if (ZCKComicView* canvas = c->comicView())
      if (Window* w = canvas->window()) w->invalidateCursorRectsForView(canvas);
}

namespace {
ZCKElementEditorAppKitInterface* appKitInterfaceOf(const Ref<ZCKElementEditor>& editor) {
  return editor ? dynamic_cast<ZCKElementEditorAppKitInterface*>(editor->platformInterface()) : nullptr;
}
}  // namespace

void ZCKSelectionAppKitTool::keyDown(Event& event) {
  Ref<ZCKSelectionAppKitTool> hold(this);
  setCurrentEvent(&event);
  const QString& keys = event.charactersIgnoringModifiers();
  // An event without characters gives key 0, which matches none of the tests below.
  const char16_t key = keys.isEmpty() ? 0 : keys.front().unicode();
  // A copy, because an editor's answer to a key can change the selection, which replaces m_editors
  // in the middle of the loop.
  const auto editors = m_editors;
  if (editors.empty()) return ZCKSelectionTool::keyDown(event);
  // Keys from 0xF700 to 0xF703 go to all the selected editors, whose answers are ignored, and the
  // base class does not see them. Other keys go to a single editor.
  if (key >= 0xF700 && key <= 0xF703) {
    for (const auto& e : editors)
      if (ZCKElementEditorAppKitInterface* iface = appKitInterfaceOf(e)) iface->keyDown(event);
    return;
  }
  // The active editor may be left over from an earlier selection, so it gets the key only while it
  // is still among the selected ones. Otherwise the first editor does, and when it answers true
  // the key goes no further.
  const bool activeIsSelected =
      m_activeEditor && std::find(editors.begin(), editors.end(), m_activeEditor) != editors.end();
  Ref<ZCKElementEditor> target = activeIsSelected ? m_activeEditor : editors.front();
  ZCKElementEditorAppKitInterface* iface = appKitInterfaceOf(target);
  if (iface && iface->keyDown(event)) return;
  // Delete keys were answered (deleted or beeped) by the editor.
  if (key == 8 || key == 127 || key == 0xF728) return;
  ZCKSelectionTool::keyDown(event);
}

void ZCKSelectionAppKitTool::flagsChanged(Event& event) {
  // Stored first, so that questions the editors ask back, such as whether to snap, are answered
  // with the new modifiers. The event then goes to the editors and to the base class alike.
  setCurrentEvent(&event);
  const auto editors = m_editors;
  for (const auto& e : editors)
    if (ZCKElementEditorAppKitInterface* iface = appKitInterfaceOf(e)) iface->flagsChanged(event);
  ZCKSelectionTool::flagsChanged(event);
}

// ---- Rubber band -------------------------------------------------------------------------

void ZCKSelectionAppKitTool::processDragSelection(Event& event) {
  ZVLogDebug("Drag selection");
  ZCKComicViewController* c = comicViewController();
  ZCKBaseDocumentViewController* dvc = baseDocumentViewController();
  ZCKComicView* canvas = c ? c->comicView() : nullptr;
  if (!c || !dvc || !canvas) return;
  // The window may close while the button is down: all three stay until the loop ends.
  Ref<ZCKComicViewController> holdController(c);
  Ref<ZCKBaseDocumentViewController> holdDocument(dvc);
  Ref<ZCKComicView> holdCanvas(canvas);
  // Without Shift the old selection goes before the band starts. With Shift it stays, and
  // selectElementsInRect toggles against it.
  if (!(m_currentEvent && shiftKeyIsDown(*m_currentEvent))) dvc->deselectAll();
  // Set again here because processMoveSelectedElements can come in with the state at Moving.
  // drawRect needs RubberBand to draw the band and its outline editors.
  m_state = RubberBand;
  m_dragSelectedElements.clear();
  m_downPoint = locationInCanvas(event);
  if (Page* page = c->pageAtPoint(m_downPoint)) dvc->selectPage(page);
  // Null means that there is no band yet. A press without a drag leaves it so, and nothing is
  // chosen or repainted for it.
  m_dragSelectionArea = RectNull;
  ZCKSelectionToolDelegate* d = selectionToolDelegate();
  const float scale = d ? d->drawingScaleForTool(this) : 1.0f;
  // The border's stroke is one device pixel wide; two more keep its antialiasing.
  const double edge = 2.0 + 1.0 / (scale > 0 ? double(scale) : 1.0);
  for (;;) {
    Ref<Event> next = EventSource::shared().nextEvent(BandMask);
    if (!next) break;
    setCurrentEvent(next.get());
    // Scrolling comes before the location is read, so the moving corner is measured on the
    // scrolled canvas. The fixed corner is in canvas coordinates and stays on the same spot of the
    // document.
    canvas->autoscroll(*next);
    if (isMouseUp(next->type())) break;
    m_currPoint = locationInCanvas(*next);
    const Rect r = ZVMakeRectFromPoints(m_downPoint, m_currPoint);
    if (!(r == m_dragSelectionArea)) {
      // A missing band is passed on as the null rect, not rounded, because rubberBandDamage takes
      // null to mean no band.
      const Rect before = RectIsNull(m_dragSelectionArea) ? RectNull : integral(m_dragSelectionArea);
      for (const Rect& damage : rubberBandDamage(before, integral(r), edge)) canvas->setNeedsDisplayInRect(damage);
      m_dragSelectionArea = r;
      selectElementsInRect(r);
    }
  }
  std::vector<Element*> chosen = m_dragSelectedElements;
  m_dragSelectedElements.clear();
  // The order matters: the outline editors are copied before updateDragSelectedEditor drops them,
  // and selectElements then triggers activateEditorForSelection, which takes them over. The clear
  // afterwards removes them if no notification came.
  m_editorsToReuse = m_dragSelectedEditors;
  updateDragSelectedEditor({});
  dvc->selectElements(chosen, false);
  m_editorsToReuse.clear();
  // Back to Idle before the band's area is repainted, so that drawRect draws the real editors
  // there and no band.
  m_state = Idle;
  if (!RectIsNull(m_dragSelectionArea)) canvas->setNeedsDisplayInRect(grown(integral(m_dragSelectionArea), edge));
}

void ZCKSelectionAppKitTool::selectElementsInRect(const Rect& rect) {
  ZCKSelectionToolDelegate* d = selectionToolDelegate();
  if (!d) return;
  // The choice is worked out afresh at each step, which lets elements go again when the band
  // shrinks away from them.
  m_dragSelectedElements.clear();
  const std::vector<Element*> selected = d->selectedElementsForSelectionTool(this);
  const bool toggling = m_currentEvent && shiftKeyIsDown(*m_currentEvent);
  // With Shift the choice starts from the current selection, and elements in the band flip: with A
  // and B selected and the band over B and C, the result is A and C.
  if (toggling) m_dragSelectedElements = selected;
  auto isSelectedNow = [&](Element* e) { return std::find(selected.begin(), selected.end(), e) != selected.end(); };
  const std::vector<Page*> pages = d->pagesForSelectionTool(this);
  Page* first = d->toolPageUnderPoint(this, rect.origin);
  Page* last = d->toolPageUnderPoint(this, {rect.origin.x + rect.size.width, rect.origin.y + rect.size.height});
  auto firstIt = std::find(pages.begin(), pages.end(), first);
  auto lastIt = std::find(pages.begin(), pages.end(), last);
  // Only the pages between the band's two corners are searched. A corner on no page opens the
  // range to that end of the list: with five pages, an origin off the pages and the far corner on
  // the third, pages 0 to 2 are searched.
  const size_t from = firstIt == pages.end() ? 0 : size_t(firstIt - pages.begin());
  const size_t to = lastIt == pages.end() ? (pages.empty() ? 0 : pages.size() - 1) : size_t(lastIt - pages.begin());
  // The second test is for an empty page list, where both ends of the range are 0.
  for (size_t i = from; i <= to && i < pages.size(); ++i) {
    Page* page = pages[i];
    // Page to canvas is a translation: the band moves onto the page once.
    const Point origin = d->convertPointFromPage({0, 0}, page);
    // With the page's origin at (100, 50), a band at (120, 80) is compared as (20, 30) in the
    // coordinates of the elements' extents.
    const Rect band{{rect.origin.x - origin.x, rect.origin.y - origin.y}, rect.size};
    for (size_t k = 0; k < page->elements().size(); ++k) {
      Element* e = page->elements()[k].get();
      // A picture clipped to its panel is not taken by a band.
      if (dynamic_cast<Image*>(e) && e->shouldClip() && e->panel()) continue;
      Rect b = e->extent();
      // Other clipped elements count with the part inside their panel alone, so a band over the
      // hidden rest does not choose them.
      if (e->shouldClip() && e->panel()) b = RectIntersection(b, e->panel()->extent());
      // The containment test takes a band with no width or height, as from a straight drag, that
      // lies within the element.
      const bool inside = RectIntersectsRect(b, band) || rectContainsRect(b, band);
      if (!inside) continue;
      if (toggling && isSelectedNow(e))
        std::erase(m_dragSelectedElements, e);
      else if (std::find(m_dragSelectedElements.begin(), m_dragSelectedElements.end(), e) == m_dragSelectedElements.end())
        m_dragSelectedElements.push_back(e);
    }
  }
  // The editors of elements that stay in the band are kept; only the others are made.
  std::unordered_map<const Element*, Ref<ZCKElementEditor>> kept;
  for (const auto& e : m_dragSelectedEditors) kept.emplace(e->element(), e);
  std::vector<Ref<ZCKElementEditor>> editors;
  editors.reserve(m_dragSelectedElements.size());
  for (Element* e : m_dragSelectedElements) {
    auto it = kept.find(e);
    editors.push_back(it != kept.end() ? it->second : ZCKElementEditorAppKitFactory::outlineEditorForElement(e, this));
  }
  updateDragSelectedEditor(std::move(editors));
}

void ZCKSelectionAppKitTool::updateDragSelectedEditor(std::vector<Ref<ZCKElementEditor>> editors) {
  // Editors in both the old and the new set show the same thing: only the ones that go
  // and the ones that come are redisplayed.
  std::unordered_set<const ZCKElementEditor*> incoming;
  // Going from A and B to B and C redisplays A and C and leaves B alone. An empty new set lets all
  // the old editors go.
  for (const auto& e : editors) incoming.insert(e.get());
  std::unordered_set<const ZCKElementEditor*> outgoing;
  for (const auto& e : m_dragSelectedEditors) {
    outgoing.insert(e.get());
    if (incoming.count(e.get())) continue;
    e->setNeedsDisplay();
    // The handles hear of their removal while their editor is still held by the old set.
    for (const auto& a : e->affordances()) a->willBeRemoved();
  }
  m_dragSelectedEditors = std::move(editors);
  for (const auto& e : m_dragSelectedEditors)
    if (!outgoing.count(e.get())) e->setNeedsDisplay();
}

// ---- Moving ------------------------------------------------------------------------------

void ZCKSelectionAppKitTool::processMoveSelectedElements(Event& event, bool duplicateFirst) {
  ZVLogDebug("Move selected elements");
  ZCKComicViewController* c = comicViewController();
  ZCKBaseDocumentViewController* dvc = baseDocumentViewController();
  ZCKSelectionToolDelegate* d = selectionToolDelegate();
  ZCKComicView* canvas = c ? c->comicView() : nullptr;
  if (!c || !dvc || !d || !canvas) return;
  Ref<ZCKComicViewController> holdController(c);
  Ref<ZCKBaseDocumentViewController> holdDocument(dvc);
  Ref<ZCKComicView> holdCanvas(canvas);
  m_downPoint = m_lastPoint = locationInCanvas(event);
  m_movingOrigin = ZVPointInvalid;
  // Held by reference, since duplicating during the drag replaces the editors.
  Ref<ZCKElementEditor> primary(draggableEditorAtPoint(m_downPoint));
  // With no editor to drag under the press, a plain press turns into a rubber band and a
  // duplicating one does nothing.
  if (!primary) {
    if (!duplicateFirst) processDragSelection(event);
    return;
  }
  if (primary->element() && primary->element()->page() && c->editingPage() != primary->element()->page())
    c->switchEditingPage(primary->element()->page());
  // The editing page has to be switched before this, because the editors to move are looked up on
  // it. If the pressed editor is not among them, it moves alone.
  std::vector<Ref<ZCKElementEditor>> dragged = editorsToDragOnPage(d->editingPageForTool(this));
  if (std::find(dragged.begin(), dragged.end(), primary) == dragged.end()) dragged = {primary};
  for (const auto& e : m_editors) e->setNeedsDisplay();
  const bool echoing = rulersVisible();
  auto dragElements = [&] {
    std::vector<Element*> out;
    for (const auto& e : dragged)
      if (Element* el = e->elementForDrag()) out.push_back(el);
    return out;
  };
  if (echoing) {
    Rect r = Element::extentOfElementsInArray(dragElements());
    if (!RectIsNull(r)) {
      // The extent is in page coordinates and the rulers are given canvas ones. Converting the
      // origin is enough, as page to canvas is a translation that keeps the size.
      r.origin = d->convertPointFromPage(r.origin, primary->page());
      beginEchoingRectToRulers(r);
    }
  }
  const bool other = event.type() == EventType::OtherMouseDown;
  // The whole move is one undo step, which a cancelled move takes back.
  Ref<UndoManager> undoManager(dvc->undoManager());
  // The count from before the group and the starting centres are kept for a cancelled move: the
  // count shows whether the group became exactly one undo step, and the centres serve when it did
  // not.
  const size_t undoSteps = undoManager ? undoManager->undoCount() : 0;
  if (undoManager) undoManager->beginUndoGrouping();
  std::vector<std::pair<Ref<Element>, Point>> startCenters;
  for (Element* el : dragElements()) startCenters.push_back({Ref<Element>(el), el->center()});
  // After 0.2 seconds a tick comes every 0.05 seconds, so that a pointer resting at the border
  // keeps the canvas scrolling.
  EventSource::shared().startPeriodicEvents(0.2, 0.05);
  bool moved = false;
  bool duplicated = false;
  // The latest drag event. Steps caused by a periodic tick take their location and modifiers from
  // it.
  Ref<Event> used;
  Ref<Event> last(&event);
  Ref<ZCKSelectionToolMovingDecoration> decoration;
  // 0 leaves the move free, 1 holds x and 2 holds y.
  m_currentAxisRestriction = 0;
  m_currentAxisDownPoint = ZVPointInvalid;
  for (;;) {
    Ref<Event> next = EventSource::shared().nextEvent(other ? OtherMoveMask : MoveMask);
    if (!next) break;
    last = next;
    setCurrentEvent(next.get());
    if (isMouseUp(next->type())) break;
    if (isMouseDrag(next->type()) && !moved) {
      // Small jitter is still a click: until the first step, drags within 2 points divided by the
      // zoom are ignored, which is 1 canvas unit at a zoom of 2.
      const float zoom = c->zoom() > 0 ? c->zoom() : 1.0f;
      const Point at = locationInCanvas(*next);
      ZVLogDebug("Mouse dragged by %lf pt", std::hypot(at.x - m_downPoint.x, at.y - m_downPoint.y) / zoom);
      if (ZVEqualPoints(at, m_downPoint, 2.0 / zoom)) continue;
    }
    // The first drag past the threshold puts the editors into their moving state; later ones just
    // replace the event in use.
    if (isMouseDrag(next->type())) {
      if (!used)
        for (const auto& e : m_editors) e->startMove({0, 0});
      used = next;
    }
    if (!used) continue;
    const bool scrolled = canvas->autoscroll(*used);
    // A tick that did not scroll leaves the pointer over the same spot, so there is nothing to
    // move.
    if (next->type() == EventType::Periodic && !scrolled) continue;
    // A step.
    if ((duplicateFirst || optionKeyIsDown(*used)) && !duplicated) {
      // Copies are made once per drag and at the first step that asks for them, so a mere click
      // makes none. The originals' editing ends first. The selection may have new editors
      // afterwards, so these are started again and both the dragged set and the primary editor are
      // looked up anew.
      m_state = Handle;
      for (auto it = m_editors.rbegin(); it != m_editors.rend(); ++it) (*it)->endEditing();
      dvc->duplicateSelectedElements();
      for (const auto& e : m_editors) e->startMove({0, 0});
      m_state = Moving;
      dragged = editorsToDragOnPage(d->editingPageForTool(this));
      // The copy is sought where the press was. If no editor is there, the first dragged one
      // leads, and with none at all the move ends.
      ZCKElementEditor* found = draggableEditorAtPoint(m_downPoint);
      primary = Ref<ZCKElementEditor>(found ? found : (dragged.empty() ? nullptr : dragged.front().get()));
      duplicated = true;
      if (!primary) break;
    }
    setNeedsDisplay();
    m_currPoint = locationInCanvas(*used);
    if (shiftKeyIsDown(*used)) {
      // The first step with Shift down only notes the point; the next one picks the axis with the
      // longer travel. From (100, 100) to (108, 103) the move is held to y 100, while equal travel
      // holds x. Letting go of Shift clears both, so pressing it again chooses anew.
      if (m_currentAxisRestriction == 0) {
        if (!ZVPointIsValid(m_currentAxisDownPoint))
          m_currentAxisDownPoint = m_currPoint;
        else
          m_currentAxisRestriction = std::fabs(m_currPoint.x - m_currentAxisDownPoint.x) >
                                             std::fabs(m_currPoint.y - m_currentAxisDownPoint.y)
                                         ? 2
                                         : 1;
      }
      if (m_currentAxisRestriction == 1) m_currPoint.x = m_currentAxisDownPoint.x;
      if (m_currentAxisRestriction == 2) m_currPoint.y = m_currentAxisDownPoint.y;
    } else {
      m_currentAxisRestriction = 0;
      m_currentAxisDownPoint = ZVPointInvalid;
    }
    movePrimaryEditorAndOtherSelectedEditors(primary.get(), dragged);
    // The label appears with the first real step, so a click shows none.
    if (!decoration) {
      decoration = make<ZCKSelectionToolMovingDecoration>();
      decoration->initWithOperator(this);
      decoration->setLocation({m_currPoint.x + 20, m_currPoint.y + 20});
      addDecoration(decoration.get());
    }
    // When the primary editor's element has gone over to another page, the editing page follows
    // it.
    if (primary->element() && primary->element()->page() && c->editingPage() != primary->element()->page())
      c->switchEditingPage(primary->element()->page());
    // Redisplayed on both sides of the label's move, so that its old place and its new one are
    // repainted.
    setNeedsDisplay();
    decoration->setLocation({m_currPoint.x + 20, m_currPoint.y + 20});
    setNeedsDisplay();
    moved = true;
  }
  // All ways out of the loop lead here, so periodic events and the ruler echo stop after a release
  // and after a break alike.
  EventSource::shared().stopPeriodicEvents();
  if (echoing) stopEchoingRectToRulers();
  // A release keeps the move wherever the pointer is; a loop ended by the window or the
  // canvas going, with no release of the user's, moved nothing after all.
  const bool cancelled = moved && (!last || last->isSynthetic() || !canvas->window());
  if (undoManager) {
    undoManager->endUndoGrouping();
    if (cancelled) {
      // Undoing is right only if no outer group is open and the move added exactly one step, say
      // from 5 to 6. Otherwise it could take back something else, so the elements are put back at
      // their starting centres instead.
      if (undoManager->groupingLevel() == 0 && undoManager->undoCount() == undoSteps + 1) {
        undoManager->undoNestedGroup();
      } else {
        for (const auto& [el, center] : startCenters)
          if (auto* withSubs = dynamic_cast<GeometricOperationsWithSubElements*>(el.get()))
            withSubs->moveToPointWithSubElements(center, dragged.size() == 1);
          else
            el->moveToPoint(center);
      }
    }
  }
  bool handled = false;
  if (last && last->clickCount() == 2 && primary) handled = primary->doubleHit(m_currPoint);
  m_state = Idle;
  if (c->droppingContext()) updateDroppingContext(nullptr);
  if (ZCKSmartGuideLiner* liner = d->smartGuideLinerForTool(this)) ZCKToolSnapping::clearGuideLines(liner);
  removeAllDecorations();
  // A copy, since ending an edit may change the editors. One that took the double click is passed
  // over below, because ending it would close what the click has just opened.
  const auto editors = m_editors;
  for (auto it = editors.rbegin(); it != editors.rend(); ++it) {
    if (handled && *it == primary) continue;
    (*it)->endEditing();
    if (ZCKOperatorInterface* iface = (*it)->platformInterface()) canvas->setNeedsDisplayInRect(iface->extent());
  }
  if (moved) {
    if (Window* w = canvas->window()) w->invalidateCursorRectsForView(canvas);
    setNeedsDisplay();
    // A drag breaks the run of clicks, so the next press counts as the first.
    m_clickCount = 0;
    return;
  }
  ++m_clickCount;
  // The second still press on a single selected element opens its text. The count is the tool's
  // own, so the two presses need not come within double-click time.
  if (!handled && m_clickCount > 1 && m_editors.size() == 1) {
    m_clickCount = 0;
    Element* e = m_editors.front()->element();
    if (e && e->objectClass().name() == QLatin1String("Lettering") && c->validateAction(QStringLiteral("makeEditable:")))
      c->makeEditable(nullptr);
  }
}

// ---- Guidelines --------------------------------------------------------------------------

void ZCKSelectionAppKitTool::processDragGuideline(Event& event) {
  ZCKComicViewController* c = comicViewController();
  ZCKSelectionToolDelegate* d = selectionToolDelegate();
  ZCKSmartGuideLiner* liner = d ? d->smartGuideLinerForTool(this) : nullptr;
  if (!c || !liner || !c->scrollView()) return;
  const Point p = locationInCanvas(event);
  Page* page = c->pageAtPoint(p);
  // Guides are kept in page coordinates; off the pages the canvas point is used as it is.
  const Point q = page ? c->convertPointToPage(p, page) : p;
  size_t index = 0;
  // The horizontal guide is tested first, so it wins where two guides cross.
  if (ZCKToolSnapping::pointOnHorizontalGuide(liner, q, &index))
    processDragGuidelineInRuler(event, c->scrollView()->horizontalRulerView(), index);
  else if (ZCKToolSnapping::pointOnVerticalGuide(liner, q, &index))
    processDragGuidelineInRuler(event, c->scrollView()->verticalRulerView(), index);
}

void ZCKSelectionAppKitTool::processDragGuidelineInRuler(Event&, ZVRulerView* ruler, size_t index) {
  ZCKComicViewController* c = comicViewController();
  ZCKSelectionToolDelegate* d = selectionToolDelegate();
  ZCKSmartGuideLiner* liner = d ? d->smartGuideLinerForTool(this) : nullptr;
  ZCKComicView* canvas = c ? c->comicView() : nullptr;
  if (!ruler || !liner || !canvas) return;
  Ref<ZVRulerView> holdRuler(ruler);
  Ref<ZCKComicView> holdCanvas(canvas);
  // The ruler's orientation settles the axis for the whole drag: with the horizontal ruler the
  // guide moves in y, with the vertical one in x.
  const bool horizontal = ruler->orientation() == ZVRulerOrientation::Horizontal;
  (horizontal ? Cursor::resizeUpDownCursor() : Cursor::resizeLeftRightCursor())->push();
  Ref<ZCKSelectionAppKitToolGuidelineDecoration> decoration;
  bool poofKnown = false;
  for (;;) {
    Ref<Event> next = EventSource::shared().nextEvent(BandMask);
    if (!next) break;
    setCurrentEvent(next.get());
    const Point p = locationInCanvas(*next);
    if (!poofKnown) {
      const Point r = ruler->convertPointFromView(next->locationInWindow(), nullptr);
      const double v = !horizontal || RectContainsPoint(ruler->bounds(), r) ? r.x : r.y;
      poofKnown = v > 0;
    }
    if (isMouseUp(next->type())) {
      // A release on the ruler or past its outer edge, at a negative ruler coordinate, removes the
      // guide. Elsewhere the guide stays where the last drag put it.
      const Point r = ruler->convertPointFromView(next->locationInWindow(), nullptr);
      const bool outside = horizontal ? r.y < 0 : r.x < 0;
      if (outside || RectContainsPoint(ruler->bounds(), r)) {
        if (horizontal)
          d->selectionToolDidRemoveHorizontalGuideAtIndex(this, index);
        else
          d->selectionToolDidRemoveVerticalGuideAtIndex(this, index);
        canvas->setNeedsDisplay(true);
      }
      break;
    }
    if (!decoration) {
      decoration = make<ZCKSelectionAppKitToolGuidelineDecoration>();
      decoration->initWithOperator(this);
      addDecoration(decoration.get());
    }
    decoration->setLocation({p.x + 5, p.y + 5});
    ZCKToolSnapping::clearGuideLines(liner);
    Page* page = c->pageAtPoint(p);
    Point q = page ? c->convertPointToPage(p, page) : p;
    if (shiftKeyIsDown(*next)) {
      const float interval = ruler->snapInterval();
      // A reference, so the snapping writes into q on the guide's own axis. With an interval of 10
      // and no offset, 34 becomes 30; an interval of zero or less leaves the point as it is.
      double& value = horizontal ? q.y : q.x;
      if (interval > 0) value = double(ruler->snapOffset()) + double(interval) * std::nearbyint(value / double(interval));
    }
    if (horizontal)
      ZCKToolSnapping::setHorizontalGuideToPoint(liner, index, q);
    else
      ZCKToolSnapping::setVerticalGuideToPoint(liner, index, q);
    // Only the label is counted from the page's centre: on a page 800 high, a guide at y 500 reads
    // 100 while the guide itself stays at 500.
    const Point shown = hasCenteredOrigin() ? correctPointForCenteredOrigin(q) : q;
    setNeedsDisplay();
    decoration->setGuidelineOffset(horizontal ? shown.y : shown.x);
    setNeedsDisplay();
    canvas->setNeedsDisplay(true);
  }
  // Takes down the label and balances the cursor push, after a release and after a loop that ran
  // out of events.
  removeAllDecorations();
  Cursor::pop();
}

// ---- Drawing -----------------------------------------------------------------------------

void ZCKSelectionAppKitTool::drawRect(const Rect& rect) {
  ZCKOperator::drawRect(rect);
  // During a band its outline editors are drawn in place of the selection's.
  const auto& list = m_state == RubberBand ? m_dragSelectedEditors : m_editors;
  // The copy keeps the editors alive if displaying one changes the list.
  const auto editors = list;
  // Only the editors under one of the rects being drawn, not under their bounds.
  ZCKComicViewController* c = comicViewController();
  for (const auto& e : editors)
    if (ZCKOperatorInterface* iface = e->platformInterface();
        iface && RectIntersectsRect(iface->extent(), rect) && (!c || c->needsToDrawRect(iface->extent())))
      iface->display();
  // Drawn last, so the tint lies over the outlines.
  if (m_state == RubberBand) drawDragSelectionInRect(rect);
}

void ZCKSelectionAppKitTool::drawDragSelectionInRect(const Rect& rect) {
  GraphicsContext* gc = GraphicsContext::current();
  if (!gc || !RectIntersectsRect(rect, m_dragSelectionArea)) return;
  // Rounded just as for the damage, so the repainted strips cover the border drawn here.
  const Rect a = integral(m_dragSelectionArea);
  ZCKSelectionToolDelegate* d = selectionToolDelegate();
  const float scale = d ? d->drawingScaleForTool(this) : 1.0f;
  gc->saveGState();
  gc->setFillColor({0.67, 0.67, 0.67, 0.2});
  gc->fillRect(a);
  gc->setStrokeColor({0.33, 0.33, 0.33, 0.5});
  // Dividing by the scale keeps the border equally thin on screen at different zooms: 0.5 units at
  // a scale of 2.
  gc->setLineWidth(1.0 / (scale > 0 ? double(scale) : 1.0));
  gc->strokeRect(a);
  gc->restoreGState();
}

}  // namespace vg
