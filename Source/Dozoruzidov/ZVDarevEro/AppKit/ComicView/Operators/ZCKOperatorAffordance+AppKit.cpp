// The window-bound side of every affordance: the modal loop that follows a press on a
// handle with autoscrolling, one undo step per drag, read-outs, sounds and cursors.
#include "Dozoruzidov/ZVAppKit/Additions/ZVAppKitAdditions.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditorAppKitInterface.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKOperator.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Sound/ZCKLoopedSoundEffectPlayer.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Events/EventSource.h"
#include "Platform/UI/Views/View.h"

namespace vg {

// The padding is in view points, so dividing it by the zoom keeps the grab margin the same size on
// screen: a padding of 4 at scale 2 adds 2 page units on every side. A scale of zero or less
// leaves the padding undivided.
Rect ZCKOperatorAffordance::hitRectForHandleRect(const Rect& rect, double scale) const {
  ZCKOperator* op = operatorObject();
  ZCKOperatorInterface* iface = op ? op->platformInterface() : nullptr;
  const double padding = iface ? double(iface->handlePadding()) : 0.0;
  const double grow = scale > 0 ? padding / scale : padding;
  return grow != 0 ? RectInset(rect, -grow, -grow) : rect;
}

bool ZCKOperatorAffordance::handleRectContainsPoint(const Rect& rect, Point point, double scale) const {
  return RectContainsPoint(hitRectForHandleRect(rect, scale), point);
}

// The result is above zero in every case, because a delegate's scale of 0 or less is replaced by
// 1, so callers may divide by it.
double ZCKOperatorAffordance::operatorScale() const {
  ZCKOperator* op = operatorObject();
  ZCKOperatorDelegate* d = op ? op->delegate() : nullptr;
  const double s = d ? double(d->scaleForOperator(op)) : 1.0;
  return s > 0 ? s : 1.0;
}

Rect ZCKOperatorAffordance::rotatedRectForOperator(const Rect& rect) const {
  ZCKOperator* op = operatorObject();
  if (!op || op->editingAngle() == 0 || RectIsNull(rect)) return rect;
  // These are upright bounds, so they can outgrow the rectangle: a 10 by 10 square turned 45
  // degrees about its own centre gives about 14.1 by 14.1.
  return ZVBoundsOfRotatedRectAroundPoint(op->editingAngle(), op->editingCenter(), rect);
}

void ZCKOperatorAffordance::addCursorRect(const Rect& pageRect, Cursor* cursor) {
  ZCKOperator* op = operatorObject();
  if (auto* iface = op ? dynamic_cast<ZCKElementEditorAppKitInterface*>(op->platformInterface()) : nullptr)
    iface->addCursorRect(pageRect, cursor);
}

ZCKOperatorDecoration* ZCKOperatorAffordance::addReadoutOfClass(const Class& cls) {
  ZCKOperator* op = operatorObject();
  if (!op || !cls.isSubclassOf(ZCKOperatorDecoration::staticClass())) return nullptr;
  // The match is on the exact class, so a read-out of a subclass does not stop a new one from
  // being made.
  for (const auto& d : op->decorations())
    if (&d->objectClass() == &cls) return d.get();
  ZCKOperatorDelegate* delegate = op->delegate();
  if (!delegate || !delegate->operatorShouldProvideDecorationOfClass(op, cls)) return nullptr;
  // This reference keeps the new object alive until the operator's list holds it. The caller gets
  // a plain pointer, which must not be kept past the drag, since mouseUp removes the dynamic
  // decorations.
  Ref<Object> made = cls.createInstance();
  auto* decoration = dynamic_cast<ZCKOperatorDecoration*>(made.get());
  if (!decoration) return nullptr;
  decoration->initWithOperator(op);
  if (ZCKOperatorInterface* iface = op->platformInterface())
    decoration->setLocation(iface->bestLocationForDecorationType(decoration->type()));
  op->addDecoration(decoration);
  return decoration;
}

void ZCKOperatorAffordance::startDragSound(unsigned type) {
  // Only one sound type is remembered, so the earlier loop is paused first; once overwritten,
  // stopDragSound could no longer reach it.
  stopDragSound();
  m_dragSound = int(type);
  ZCKLoopedSoundEffectPlayer::playSoundEffect(type);
}

void ZCKOperatorAffordance::stopDragSound() {
  // A value of -1 means no loop is running, which makes repeated stops harmless.
  if (m_dragSound < 0) return;
  ZCKLoopedSoundEffectPlayer::pauseSoundEffect(unsigned(m_dragSound));
  m_dragSound = -1;
}

Event* ZCKOperatorAffordance::currentEvent() { return Application::shared().currentEvent(); }

View* ZCKOperatorAffordance::operatorView() const {
  ZCKOperator* op = operatorObject();
  ZCKOperatorDelegate* d = op ? op->delegate() : nullptr;
  return d ? d->comicViewForOperator(op) : nullptr;
}

Point ZCKOperatorAffordance::convertEventToPointInView(const Event& event) const {
  View* v = operatorView();
  return v ? locationInView(event, v) : event.locationInWindow();
}

namespace {

// Modifier key changes are not in the mask, so this loop does not pass them to flagsChanged during
// a drag.
constexpr EventMask AffordanceTrackingMask = eventMaskFor(EventType::LeftMouseUp) |
                                             eventMaskFor(EventType::LeftMouseDragged) |
                                             eventMaskFor(EventType::Periodic);

// The undo manager a drag's changes go to: the document's, reached through the canvas.
UndoManager* undoManagerOfView(View* view) {
  auto* canvas = dynamic_cast<ZCKComicView*>(view);
  ZCKComicViewController* c = canvas ? canvas->controller() : nullptr;
  // The view's own manager is used only when the chain from canvas to document controller is
  // broken.
  if (ZCKBaseDocumentViewController* dvc = c ? c->documentViewController() : nullptr) return dvc->undoManager();
  return view ? view->undoManager() : nullptr;
}

}  // namespace

void ZCKOperatorAffordance::mouseDown(Event& event) {
  // The handle and its operator are both held until the method returns, because handlers called
  // during the drag may take the handle out of the operator's list.
  Ref<ZCKOperatorAffordance> hold(this);
  Ref<ZCKOperator> op(operatorObject());
  if (!op) return Responder::mouseDown(event);
  const Point inView = convertEventToPointInView(event);
  // Handles that turn with the element are tested in its unrotated frame, so the point is rotated
  // back for them; the others are tested against the translated point alone.
  const Point hitPoint = isAlignedWithEditingAngle() ? op->convertPointToOperator(inView) : op->translatePointToOperator(inView);
  if (event.clickCount() == 2) {
    if (doubleHitTest(hitPoint)) return;
    if (Responder* next = nextResponder()) next->mouseDown(event);
    return;
  }
  if (event.clickCount() == 1 && !hitTest(hitPoint)) {
    if (Responder* next = nextResponder()) next->mouseDown(event);
    return;
  }
  Ref<View> view(operatorView());
  // The whole drag is one undo step named by the handle.
  Ref<UndoManager> undo(undoManagerOfView(view.get()));
  // The pointer is kept so that the closing call goes to the same delegate as the opening one,
  // even if the operator is given another during the drag.
  ZCKOperatorDelegate* delegate = op->delegate();
  if (delegate) delegate->beginUndoGroupingForOperator(op.get());
  else if (undo) undo->beginUndoGrouping();
  // Read after the group is opened, so that the end of the drag can tell whether the handlers left
  // the nesting as they found it.
  const size_t openGroups = undo ? undo->groupingLevel() : 0;
  // Unlike the hit test, the drag point is not rotated back. mouseDragged and mouseUp convert the
  // same way, so all points of one drag share one coordinate system.
  beginDrag(op->translatePointToOperator(inView));
  // After 0.2 seconds a tick comes every 0.05 seconds. The ticks keep the canvas scrolling while
  // the pointer rests outside it and sends no drag events.
  EventSource::shared().startPeriodicEvents(0.2, 0.05);
  Ref<Event> lastDrag;
  Ref<Event> final;
  for (;;) {
    Ref<Event> next = EventSource::shared().nextEvent(AffordanceTrackingMask);
    if (!next) break;
    if (next->type() == EventType::LeftMouseUp) {
      final = next;
      break;
    }
    if (next->type() == EventType::LeftMouseDragged) {
      lastDrag = next;
      // Scrolling comes first, so that mouseDragged converts the event against the canvas position
      // the user now sees.
      if (view) view->autoscroll(*next);
      mouseDragged(*next);
      continue;
    }
    // A periodic event: only after a drag, and only while the view scrolls.
    if (!lastDrag) continue;
    // The old event is sent again because its window location maps to a new page point once the
    // canvas has moved.
    if (view && view->autoscroll(*lastDrag)) mouseDragged(*lastDrag);
  }
  EventSource::shared().stopPeriodicEvents();
  // The handle gets exactly one mouseUp however the loop ends, so endDrag runs even without a
  // release: the last drag event stands in, or else the press itself.
  if (final)
    mouseUp(*final);
  else if (lastDrag)
    mouseUp(*lastDrag);
  else
    mouseUp(event);
  // The name is set after mouseUp, so that changes made by endDrag belong to the step, and before
  // the group closes. It is skipped when the nesting level differs, since it would then land on
  // another group.
  if (undo && undo->groupingLevel() == openGroups) {
    const QString name = undoActionName();
    if (!name.isEmpty()) undo->setActionName(name);
  }
  if (delegate) delegate->endUndoGroupingForOperator(op.get());
  else if (undo) undo->endUndoGrouping();
}

void ZCKOperatorAffordance::mouseDragged(Event& event) {
  ZCKOperator* op = operatorObject();
  if (!op) return;
  const Point p = op->translatePointToOperator(convertEventToPointInView(event));
  // Through the operator when this is its active handle, so that an editor enters its
  // interacting state and a locked element refuses the drag.
  if (op->activeAffordance() == this) {
    op->drag(p);
    return;
  }
  // An inactive handle bypasses the operator's drag, so the read-outs have to be moved along here.
  continueDrag(p);
  op->updateDecorationsLocations();
}

void ZCKOperatorAffordance::mouseUp(Event& event) {
  Ref<ZCKOperator> op(operatorObject());
  if (!op) return;
  // The drag ends before the read-outs go, so they are still in the operator's list while endDrag
  // runs.
  endDrag(op->translatePointToOperator(convertEventToPointInView(event)));
  op->removeDynamicDecorations();
}

void ZCKOperatorAffordance::flagsChanged(Event&) { modifiersChanged(); }

}  // namespace vg
