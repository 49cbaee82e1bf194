/*
 * Shows a caption's thread handles on the canvas and offers a menu for changing its thread.
 * Tracking rectangles over the handles set the hovered caption, which changes its label. A hit on
 * the handle schedules the menu a moment later, and the menu items send their actions back here.
 * Each action checks its caption and thread again, then changes the comic in one undo step and
 * redisplays the operator. Tracking rectangles and a scheduled menu belong to this object and must
 * go before it does.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKCaptionEditorAppKitThreadAffordance.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKAffordanceSupport.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditorAppKitInterface.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/CaptionThread.h"
#include "Dozoruzidov/ZVFoundation/ZVCoalescingUndoManager.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/GraphicsPathZVAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVStringDrawing.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Text/AttributedString.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Views/View.h"

namespace vg {

VG_DEFINE_CLASS(ZCKCaptionEditorAppKitThreadAffordance)

ZCKCaptionEditorAppKitThreadAffordance::~ZCKCaptionEditorAppKitThreadAffordance() {
  // Zero means nothing is scheduled. The callback holds just a weak reference, so a scheduled
  // popup doesn't keep this object alive.
  if (m_pendingPopup) RunLoop::cancelPerform(m_pendingPopup);
}

void ZCKCaptionEditorAppKitThreadAffordance::initWithOperator(ZCKOperator* op) {
  ZCKCaptionEditorThreadAffordance::initWithOperator(op);
  m_trackingRectIndexPaths.clear();
}

QString ZCKCaptionEditorAppKitThreadAffordance::labelForCaption(Caption* c) {
  const QString label = ZCKCaptionEditorThreadAffordance::labelForCaption(c);
  // The hovered caption's label gains " >", which is why entering and leaving a handle redisplays
  // the operator.
  return c && c == m_mouseOverCaption.get() ? QStringLiteral("%1 >").arg(label) : label;
}

Size ZCKCaptionEditorAppKitThreadAffordance::sizeForCaptionThreadHandle(Caption* c) {
  const Size size = ZCKCaptionEditorThreadAffordance::sizeForCaptionThreadHandle(c);
  const double zoom = ZCKAffordanceSupport::zoomForOperator(operatorObject());
  // The inherited size is taken as screen points; dividing by the zoom keeps the handle equally
  // large on screen. 20 points at zoom 2 are 10 page units.
  return {size.width / zoom, size.height / zoom};
}

// ---- Tracking ----------------------------------------------------------------------------

void ZCKCaptionEditorAppKitThreadAffordance::resetCursorRects() {
  // Removal must come first: building appends to the same list, and stale entries would otherwise
  // stay in it beside the new ones.
  removeAllTrackingRects();
  buildAllTrackingRects();
}

void ZCKCaptionEditorAppKitThreadAffordance::buildAllTrackingRects() {
  CaptionThread* thread = captionThread();
  ZCKElementEditorAppKitInterface* iface = ZCKAffordanceSupport::appKitInterface(operatorObject());
  View* canvas = iface ? iface->comicView() : nullptr;
  if (!thread || !canvas) return;
  const auto list = thread->captions();
  for (size_t i = 0; i < list.size(); ++i) {
    Caption* c = list[i].get();
    // A caption without a page has no place on the canvas and gets no rectangle.
    if (!c->page()) continue;
    const Rect viewRect = iface->convertRectFromPage(rectForCaptionThreadHandle(c), c->page());
    // Keeps the caption's index in the thread, not the rectangle's position in this list. With
    // three captions of which the second has no page, the stored indices are 0 and 2.
    m_trackingRectIndexPaths.emplace_back(canvas->addTrackingRect(viewRect, this, nullptr, true), i);
  }
}

void ZCKCaptionEditorAppKitThreadAffordance::removeAllTrackingRects() {
  ZCKElementEditorAppKitInterface* iface = ZCKAffordanceSupport::appKitInterface(operatorObject());
  if (View* canvas = iface ? iface->comicView() : nullptr)
    for (const auto& [number, index] : m_trackingRectIndexPaths) canvas->removeTrackingRect(number);
  // Cleared even without a canvas, so no number is left over to match a later event.
  m_trackingRectIndexPaths.clear();
}

void ZCKCaptionEditorAppKitThreadAffordance::mouseEntered(Event& event) {
  // Reset first, so an event with an unknown tracking number leaves no caption hovered. The index
  // is tested against the thread's present captions because the thread may have become shorter
  // since the rectangles were built.
  m_mouseOverCaption = nullptr;
  ZVLogDebug("mouseEntered:");
  CaptionThread* thread = captionThread();
  for (const auto& [number, index] : m_trackingRectIndexPaths)
    if (number == event.trackingNumber() && thread && index < thread->captions().size())
      m_mouseOverCaption = thread->captions()[index];
  if (ZCKOperator* op = operatorObject()) op->setNeedsDisplay();
}

void ZCKCaptionEditorAppKitThreadAffordance::mouseExited(Event&) {
  ZVLogDebug("mouseExited:");
  m_mouseOverCaption = nullptr;
  if (ZCKOperator* op = operatorObject()) op->setNeedsDisplay();
}

void ZCKCaptionEditorAppKitThreadAffordance::willBeRemoved() {
  // The canvas was given this object as the rectangles' owner, so they are taken away, and the
  // scheduled menu cancelled, before the base class finishes the removal.
  cancelPendingPopup();
  removeAllTrackingRects();
  ZCKCaptionEditorThreadAffordance::willBeRemoved();
}

// ---- Drawing -----------------------------------------------------------------------------

void ZCKCaptionEditorAppKitThreadAffordance::drawCaptionThreadIdentifier(Caption* c) {
  GraphicsContext* gc = GraphicsContext::current();
  ZCKElementEditor* e = editor();
  CaptionThread* thread = c ? c->thread() : nullptr;
  // The handle's rectangle is in its own page's coordinates, so a caption on another page than the
  // editor's is left out.
  if (!gc || !e || !thread || c->page() != e->page()) return;
  const Rect r = rectForCaptionThreadHandle(c);
  const Value colorValue = thread->threadColor();  // keeps the colour alive while it is used
  auto* color = colorValue.as<Color>();
  gc->saveGState();
  // Red stands in when the thread has no usable colour; the menu's swatch does the same.
  gc->setFillColor(color ? color->rgba() : RGBAColor{1, 0, 0, 1});
  gc->beginPath();
  // The radius stays just under half the height, giving nearly round ends: a height of 22 gives
  // 10.
  gc->addPath(bezierPathWithRoundedRectRadius(r, float(r.size.height / 2.2)));
  gc->fillPath();
  // The label is measured in screen points: draw it at the canvas's scale about the centre.
  const double zoom = ZCKAffordanceSupport::zoomForOperator(operatorObject());
  Ref<AttributedString> label = attributedLabelForCaption(c);
  const Size size = sizeForRect(*label, RectZero);
  const Point centre{r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
  // Moves the origin to the handle's centre, then undoes the zoom so that one unit is one screen
  // point again. The label can then be placed by half its measured size. The order matters:
  // scaling first would also scale the move to the centre.
  gc->translateCTM(centre.x, centre.y);
  gc->scaleCTM(1 / zoom, 1 / zoom);
  drawInWidth(*gc, *label, {-size.width / 2, -size.height / 2}, size.width + 1);
  gc->restoreGState();
}

void ZCKCaptionEditorAppKitThreadAffordance::drawThreadHandle() {
  GraphicsContext* gc = GraphicsContext::current();
  if (!gc) return;
  Ref<ZVBezierPath> oval = ZVBezierPath::bezierPathWithOvalInRect(rectForCaptionThreadHandle(editorCaption()));
  gc->saveGState();
  // Keeps the outline equally thin on screen: at zoom 2 the width is 0.5 page units.
  gc->setLineWidth(1 / ZCKAffordanceSupport::zoomForOperator(operatorObject()));
  gc->setFillColor({1, 1, 1, 1});
  gc->beginPath();
  gc->addPath(oval->nativeBezierPath());
  gc->fillPath();
  gc->setStrokeColor({0, 0, 0, 1});
  gc->beginPath();
  gc->addPath(oval->nativeBezierPath());
  gc->strokePath();
  gc->restoreGState();
}

// ---- Menu --------------------------------------------------------------------------------

void ZCKCaptionEditorAppKitThreadAffordance::cancelPendingPopup() {
  // Safe to call with nothing scheduled; the number goes back to 0 so that it can't be cancelled
  // twice.
  if (m_pendingPopup) RunLoop::cancelPerform(m_pendingPopup);
  m_pendingPopup = 0;
}

bool ZCKCaptionEditorAppKitThreadAffordance::hitTest(Point point) {
  if (!ZCKCaptionEditorThreadAffordance::hitTest(point)) return false;
  // A second hit within the delay replaces the first, so one menu opens, at the newer point.
  cancelPendingPopup();
  WeakRef<ZCKCaptionEditorAppKitThreadAffordance> weak(this);
  // The menu opens from the run loop, after this hit test has returned its answer. The object may
  // be gone by then, which the weak reference detects; once locked, it stays alive while the menu
  // is handled.
  m_pendingPopup = RunLoop::performAfterDelay(0.1, [weak, point] {
    if (Ref<ZCKCaptionEditorAppKitThreadAffordance> self = weak.lock()) {
      // Cleared before the menu opens: this call has already fired, and a cancel arriving
      // meanwhile must not use its number.
      self->m_pendingPopup = 0;
      self->popupMenuAtPoint(point);
    }
  });
  return true;
}

void ZCKCaptionEditorAppKitThreadAffordance::popupMenuAtPoint(Point pagePoint) {
  ZCKElementEditor* e = editor();
  ZCKElementEditorAppKitInterface* iface = ZCKAffordanceSupport::appKitInterface(operatorObject());
  View* canvas = iface ? iface->comicView() : nullptr;
  if (!e || !canvas) return;
  // Built anew for each popup, so ticks and thread list match the present state. The member keeps
  // the menu alive after this method returns.
  m_shownMenu = menu();
  m_shownMenu->popUpAtPointInView(iface->convertPointFromPage(pagePoint, e->page()), canvas);
}

Ref<RasterImage> ZCKCaptionEditorAppKitThreadAffordance::captionThreadColorSwatch(CaptionThread* thread) {
  Ref<Color> color(thread ? thread->threadColor().as<Color>() : nullptr);
  // The colour is copied as a plain value into the drawing function, so drawing the swatch needs
  // neither the thread nor its colour object.
  const RGBAColor rgba = color ? color->rgba() : RGBAColor{1, 0, 0, 1};
  return RasterImage::createDrawnBy({8, 8}, false, [rgba](const Rect& r) {
    GraphicsContext* gc = GraphicsContext::current();
    if (!gc) return false;
    Ref<ZVBezierPath> oval = ZVBezierPath::bezierPathWithOvalInRect(r);
    gc->saveGState();
    gc->setFillColor(rgba);
    gc->beginPath();
    gc->addPath(oval->nativeBezierPath());
    gc->fillPath();
    gc->restoreGState();
    return true;
  });
}

Ref<Menu> ZCKCaptionEditorAppKitThreadAffordance::layoutMenu() {
  Ref<Menu> m = Menu::create(Bundle::localizedString(QStringLiteral("Layout")));
  Caption* subject = caption();
  CaptionThread* thread = subject ? subject->thread() : nullptr;
  // A caption without a thread gets an empty menu, not null; callers can use the result directly.
  if (!thread) return m;
  const auto list = thread->captions();
  for (size_t i = 0; i < list.size(); ++i) {
    // Titles count from 1 while tags hold the index from 0: the third caption's item reads 3 and
    // carries tag 2, which reorderThread uses as the new position.
    Ref<MenuItem> item = MenuItem::create(QString::number(i + 1), QStringLiteral("reorderThread:"));
    item->setTarget(this);
    item->setTag(int64_t(i));
    if (list[i].get() == subject) item->setState(ControlStateValue::On);
    m->addItem(item.get());
  }
  return m;
}

Ref<Menu> ZCKCaptionEditorAppKitThreadAffordance::menu() {
  Ref<Menu> m = Menu::create();
  Caption* subject = caption();
  auto* comic = subject ? dynamic_cast<Comic*>(subject->comic()) : nullptr;
  // The separator belongs to the thread list, so with no threads the menu doesn't begin with a
  // line.
  if (comic && !comic->captionThreads().empty()) {
    for (const auto& object : comic->captionThreads()) {
      auto* thread = dynamic_cast<CaptionThread*>(object.get());
      if (!thread) continue;
      Ref<MenuItem> item = MenuItem::create(thread->startingWords(), QStringLiteral("joinThread:"));
      item->setTarget(this);
      // The item holds a reference to the thread, so it stays valid while the menu exists even if
      // the comic drops it; joinThread therefore checks membership again.
      item->setRepresentedObject(Value(Ref<CaptionThread>(thread)));
      item->setImage(captionThreadColorSwatch(thread).get());
      if (subject->thread() == thread) item->setState(ControlStateValue::On);
      m->addItem(item.get());
    }
    m->addItem(MenuItem::separatorItem().get());
  }
  // With a single caption there is no order to change, so the submenu is left out.
  if (subject && subject->thread() && subject->thread()->captions().size() >= 2) {
    Ref<MenuItem> layout = MenuItem::create(Bundle::localizedString(QStringLiteral("Layout")));
    layout->setSubmenu(layoutMenu().get());
    m->addItem(layout.get());
    m->addItem(MenuItem::separatorItem().get());
  }
  Ref<MenuItem> create = MenuItem::create(Bundle::localizedString(QStringLiteral("Create New Thread")), QStringLiteral("createNewThread:"));
  create->setTarget(this);
  m->addItem(create.get());
  if (Caption* own = editorCaption(); own && own->thread()) {
    Ref<MenuItem> leave = MenuItem::create(Bundle::localizedString(QStringLiteral("Remove from Thread")), QStringLiteral("removeFromThread:"));
    leave->setTarget(this);
    m->addItem(leave.get());
  }
  return m;
}

// ---- Actions -----------------------------------------------------------------------------

template <class F>
void ZCKCaptionEditorAppKitThreadAffordance::asUndoStep(const char* actionName, F&& change) {
  // `actionName` is the key of the localized text, and the undo step goes to the comic of
  // caption(). The change runs before this call returns, which lets the callers' functions capture
  // their local references.
  ZCKAffordanceSupport::performAsUndoStepOfElement(caption(), Bundle::localizedString(QString::fromUtf8(actionName)),
                                                   std::forward<F>(change));
  if (ZCKOperator* op = operatorObject()) op->setNeedsDisplay();
}

void ZCKCaptionEditorAppKitThreadAffordance::leaveThread(Caption* c) {
  CaptionThread* thread = c ? c->thread() : nullptr;
  auto* comic = c ? dynamic_cast<Comic*>(c->comic()) : nullptr;
  // Opens no undo step of its own; callers run it inside asUndoStep, so that leaving can form one
  // step with what follows.
  if (thread && comic) comic->removeCaptionFromThread(c, thread);
}

void ZCKCaptionEditorAppKitThreadAffordance::createNewThread(Object*) {
  // Held by reference so that the caption outlives the change and the undo bookkeeping around it.
  Ref<Caption> own(editorCaption());
  auto* comic = own ? dynamic_cast<Comic*>(own->comic()) : nullptr;
  if (!comic) return;
  asUndoStep("Create New Thread", [&] { comic->startCaptionThread(own.get()); });
}

void ZCKCaptionEditorAppKitThreadAffordance::joinThread(Object* sender) {
  auto* item = dynamic_cast<MenuItem*>(sender);
  Ref<CaptionThread> thread(item ? item->representedObject().as<CaptionThread>() : nullptr);
  Ref<Caption> subject(caption());
  auto* comic = subject ? dynamic_cast<Comic*>(subject->comic()) : nullptr;
  // Choosing the thread the caption is already in ends here, before an undo step without any
  // change could be recorded.
  if (!thread || !comic || subject->thread() == thread.get()) return;
  // Only threads of the caption's own comic.
  const auto& threads = comic->captionThreads();
  if (std::find_if(threads.begin(), threads.end(), [&](const auto& t) { return t.get() == thread.get(); }) == threads.end())
    return;
  asUndoStep("Join Thread", [&] {
    // Leaves the old thread before joining the new one, so the caption isn't in two at once;
    // without an old thread this does nothing. Both halves share one undo step, so a single undo
    // brings back the former thread.
    leaveThread(subject.get());
    comic->addCaptionToThread(subject.get(), thread.get());
  });
}

void ZCKCaptionEditorAppKitThreadAffordance::removeFromThread(Object*) {
  Ref<Caption> subject(caption());
  // Tested before the step is opened, so a caption without a thread leaves no empty entry in the
  // undo list.
  if (!subject || !subject->thread()) return;
  asUndoStep("Remove from Thread", [&] { leaveThread(subject.get()); });
}

void ZCKCaptionEditorAppKitThreadAffordance::reorderThread(Object* sender) {
  auto* item = dynamic_cast<MenuItem*>(sender);
  Ref<Caption> subject(caption());
  Ref<CaptionThread> thread(subject ? subject->thread() : nullptr);
  // The thread may have changed since the menu was built, so the tag is tested against its present
  // length. Negative tags are refused before the conversion to size_t, which would turn them into
  // huge numbers.
  if (!item || !thread || item->tag() < 0 || size_t(item->tag()) >= thread->captions().size()) return;
  asUndoStep("Reorder Thread", [&] { thread->moveCaptionToIndex(subject.get(), size_t(item->tag())); });
}

}  // namespace vg
