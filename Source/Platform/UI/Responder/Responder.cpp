/*
 * Links responders into a chain and carries events and named actions along it. An event enters at
 * dispatchEvent, which calls the handler for its type; a handler that no subclass overrides hands
 * the event to the next responder, and at the end of the chain the event is dropped. Actions are
 * found by name in the class record, and tryToPerform walks the chain until a responder answers to
 * the name. The links are weak, so the chain keeps no responder alive.
 */
#include "Platform/UI/Responder/Responder.h"

#include "Platform/UI/Events/Event.h"

namespace vg {

VG_DEFINE_CLASS(Responder)

Responder* Responder::nextResponder() const { return m_next.lock().get(); }

void Responder::setNextResponder(Responder* next) {
  // A responder that followed itself would pass events up forever, so such a call is ignored and
  // the old link stays.
  if (next == this) return;
  m_next = WeakRef<Responder>(next);
}

void Responder::insertNextResponder(Responder* responder) {
  if (!responder || responder == this) return;
  // The new responder takes over the old link first. In the other order it would be handed itself
  // as next, and the rest of the chain would be lost.
  responder->setNextResponder(nextResponder());
  setNextResponder(responder);
}

// Forwards to the same handler of the next responder, not to its dispatchEvent, so an override
// further up gets the event directly.
#define VG_PASS_UP(handler)                      \
  void Responder::handler(Event& event) {        \
    if (Responder* next = nextResponder()) next->handler(event); \
  }

VG_PASS_UP(mouseDown)
VG_PASS_UP(rightMouseDown)
VG_PASS_UP(otherMouseDown)
VG_PASS_UP(mouseDragged)
VG_PASS_UP(rightMouseDragged)
VG_PASS_UP(otherMouseDragged)
VG_PASS_UP(mouseUp)
VG_PASS_UP(rightMouseUp)
VG_PASS_UP(otherMouseUp)
VG_PASS_UP(mouseMoved)
VG_PASS_UP(mouseEntered)
VG_PASS_UP(mouseExited)
VG_PASS_UP(keyDown)
VG_PASS_UP(keyUp)
VG_PASS_UP(flagsChanged)
VG_PASS_UP(scrollWheel)
VG_PASS_UP(magnifyWithEvent)
VG_PASS_UP(rotateWithEvent)
VG_PASS_UP(cursorUpdate)

#undef VG_PASS_UP

void Responder::dispatchEvent(Event& event) {
  switch (event.type()) {
    case EventType::LeftMouseDown: mouseDown(event); break;
    case EventType::RightMouseDown: rightMouseDown(event); break;
    case EventType::OtherMouseDown: otherMouseDown(event); break;
    case EventType::LeftMouseDragged: mouseDragged(event); break;
    case EventType::RightMouseDragged: rightMouseDragged(event); break;
    case EventType::OtherMouseDragged: otherMouseDragged(event); break;
    case EventType::LeftMouseUp: mouseUp(event); break;
    case EventType::RightMouseUp: rightMouseUp(event); break;
    case EventType::OtherMouseUp: otherMouseUp(event); break;
    case EventType::MouseMoved: mouseMoved(event); break;
    case EventType::MouseEntered: mouseEntered(event); break;
    case EventType::MouseExited: mouseExited(event); break;
    case EventType::KeyDown: keyDown(event); break;
    case EventType::KeyUp: keyUp(event); break;
    case EventType::FlagsChanged: flagsChanged(event); break;
    case EventType::ScrollWheel: scrollWheel(event); break;
    case EventType::Magnify: magnifyWithEvent(event); break;
    case EventType::Rotate: rotateWithEvent(event); break;
    case EventType::CursorUpdate: cursorUpdate(event); break;
    // Types without a handler stop here; they are not passed up the chain.
    default: break;
  }
}

bool Responder::respondsToAction(const QString& action) const { return objectClass().respondsToAction(action); }

bool Responder::performAction(const QString& action, Object* sender) {
  const Class::Action* method = objectClass().action(action);
  if (!method) return false;
  Ref<Object> hold(this);  // the action may drop the last other reference
  (*method)(*this, sender);
  return true;
}

bool Responder::tryToPerform(const QString& action, Object* sender) {
  int guard = 0;  // a chain spliced into a ring ends somewhere
  // The strong reference keeps the responder alive while it is asked and while its action runs.
  for (Ref<Responder> r(this); r && guard < 1000; r = Ref<Responder>(r->nextResponder()), ++guard) {
    // The first responder that answers to the name settles the result, even if its performAction
    // returns false.
    if (r->respondsToAction(action)) return r->performAction(action, sender);
  }
  return false;
}

bool Responder::validateUserInterfaceItem(const QString&, Object*) { return true; }

UndoManager* Responder::undoManager() const {
  // Recurses up the chain until an override supplies a manager; null at the end.
  Responder* next = nextResponder();
  return next ? next->undoManager() : nullptr;
}

QString Responder::responderChainDescription() const {
  QString text;
  int guard = 0;
  for (const Responder* r = this; r && guard < 1000; r = r->nextResponder(), ++guard) {
    if (!text.isEmpty()) text += u'\n';
    text += r->description();
  }
  return text;
}

bool objectRespondsToAction(Object* target, const QString& action) {
  if (!target) return false;
  // respondsToAction is virtual, so a responder subclass can answer for more than its class record
  // holds.
  if (auto* responder = dynamic_cast<Responder*>(target)) return responder->respondsToAction(action);
  return target->objectClass().respondsToAction(action);
}

bool objectPerformAction(Object* target, const QString& action, Object* sender) {
  if (!target) return false;
  if (auto* responder = dynamic_cast<Responder*>(target)) return responder->performAction(action, sender);
  const Class::Action* method = target->objectClass().action(action);
  if (!method) return false;
  Ref<Object> hold(target);
  (*method)(*target, sender);
  return true;
}

}  // namespace vg
