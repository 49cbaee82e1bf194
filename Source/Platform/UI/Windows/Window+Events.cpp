/*
 * Routes each event that reaches a window to the view or responder meant to handle it. A press is
 * hit-tested and its target remembered, so that drags and releases go there wherever the pointer
 * is; scrolls are hit-tested afresh, and keys go to the first responder. A press on a movable
 * background starts a window move instead, which takes over the mouse events until the left
 * release. Dispatches run inside a scope that tells the event source when they begin and end.
 */
#include <QCursor>
#include <QWidget>

#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Events/EventSource.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/CursorRectTable.h"
#include "Platform/UI/Windows/Window.h"
#include "Platform/UI/Windows/WindowWidget.h"

namespace vg {

namespace {

// Marks the window's dispatch for the event source, so a loop started inside ends with it.
struct DispatchScope {
  DispatchScope(Event& event, View* view) { EventSource::shared().beginDispatch(event, view); }
  ~DispatchScope() { EventSource::shared().endDispatch(); }
};

}  // namespace

// ---- Events ------------------------------------------------------------------------

bool Window::startBackgroundMove(View* hit, Event& event) {
  m_movingByBackground = false;  // a move whose release never came ends here
  if (!m_movableByBackground || event.type() != EventType::LeftMouseDown) return false;
  // Nothing hit or the content view itself counts as background; a view inside it must agree to
  // the drag.
  if (hit && hit != m_contentView.get() && !hit->mouseDownCanMoveWindow()) return false;
  m_movingByBackground = true;
  return true;
}

void Window::continueBackgroundMove(Event& event) {
  if (event.type() == EventType::LeftMouseUp) {
    m_movingByBackground = false;
    return;
  }
  // The pointer's own movement on the screen (y down): the window's location in the
  // event changes as the window moves.
  const Point origin = frame().origin;
  // The frame is y up and the delta y down, hence the minus: origin (100, 200) with delta (5, 3)
  // becomes (105, 197).
  setFrameOrigin(makePoint(origin.x + event.deltaX(), origin.y - event.deltaY()));
}

void Window::dispatchMouseDown(Event& event) {
  View* hit = m_contentView ? m_contentView->hitTest(event.locationInWindow()) : nullptr;
  if (startBackgroundMove(hit, event)) return;
  Ref<Responder> target(hit ? static_cast<Responder*>(hit) : this);
  // Focus moves before the view sees the press. The result is ignored: if the current responder
  // refuses to resign, the press is still delivered.
  if (hit && hit->acceptsFirstResponder() && firstResponder() != hit) makeFirstResponder(hit);
  // Held weakly: if the view is destroyed before the release, the window itself receives the
  // remaining events.
  m_mouseDownView = WeakRef<View>(hit);
  DispatchScope scope(event, hit);
  target->dispatchEvent(event);
}

void Window::sendEvent(Event& event) {
  // A handler may close the window or drop the event, and both are still used after the dispatch.
  Ref<Window> hold(this);
  Ref<Event> keep(&event);
  EventSource::shared().setCurrentEvent(&event);
  switch (event.type()) {
    case EventType::LeftMouseDown:
    case EventType::RightMouseDown:
    case EventType::OtherMouseDown:
      dispatchMouseDown(event);
      break;
    case EventType::LeftMouseDragged:
    case EventType::RightMouseDragged:
    case EventType::OtherMouseDragged:
    case EventType::LeftMouseUp:
    case EventType::RightMouseUp:
    case EventType::OtherMouseUp: {
      // During a background move no view receives drags or releases; those of the other buttons
      // are dropped.
      if (m_movingByBackground) {
        if (event.type() == EventType::LeftMouseDragged || event.type() == EventType::LeftMouseUp)
          continueBackgroundMove(event);
        break;
      }
      Ref<View> view = m_mouseDownView.lock();
      Ref<Responder> target(view ? static_cast<Responder*>(view.get()) : this);
      // Forgotten before the dispatch, so a new press handled inside it keeps the target it sets.
      if (event.type() == EventType::LeftMouseUp || event.type() == EventType::RightMouseUp ||
          event.type() == EventType::OtherMouseUp)
        m_mouseDownView = nullptr;
      DispatchScope scope(event, nullptr);
      target->dispatchEvent(event);
      break;
    }
    case EventType::MouseMoved: {
      // Cursor rects follow the pointer even when the window does not accept mouse moved events.
      m_cursorRects->pointerMoved(event.locationInWindow());
      if (m_acceptsMouseMoved) {
        DispatchScope scope(event, nullptr);
        Ref<Responder>(firstResponder())->mouseMoved(event);
      }
      break;
    }
    case EventType::ScrollWheel:
    case EventType::Magnify:
    case EventType::Rotate: {
      View* hit = m_contentView ? m_contentView->hitTest(event.locationInWindow()) : nullptr;
      Ref<Responder> target(hit ? static_cast<Responder*>(hit) : this);
      DispatchScope scope(event, nullptr);
      target->dispatchEvent(event);
      break;
    }
    case EventType::KeyDown:
    case EventType::KeyUp:
    case EventType::FlagsChanged: {
      DispatchScope scope(event, nullptr);
      Ref<Responder>(firstResponder())->dispatchEvent(event);
      break;
    }
    default:
      break;
  }
  // Plain pointer movement posts no update, nor does a window that was closed by its own handler.
  if (event.type() != EventType::MouseMoved && !isClosed()) update();
}

void Window::keyDown(Event& event) {
  if (!performButtonKeyEquivalent(event)) Responder::keyDown(event);
}

Point Window::mouseLocationOutsideOfEventStream() const {
  if (!m_widget) return {};
  // Qt measures y down from the top edge: in a widget 400 high, a pointer at y 100 answers 300.
  const QPoint p = m_widget->mapFromGlobal(QCursor::pos());
  return makePoint(p.x(), m_widget->height() - p.y());
}

// ---- Cursor rects ------------------------------------------------------------------

void Window::invalidateCursorRectsForView(View*) { m_cursorRects->invalidate(); }
void Window::resetCursorRects() { m_cursorRects->rebuild(); }
void Window::discardCursorRects() { m_cursorRects->discardAll(); }

}  // namespace vg
