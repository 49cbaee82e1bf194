/*
 * Moves operations from a queue's pending list to a thread: addOperation() stores them,
 * scheduleLocked() picks ready ones while the limit allows, dispatch() posts them to the main loop
 * or the shared pool, and execute() runs them. When an operation ends, execute() frees its slot
 * and schedules again, for its own queue and for queues holding dependents, which keeps the chain
 * going. Picking needs the state mutex held; dispatching and running need it released.
 */
#include "Platform/Foundation/OperationQueue.h"

#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <exception>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UnifiedLog.h"

namespace vg {

VG_DEFINE_CLASS(OperationQueue)

namespace {

// One pool for every queue; each queue keeps its own limit. Roomy, so that operations
// waiting for other queues cannot starve it.
QThreadPool& sharedPool() {
  static QThreadPool* pool = [] {
    auto* p = new QThreadPool;  // lives for the process
    // An ideal count of 8 gives 64 threads, one of 24 gives 96.
    p->setMaxThreadCount(std::max(64, QThread::idealThreadCount() * 4));
    return p;
  }();
  return *pool;
}

thread_local OperationQueue* tCurrentQueue = nullptr;

// Set once the process ends: background queues keep what is pending.
std::atomic<bool> gExiting{false};
// Background operations handed to the pool and not yet done.
std::atomic<int> gBackgroundRunning{0};

}  // namespace

OperationQueue& OperationQueue::mainQueue() {
  static OperationQueue* queue = [] {
    auto* q = new OperationQueue;
    q->retain();  // lives for the process
    q->m_isMain = true;
    q->m_maxConcurrent = 1;
    return q;
  }();
  return *queue;
}

OperationQueue* OperationQueue::currentQueue() {
  if (tCurrentQueue) return tCurrentQueue;
  return RunLoop::isMainThread() ? &mainQueue() : nullptr;
}

void OperationQueue::addOperation(Operation* operation) {
  if (!operation) return;
  Dispatches work;
  {
    std::lock_guard lock(Operation::stateMutex());
    if (operation->m_state != Operation::State::Idle) {
      runtimeLog().write(LogType::Error,
                         QStringLiteral("OperationQueue::addOperation: the operation is queued, running or finished"));
      return;
    }
    operation->m_state = Operation::State::Queued;
    // Queue and operation now hold each other, so the queue stays alive without outside references
    // until execute() breaks the cycle.
    operation->m_queue = this;
    m_pending.emplace_back(operation);
    scheduleLocked(work);
  }
  dispatch(work);
}

Ref<BlockOperation> OperationQueue::addOperationWithBlock(std::function<void()> block) {
  Ref<BlockOperation> op = BlockOperation::create(std::move(block));
  addOperation(op.get());
  return op;
}

int OperationQueue::maxConcurrentOperationCount() const {
  std::lock_guard lock(Operation::stateMutex());
  return m_maxConcurrent;
}

void OperationQueue::setMaxConcurrentOperationCount(int count) {
  if (m_isMain) return;
  Dispatches work;
  {
    std::lock_guard lock(Operation::stateMutex());
    // Zero pauses the queue: nothing more starts until the limit is raised. Lowering the limit
    // leaves running operations alone.
    m_maxConcurrent = count < 0 ? DefaultMaxConcurrentOperationCount : count;
    scheduleLocked(work);
  }
  dispatch(work);
}

size_t OperationQueue::operationCount() const {
  std::lock_guard lock(Operation::stateMutex());
  return m_pending.size() + m_running;
}

void OperationQueue::cancelAllOperations() {
  // Copied under the lock, because cancel() takes the same mutex and may remove entries from
  // m_pending while the loop below runs.
  std::vector<Ref<Operation>> all;
  {
    std::lock_guard lock(Operation::stateMutex());
    all.assign(m_pending.begin(), m_pending.end());
  }
  for (const Ref<Operation>& op : all) op->cancel();
}

void OperationQueue::waitUntilAllOperationsAreFinished() {
  auto idle = [this] { return m_pending.empty() && m_running == 0; };
  if (m_isMain && RunLoop::isMainThread() && RunLoop::hasMainLoop()) {
    auto idleLocked = [&] {
      std::lock_guard lock(Operation::stateMutex());
      return idle();
    };
    while (!RunLoop::runUntil(idleLocked, 1000)) {}
    return;
  }
  std::unique_lock lock(Operation::stateMutex());
  Operation::stateChanged().wait(lock, idle);
}

bool OperationQueue::finishBackgroundOperationsForExit(int timeoutMs) {
  // From here scheduleLocked() hands out nothing for background queues, while what the pool
  // already holds still runs and is counted.
  gExiting = true;
  auto done = [] { return gBackgroundRunning.load() == 0; };
  if (RunLoop::isMainThread() && RunLoop::hasMainLoop()) return RunLoop::runUntil(done, timeoutMs);
  return sharedPool().waitForDone(timeoutMs) && done();
}

void OperationQueue::scheduleLocked(Dispatches& out) {
  if (!m_isMain && gExiting) return;
  size_t limit = m_maxConcurrent == DefaultMaxConcurrentOperationCount ? size_t(std::max(1, QThread::idealThreadCount()))
                                                                       : size_t(m_maxConcurrent);
  // Operations that are not ready are passed over, not waited for. With limit 2, one running and
  // A, B, C pending where A is blocked, B takes the last slot and C stays behind A.
  for (auto it = m_pending.begin(); it != m_pending.end() && m_running < limit;) {
    Operation* op = it->get();
    if (!op->isReadyLocked()) {
      ++it;
      continue;
    }
    op->m_state = Operation::State::Executing;
    ++m_running;
    out.emplace_back(Ref<OperationQueue>(this), std::move(*it));
    it = m_pending.erase(it);
  }
}

void OperationQueue::dispatch(Dispatches& work) {
  for (auto& entry : work) {
    // Copied out of the pair: clang 14 cannot capture structured bindings.
    Ref<OperationQueue> queue = entry.first;
    Ref<Operation> op = entry.second;
    if (queue->m_isMain) {
      RunLoop::performOnMainThread([queue, op] { queue->execute(op); }, false);
    } else {
      // Counted before the hand-over, so the count cannot touch zero while the operation is on its
      // way to a thread.
      ++gBackgroundRunning;
      sharedPool().start([queue, op] {
        queue->execute(op);
        --gBackgroundRunning;
      });
    }
  }
  work.clear();
}

void OperationQueue::execute(const Ref<Operation>& operation) {
  // Kept and restored because an operation on the main thread may run the main loop while it
  // waits, and so execute another operation inside this call.
  OperationQueue* outer = tCurrentQueue;
  tCurrentQueue = this;
  if (!operation->isCancelled()) {
    // An exception must not leave this call, or the slot would stay taken and waiting callers
    // would not wake; the operation counts as finished either way.
    try {
      operation->main();
    } catch (const std::exception& e) {
      runtimeLog().write(LogType::Error, QStringLiteral("Operation ended by an exception: %1").arg(QString::fromUtf8(e.what())));
    } catch (...) {
      runtimeLog().write(LogType::Error, QStringLiteral("Operation ended by an exception"));
    }
  }
  tCurrentQueue = outer;
  Dispatches work;
  Ref<OperationQueue> released;  // dropped outside the lock
  {
    std::lock_guard lock(Operation::stateMutex());
    // State and count change before scheduling, so dependents see this operation as finished and
    // its slot as free.
    operation->m_state = Operation::State::Finished;
    released = std::move(operation->m_queue);
    --m_running;
    scheduleLocked(work);
    for (const WeakRef<Operation>& w : operation->m_dependents)
      if (Ref<Operation> d = w.lock(); d && d->m_queue && d->m_queue != this) d->m_queue->scheduleLocked(work);
  }
  Operation::stateChanged().notify_all();
  dispatch(work);
}

}  // namespace vg
