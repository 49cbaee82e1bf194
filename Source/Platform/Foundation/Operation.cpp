/*
 * Keeps operations moving from idle to finished and wakes whoever depends on them or waits for
 * them. Changes of state and dependency edits happen under one mutex shared with the queues, so
 * readiness can be judged across operations in one step. Steps that may make work ready collect it
 * through scheduleLocked() under that lock and pass it to dispatch() after releasing it, because
 * running the work takes the same mutex.
 */
#include "Platform/Foundation/Operation.h"

#include "Platform/Foundation/OperationQueue.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UnifiedLog.h"

namespace vg {

VG_DEFINE_CLASS(Operation)
VG_DEFINE_CLASS(BlockOperation)

std::mutex& Operation::stateMutex() {
  // Left allocated for the life of the process, so threads still finishing work during exit never
  // meet a destroyed mutex.
  static auto* mutex = new std::mutex;
  return *mutex;
}

std::condition_variable& Operation::stateChanged() {
  static auto* condition = new std::condition_variable;
  return *condition;
}

bool Operation::isReadyLocked() const {
  // A cancelled operation counts as ready whatever its dependencies, so it can pass through its
  // queue and finish without waiting for them.
  if (isCancelled()) return true;
  for (const Ref<Operation>& d : m_dependencies)
    if (d->m_state != State::Finished) return false;
  return true;
}

bool Operation::isReady() const {
  std::lock_guard lock(stateMutex());
  return isReadyLocked();
}

bool Operation::isExecuting() const {
  std::lock_guard lock(stateMutex());
  return m_state == State::Executing;
}

bool Operation::isFinished() const {
  std::lock_guard lock(stateMutex());
  return m_state == State::Finished;
}

void Operation::start() {
  {
    std::lock_guard lock(stateMutex());
    if (m_state != State::Idle || !isReadyLocked()) {
      runtimeLog().write(LogType::Error, QStringLiteral("Operation::start: the operation is queued, ran already or is not ready"));
      return;
    }
    m_state = State::Executing;
  }
  if (!isCancelled()) main();
  OperationQueue::Dispatches work;
  {
    std::lock_guard lock(stateMutex());
    m_state = State::Finished;
    for (const WeakRef<Operation>& w : m_dependents)
      if (Ref<Operation> d = w.lock(); d && d->m_queue) d->m_queue->scheduleLocked(work);
  }
  stateChanged().notify_all();
  OperationQueue::dispatch(work);
}

void Operation::cancel() {
  // Set before the lock is taken, so that the scheduling below already sees the operation as
  // ready.
  m_cancelled.store(true, std::memory_order_release);
  OperationQueue::Dispatches work;
  {
    std::lock_guard lock(stateMutex());
    if (m_state == State::Queued && m_queue) m_queue->scheduleLocked(work);  // now ready
  }
  OperationQueue::dispatch(work);
}

void Operation::addDependency(Operation* operation) {
  if (!operation || operation == this) return;
  std::lock_guard lock(stateMutex());
  for (const Ref<Operation>& d : m_dependencies)
    if (d.get() == operation) return;
  m_dependencies.emplace_back(operation);
  operation->m_dependents.emplace_back(this);
}

void Operation::removeDependency(Operation* operation) {
  OperationQueue::Dispatches work;
  std::vector<Ref<Operation>> removed;  // released outside the lock
  {
    std::lock_guard lock(stateMutex());
    std::erase_if(m_dependencies, [&](Ref<Operation>& d) {
      if (d.get() != operation) return false;
      removed.push_back(std::move(d));
      return true;
    });
    if (!removed.empty()) {
      // The reference in removed keeps the operation alive here, even if the dependency list held
      // the last one.
      std::erase_if(operation->m_dependents, [this](const WeakRef<Operation>& w) { return w.identity() == this; });
      if (m_state == State::Queued && m_queue) m_queue->scheduleLocked(work);
    }
  }
  OperationQueue::dispatch(work);
}

std::vector<Ref<Operation>> Operation::dependencies() const {
  std::lock_guard lock(stateMutex());
  return m_dependencies;
}

void Operation::waitUntilFinished() {
  bool onMainQueue;
  {
    std::lock_guard lock(stateMutex());
    onMainQueue = m_queue.get() == &OperationQueue::mainQueue();
  }
  if (onMainQueue && RunLoop::isMainThread() && RunLoop::hasMainLoop()) {
    // The main loop is run in slices until the operation is finished; blocking here instead would
    // stop the very thread that has to execute it.
    while (!RunLoop::runUntil([this] { return isFinished(); }, 1000)) {}
    return;
  }
  std::unique_lock lock(stateMutex());
  stateChanged().wait(lock, [this] { return m_state == State::Finished; });
}

Ref<BlockOperation> BlockOperation::create(std::function<void()> block) {
  Ref<BlockOperation> op = make<BlockOperation>();
  op->m_block = std::move(block);
  return op;
}

void BlockOperation::main() {
  if (m_block) m_block();
}

}  // namespace vg
