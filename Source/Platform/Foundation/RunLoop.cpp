/*
 * Queues blocks onto the Qt event loop of the application object and runs that loop for bounded
 * waits. Delayed blocks wait in a mutex-guarded map under their tokens until a timer or a cancel
 * takes them out; end-of-turn blocks gather in a vector that one queued call empties. Without an
 * application object blocks run at once on the calling thread.
 */
#include "Platform/Foundation/RunLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <cmath>
#include <limits>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace vg {

namespace {

// Static initialisers run on the thread that loads the program.
const std::thread::id gLoadingThread = std::this_thread::get_id();

struct DelayedPerforms {
  std::mutex mutex;
  uint64_t lastToken = 0;
  std::unordered_map<uint64_t, RunLoop::Block> pending;
};

DelayedPerforms& delayedPerforms() {
  static auto* performs = new DelayedPerforms;  // outlives every timer
  return *performs;
}

// Whoever removes the entry owns the block, so a cancel and a timer cannot both have it. The block
// runs after the lock is released, since it may itself schedule or cancel performs and the mutex
// is not recursive.
void runDelayedPerform(uint64_t token) {
  RunLoop::Block block;
  {
    DelayedPerforms& d = delayedPerforms();
    std::lock_guard lock(d.mutex);
    auto it = d.pending.find(token);
    if (it == d.pending.end()) return;  // cancelled
    block = std::move(it->second);
    d.pending.erase(it);
  }
  block();
}

// End-of-turn blocks; touched on the main thread only.
std::vector<RunLoop::Block> gEndOfTurn;
bool gEndOfTurnPosted = false;

// The flag is reset and the vector swapped out before the blocks run: a block that calls
// performAtEndOfTurn then posts a further run instead of growing the vector being walked.
void runEndOfTurn() {
  gEndOfTurnPosted = false;
  std::vector<RunLoop::Block> blocks;
  blocks.swap(gEndOfTurn);
  for (RunLoop::Block& b : blocks) b();
}

// Rounds up so that a wait is not cut short: 0.0015 seconds become 2 ms. Delays too long for an
// int are held at its maximum.
int delayInMilliseconds(double seconds) {
  if (!(seconds > 0)) return 0;  // also NaN
  double ms = std::ceil(seconds * 1000.0);
  return ms >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(ms);
}

}  // namespace

bool RunLoop::isMainThread() {
  if (QCoreApplication* app = QCoreApplication::instance()) return QThread::currentThread() == app->thread();
  return std::this_thread::get_id() == gLoadingThread;
}

bool RunLoop::hasMainLoop() { return QCoreApplication::instance() != nullptr; }

void RunLoop::performOnMainThread(Block block, bool waitUntilDone) {
  if (!block) return;
  QCoreApplication* app = QCoreApplication::instance();
  bool onMain = isMainThread();
  // A blocking queued call from the main thread to itself would deadlock, so that case runs
  // directly.
  if (!app || (onMain && waitUntilDone)) {
    block();
    return;
  }
  QMetaObject::invokeMethod(app, std::move(block),
                            waitUntilDone ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}

uint64_t RunLoop::performAfterDelay(double seconds, Block block) {
  if (!block) return 0;
  if (!hasMainLoop()) {
    block();
    return 0;
  }
  DelayedPerforms& d = delayedPerforms();
  uint64_t token;
  {
    std::lock_guard lock(d.mutex);
    // Counting starts at 1, which leaves 0 free to mean that nothing is pending.
    token = ++d.lastToken;
    d.pending.emplace(token, std::move(block));
  }
  int ms = delayInMilliseconds(seconds);
  // The timer is made on the main thread, whose loop fires it, so the delay counts from when that
  // thread gets to this call. The block is already in the map, so it can be cancelled before the
  // timer exists.
  performOnMainThread(
      [token, ms] {
        QTimer::singleShot(ms, Qt::PreciseTimer, QCoreApplication::instance(), [token] { runDelayedPerform(token); });
      },
      false);
  return token;
}

bool RunLoop::cancelPerform(uint64_t token) {
  DelayedPerforms& d = delayedPerforms();
  // Declared before the lock and so destroyed after it: destroying what the block captured may run
  // code that calls back into these functions.
  RunLoop::Block removed;  // released outside the lock
  std::lock_guard lock(d.mutex);
  auto it = d.pending.find(token);
  if (it == d.pending.end()) return false;
  removed = std::move(it->second);
  d.pending.erase(it);
  return true;
}

size_t RunLoop::pendingDelayedPerformCount() {
  DelayedPerforms& d = delayedPerforms();
  std::lock_guard lock(d.mutex);
  return d.pending.size();
}

void RunLoop::performAtEndOfTurn(Block block) {
  if (!block) return;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || !isMainThread()) {
    block();
    return;
  }
  gEndOfTurn.push_back(std::move(block));
  if (gEndOfTurnPosted) return;
  gEndOfTurnPosted = true;
  QMetaObject::invokeMethod(app, [] { runEndOfTurn(); }, Qt::QueuedConnection);
}

bool RunLoop::runUntil(const std::function<bool()>& condition, int timeoutMs) {
  if (condition && condition()) return true;
  QElapsedTimer clock;
  clock.start();
  // Here no events are processed; the thread sleeps and polls, and another thread has to make the
  // condition true.
  if (!hasMainLoop() || !isMainThread()) {
    while (!(condition && condition()) && clock.elapsed() < timeoutMs) QThread::msleep(1);
    return condition && condition();
  }
  QEventLoop loop;
  // Ticking each millisecond, the timer wakes the loop to test the condition and the clock even
  // when no other event arrives.
  QTimer poll;
  poll.setInterval(1);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if ((condition && condition()) || clock.elapsed() >= timeoutMs) loop.quit();
  });
  // This pass happens even with a timeout of 0, where the loop below is not entered; runFor(0)
  // relies on it.
  QCoreApplication::processEvents();
  if (!(condition && condition()) && clock.elapsed() < timeoutMs) {
    poll.start();
    loop.exec();
  }
  return condition && condition();
}

void RunLoop::runFor(int ms) { runUntil(nullptr, ms); }

}  // namespace vg
