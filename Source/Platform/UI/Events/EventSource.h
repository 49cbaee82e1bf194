// The modal mouse loops: nextEvent(mask, timeout) answers the first queued event that
// matches the mask, else runs a fresh event loop until the application's event
// filter queues one or the time is up. While a loop session runs, the filter turns
// every window's input into events and swallows it; paint, timers and sockets run.
// Input the session did not take is reposted when it ends (moves and releases are
// dropped). One loop at a time; closing the window of the pressed view, or taking
// that view out of its window, ends the loop with a synthetic mouse-up. Periodic
// events (first after a delay, then every period, at most one pending) drive
// autoscroll. Headless tests feed the queue with enqueue().
#pragma once
#include <deque>
#include <limits>
#include <memory>

#include "Platform/UI/Events/Event.h"

class QEvent;
class QObject;

namespace vg {

class View;
class Window;

class EventSource {
 public:
  static EventSource& shared();
  static constexpr double DistantFuture = std::numeric_limits<double>::infinity();

  // The first queued event matching `mask`, waiting up to `timeout` seconds; none at
  // the timeout, or when another loop is running (refused and logged). With
  // `dequeue` false the event stays queued.
  Ref<Event> nextEvent(EventMask mask, double timeout = DistantFuture, bool dequeue = true);
  // Adds an event to the queue (tests, and events the program posts itself).
  void enqueue(Ref<Event> event);
  void postEvent(Ref<Event> event, bool atStart);
  void discardEvents(EventMask mask);
  size_t queuedCount() const { return m_queue.size(); }

  void startPeriodicEvents(double delay, double period);
  void stopPeriodicEvents();

  // Whether a loop session is running / a nextEvent call is waiting.
  bool isTracking() const { return m_sessionActive; }
  bool isWaiting() const { return m_waiting; }

  // The window's dispatch of an event: a session started inside ends with the
  // outermost dispatch. A mouse-down names the view it went to.
  void beginDispatch(Event& event, View* mouseDownView);
  void endDispatch();
  // Ends a running loop with a synthetic mouse-up when it concerns the window / view.
  void windowWillClose(Window* window);
  void viewWillLeaveWindow(View* view);
  // For the window widget: whether a release it receives was already taken by a loop.
  bool takeReleaseConsumedByLoop(unsigned long timestamp);

  // The event being handled (a loop's last event while one runs).
  Event* currentEvent() const { return m_currentEvent.get(); }
  void setCurrentEvent(Event* event) { m_currentEvent = Ref<Event>(event); }

  // Called by the application's event filter; answers whether the event was taken.
  bool filterInput(QObject* receiver, QEvent* event);
  void installFilter();

 private:
  EventSource();
  ~EventSource();
  struct Queued;
  void beginSession();
  void endSession();
  void wake();
  void endLoopWithMouseUp();
  void periodicFired();

  std::deque<std::unique_ptr<Queued>> m_queue;
  Ref<Event> m_currentEvent;
  bool m_sessionActive = false;
  bool m_waiting = false;
  int m_dispatchDepth = 0;
  WeakRef<View> m_mouseDownView;
  WeakRef<Window> m_mouseDownWindow;
  Point m_lastLocation;
  unsigned long m_consumedReleaseStamp = 0;
  bool m_hasConsumedRelease = false;
  struct Private;
  std::unique_ptr<Private> d;
};

}  // namespace vg
