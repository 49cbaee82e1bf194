/*
 * Builds input events through factories, one for each family of event. Scroll, enter/exit and
 * gesture events start from mouseEvent and add their own fields; key and other events fill a fresh
 * object and leave the location at its default. Timestamps not supplied by the caller come from
 * one shared monotonic clock, so they can be compared with each other.
 */
#include "Platform/UI/Events/Event.h"

#include <QElapsedTimer>

#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(Event)

namespace {

// Any negative timestamp, such as the default -1, means now; 0 is kept as a real time.
double stamp(double timestamp) { return timestamp >= 0 ? timestamp : Event::currentTimestamp(); }

}  // namespace

// The timer starts on the first call and is shared by all later ones. 1,500,000,000 elapsed
// nanoseconds read as 1.5.
double Event::currentTimestamp() {
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return double(clock.nsecsElapsed()) * 1e-9;
}

// Plain moves and scrolling are not button events.
bool isMouseButtonEvent(EventType type) {
  switch (type) {
    case EventType::LeftMouseDown:
    case EventType::LeftMouseUp:
    case EventType::RightMouseDown:
    case EventType::RightMouseUp:
    case EventType::LeftMouseDragged:
    case EventType::RightMouseDragged:
    case EventType::OtherMouseDown:
    case EventType::OtherMouseUp:
    case EventType::OtherMouseDragged:
      return true;
    default:
      return false;
  }
}

void Event::setWindow(Window* window) { m_window = WeakRef<Window>(window); }

// The event does not keep its window alive: this is null once the window is gone, so callers must
// check it.
Window* Event::window() const { return m_window.lock().get(); }

Ref<Event> Event::mouseEvent(EventType type, Point locationInWindow, uint64_t modifierFlags, Window* window,
                             int clickCount, double timestamp) {
  auto event = make<Event>();
  event->m_type = type;
  event->m_location = locationInWindow;
  event->m_modifierFlags = modifierFlags;
  event->m_clickCount = clickCount;
  event->m_timestamp = stamp(timestamp);
  event->setWindow(window);
  // Left buttons and all other types keep button 0. Every further button starts as 2, which
  // setButtonNumber can replace with the real number.
  if (type == EventType::RightMouseDown || type == EventType::RightMouseUp || type == EventType::RightMouseDragged)
    event->m_buttonNumber = 1;
  if (type == EventType::OtherMouseDown || type == EventType::OtherMouseUp || type == EventType::OtherMouseDragged)
    event->m_buttonNumber = 2;
  return event;
}

Ref<Event> Event::keyEvent(EventType type, uint64_t modifierFlags, Window* window, const QString& characters,
                           const QString& charactersIgnoringModifiers, bool isARepeat, int keyCode, double timestamp) {
  auto event = make<Event>();
  event->m_type = type;
  event->m_modifierFlags = modifierFlags;
  event->m_characters = characters;
  event->m_charactersIgnoringModifiers = charactersIgnoringModifiers;
  event->m_isARepeat = isARepeat;
  event->m_keyCode = keyCode;
  event->m_timestamp = stamp(timestamp);
  event->setWindow(window);
  return event;
}

Ref<Event> Event::otherEvent(EventType type, Window* window, double timestamp) {
  auto event = make<Event>();
  event->m_type = type;
  event->m_timestamp = stamp(timestamp);
  event->setWindow(window);
  return event;
}

Ref<Event> Event::scrollEvent(Point locationInWindow, double deltaX, double deltaY, uint64_t modifierFlags,
                              Window* window, bool precise) {
  // The click count is passed as 0 because mouseEvent would default to 1; the timestamp is left to
  // default to now.
  auto event = mouseEvent(EventType::ScrollWheel, locationInWindow, modifierFlags, window, 0);
  event->m_deltaX = deltaX;
  event->m_deltaY = deltaY;
  event->m_precise = precise;
  return event;
}

Ref<Event> Event::enterExitEvent(EventType type, Point locationInWindow, Window* window, int64_t trackingNumber,
                                 void* userData) {
  auto event = mouseEvent(type, locationInWindow, 0, window, 0);
  event->m_trackingNumber = trackingNumber;
  // Kept as a bare pointer, so whoever supplied it must keep it valid while the event is in use.
  event->m_userData = userData;
  return event;
}

Ref<Event> Event::gestureEvent(EventType type, Point locationInWindow, double amount, uint64_t modifierFlags,
                               Window* window, EventPhase phase) {
  auto event = mouseEvent(type, locationInWindow, modifierFlags, window, 0);
  event->m_phase = phase;
  // Only Magnify uses the magnification; any other type passed here puts its amount into the
  // rotation.
  if (type == EventType::Magnify) event->m_magnification = amount;
  else event->m_rotation = amount;
  return event;
}

// The flags are printed in hex, so Command alone reads 100000. The characters are filled in last,
// because a typed "%1" inserted earlier would be taken for a place marker by the next arg call.
QString Event::description() const {
  return QStringLiteral("Event type=%1 loc=(%2, %3) flags=%4 clicks=%5 chars=\"%6\"")
      .arg(int(m_type))
      .arg(m_location.x)
      .arg(m_location.y)
      .arg(QString::number(m_modifierFlags, 16))
      .arg(m_clickCount)
      .arg(m_characters);
}

}  // namespace vg
