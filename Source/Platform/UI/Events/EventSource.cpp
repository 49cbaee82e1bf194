/*
 * Lets a mouse handler run its own loop, pulling events with nextEvent instead of waiting for
 * callbacks. The first such call opens a session, during which an application-wide filter diverts
 * input for our windows into a queue. nextEvent searches that queue by mask and spins a nested Qt
 * loop while nothing matches. The session ends with the outermost dispatch, or with the call
 * itself when no dispatch is running, and unused input is then dropped or posted back to Qt.
 * Closing the pressed window or removing the pressed view queues a made-up mouse-up, so that a
 * loop waiting for one can finish.
 */
#include "Platform/UI/Events/EventSource.h"

#include <QApplication>
#include <QEventLoop>
#include <QInputEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cmath>

#include "Platform/Foundation/UndoManager.h"
#include "Platform/UI/Events/QtEventTranslation.h"
#include "Platform/UI/UILog.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Window.h"
#include "Platform/UI/Windows/WindowWidget.h"

namespace vg {

struct EventSource::Queued {
  Ref<Event> event;
  std::unique_ptr<QEvent> original;  // input set aside, reposted when the session ends
  // Becomes null if the receiver is destroyed meanwhile; the event is then dropped instead of
  // reposted.
  QPointer<QObject> receiver;
  bool fromInput = false;  // made by the filter from the window system's input
};

namespace {

class InputFilter : public QObject {
 public:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    return EventSource::shared().filterInput(receiver, event);
  }
};

// These types make no sense without the loop that was following them, so they are neither cloned
// for reposting nor kept after a session.
bool isMoveOrRelease(EventType type) {
  switch (type) {
    case EventType::MouseMoved:
    case EventType::LeftMouseDragged:
    case EventType::RightMouseDragged:
    case EventType::OtherMouseDragged:
    case EventType::LeftMouseUp:
    case EventType::RightMouseUp:
    case EventType::OtherMouseUp:
      return true;
    default:
      return false;
  }
}

Window* windowForQWindow(QObject* receiver) {
  if (!receiver->isWindowType()) return nullptr;
  // The widget of a window with a native id is found at once; the others by a walk.
  auto* handle = static_cast<QWindow*>(receiver);
  // handle() is checked first because winId() would create the native window if there was none
  // yet.
  if (QWidget* found = handle->handle() ? QWidget::find(handle->winId()) : nullptr;
      found && found->windowHandle() == handle) {
    auto* widget = dynamic_cast<WindowWidget*>(found);
    return widget ? widget->ownerWindow() : nullptr;
  }
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->windowHandle() == receiver) {
      if (auto* widget = dynamic_cast<WindowWidget*>(top)) return widget->ownerWindow();
      return nullptr;
    }
  }
  return nullptr;
}

}  // namespace

struct EventSource::Private {
  InputFilter filter;
  QEventLoop* loop = nullptr;
  QTimer deadline;
  QTimer periodic;
  double period = 0;
  bool filterInstalled = false;
};

EventSource& EventSource::shared() {
  static EventSource* source = new EventSource();  // lives as long as the program
  return *source;
}

EventSource::EventSource() : d(std::make_unique<Private>()) {
  d->deadline.setSingleShot(true);
  d->periodic.setTimerType(Qt::PreciseTimer);
  QObject::connect(&d->deadline, &QTimer::timeout, [this] { wake(); });
  QObject::connect(&d->periodic, &QTimer::timeout, [this] { periodicFired(); });
}

EventSource::~EventSource() = default;

// Does nothing before the application object exists. The flag stays unset then, so a later session
// tries again.
void EventSource::installFilter() {
  if (d->filterInstalled || !QCoreApplication::instance()) return;
  QCoreApplication::instance()->installEventFilter(&d->filter);
  d->filterInstalled = true;
}

void EventSource::enqueue(Ref<Event> event) { postEvent(std::move(event), false); }

void EventSource::postEvent(Ref<Event> event, bool atStart) {
  if (!event) return;
  auto queued = std::make_unique<Queued>();
  queued->event = std::move(event);
  if (atStart) m_queue.push_front(std::move(queued));
  else m_queue.push_back(std::move(queued));
  // A waiting nextEvent leaves its nested loop and searches the queue again.
  wake();
}

void EventSource::discardEvents(EventMask mask) {
  std::erase_if(m_queue, [&](const std::unique_ptr<Queued>& q) { return q->event->mask() & mask; });
}

// Only quits the nested loop; nextEvent itself decides whether to return or go on waiting.
void EventSource::wake() {
  if (d->loop) d->loop->quit();
}

Ref<Event> EventSource::nextEvent(EventMask mask, double timeout, bool dequeue) {
  // There is one d->loop pointer for the whole source, so a nested wait would overwrite that of
  // the outer one.
  if (m_waiting) {
    interfaceLog().write(LogType::Error,
                         QStringLiteral("A mouse loop asked for events while another one runs; the second loop is refused"));
    return nullptr;
  }
  if (!m_sessionActive) beginSession();
  m_waiting = true;
  const double start = Event::currentTimestamp();
  Ref<Event> found;
  // Events outside the mask stay queued in order, and the wait goes on with the time left. A
  // timeout of 0 only looks at what is already queued, since the loop breaks before any Qt events
  // are processed.
  for (;;) {
    auto it = std::find_if(m_queue.begin(), m_queue.end(),
                           [&](const std::unique_ptr<Queued>& q) { return q->event->mask() & mask; });
    if (it != m_queue.end()) {
      found = (*it)->event;
      if (dequeue) m_queue.erase(it);
      break;
    }
    const double remaining = timeout - (Event::currentTimestamp() - start);
    if (!QCoreApplication::instance() || remaining <= 0) break;
    QEventLoop loop;
    d->loop = &loop;
    // Rounded up so the timer does not fire early: 10.5 ms left becomes 11. An infinite timeout
    // starts no timer and waits for an event alone.
    if (std::isfinite(remaining)) d->deadline.start(std::max(0, int(std::ceil(remaining * 1000))));
    loop.exec();
    d->deadline.stop();
    // The loop object is about to go out of scope, and wake must not reach it through a stale
    // pointer.
    d->loop = nullptr;
  }
  m_waiting = false;
  if (found) {
    // Remembered as the place for a mouse-up made by endLoopWithMouseUp.
    if (isMouseButtonEvent(found->type()) || found->type() == EventType::MouseMoved)
      m_lastLocation = found->locationInWindow();
    setCurrentEvent(found.get());
  }
  // Inside a dispatch the session stays open between calls, so input arriving while the handler
  // works is still queued for its next call.
  if (m_dispatchDepth == 0) endSession();
  return found;
}

void EventSource::beginSession() {
  if (!m_sessionActive) UndoManager::beginEventTracking();
  m_sessionActive = true;
  installFilter();
}

void EventSource::endSession() {
  if (!m_sessionActive) return;
  // Cleared first, so the filter no longer captures input, including the events posted back below.
  m_sessionActive = false;
  UndoManager::endEventTracking();
  stopPeriodicEvents();
  m_hasConsumedRelease = false;
  std::deque<std::unique_ptr<Queued>> leftovers;
  // The queue is emptied by the swap, so events put back into it are not visited again.
  leftovers.swap(m_queue);
  for (auto& q : leftovers) {
    if (q->event->type() == EventType::Periodic || (q->fromInput && isMoveOrRelease(q->event->type()))) continue;
    if (q->original) {
      // postEvent takes ownership, hence the release(). Qt delivers the clone later, in the order
      // it was queued.
      if (q->receiver) QCoreApplication::postEvent(q->receiver, q->original.release());
    } else {
      m_queue.push_back(std::move(q));  // events the program queued itself stay
    }
  }
}

void EventSource::beginDispatch(Event& event, View* mouseDownView) {
  // Only the outermost left press is recorded; nested dispatches just raise the depth. Each call
  // needs a matching endDispatch, or the session would never close.
  if (m_dispatchDepth++ == 0 && event.type() == EventType::LeftMouseDown) {
    m_mouseDownView = WeakRef<View>(mouseDownView);
    m_mouseDownWindow = WeakRef<Window>(event.window());
    m_lastLocation = event.locationInWindow();
  }
}

void EventSource::endDispatch() {
  if (m_dispatchDepth > 0 && --m_dispatchDepth == 0) {
    endSession();
    m_mouseDownView = nullptr;
    m_mouseDownWindow = nullptr;
  }
}

void EventSource::endLoopWithMouseUp() {
  // The window is read before it is cleared below. Clearing the pressed view and window keeps a
  // second mouse-up from being queued when both go away together.
  Ref<Event> up = Event::mouseEvent(EventType::LeftMouseUp, m_lastLocation, 0, m_mouseDownWindow.lock().get(), 1);
  up->setSynthetic(true);
  m_mouseDownView = nullptr;
  m_mouseDownWindow = nullptr;
  enqueue(up);
}

void EventSource::windowWillClose(Window* window) {
  if (m_sessionActive && window && m_mouseDownWindow.identity() == window) endLoopWithMouseUp();
}

void EventSource::viewWillLeaveWindow(View* view) {
  if (!m_sessionActive || !view) return;
  Ref<View> pressed = m_mouseDownView.lock();
  // Removing any ancestor takes the pressed view along, so that counts as well.
  if (pressed && (pressed.get() == view || pressed->isDescendantOf(view))) endLoopWithMouseUp();
}

// Answers true once for the release with the recorded timestamp. That release was both queued for
// the loop and passed on to Qt, and would otherwise be handled twice.
bool EventSource::takeReleaseConsumedByLoop(unsigned long timestamp) {
  if (!m_hasConsumedRelease || timestamp != m_consumedReleaseStamp) return false;
  m_hasConsumedRelease = false;
  return true;
}

void EventSource::startPeriodicEvents(double delay, double period) {
  d->period = period;
  // Single-shot covers the initial delay and also tells periodicFired that this is the first tick.
  // A delay of 0.4 and a period of 0.05 give 400 ms, then a tick every 50 ms.
  d->periodic.setSingleShot(true);
  d->periodic.start(std::max(0, int(std::lround(delay * 1000))));
}

void EventSource::stopPeriodicEvents() {
  d->periodic.stop();
  // A tick already queued must not reach the loop after the stop.
  std::erase_if(m_queue, [](const std::unique_ptr<Queued>& q) { return q->event->type() == EventType::Periodic; });
}

void EventSource::periodicFired() {
  if (d->periodic.isSingleShot()) {
    d->periodic.setSingleShot(false);
    // At least 1 ms, because a zero interval would fire on every pass of the Qt loop.
    d->periodic.start(std::max(1, int(std::lround(d->period * 1000))));
  }
  // At most one tick waits at a time, so a slow loop does not face a backlog.
  bool pending = std::any_of(m_queue.begin(), m_queue.end(), [](const std::unique_ptr<Queued>& q) {
    return q->event->type() == EventType::Periodic;
  });
  if (!pending) enqueue(Event::otherEvent(EventType::Periodic, m_mouseDownWindow.lock().get()));
}

// Returning true hides the event from Qt. Only delivery to the native window counts, since Qt
// hands the same input on to widgets afterwards and it would be queued twice.
bool EventSource::filterInput(QObject* receiver, QEvent* event) {
  if (!m_sessionActive || !isQtInputEvent(event) || !receiver->isWindowType()) return false;
  if (event->type() == QEvent::MouseButtonDblClick) return true;  // the press already counted
  Window* window = windowForQWindow(receiver);
  if (!window) return false;  // a window that is not ours (a dialog of Qt's) keeps its input
  Ref<Event> translated = eventFromQt(event, window, static_cast<QWindow*>(receiver)->height());
  if (!translated) return true;
  auto queued = std::make_unique<Queued>();
  queued->event = translated;
  queued->fromInput = true;
  const bool release = event->type() == QEvent::MouseButtonRelease;
  if (!isMoveOrRelease(translated->type())) {
    // Presses, keys and scrolling are cloned, because Qt owns the event only for this call and
    // they may have to be posted back later.
    queued->original.reset(event->clone());
    queued->receiver = receiver;
  }
  m_queue.push_back(std::move(queued));
  wake();
  if (release) {
    // Qt still sees the release, so its own pressed-button state ends; the window's
    // widget ignores it.
    m_consumedReleaseStamp = static_cast<QInputEvent*>(event)->timestamp();
    m_hasConsumedRelease = true;
    return false;
  }
  return true;
}

}  // namespace vg
