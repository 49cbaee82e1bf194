// Units of work for operation queues: dependencies, cancellation and completion.
#pragma once
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <functional>
#include <vector>

#include "Platform/Foundation/Runtime.h"

namespace vg {

class OperationQueue;

class Operation : public Object {
  VG_OBJECT(Operation, Object)
 public:
  Operation() = default;

  // The work; the base does nothing. Long work may poll isCancelled().
  virtual void main() {}
  // Runs main() on the calling thread unless cancelled, then marks the operation finished.
  // Refused (logged) when it is queued, already ran, or waits for a dependency.
  void start();
  // Marks the operation cancelled: it finishes without running when it has not started.
  void cancel();

  bool isCancelled() const { return m_cancelled.load(std::memory_order_acquire); }
  bool isExecuting() const;
  bool isFinished() const;
  // Cancelled, or every dependency finished.
  bool isReady() const;

  // The operation does not start before `operation` has finished (it may be on any queue).
  void addDependency(Operation* operation);
  void removeDependency(Operation* operation);
  std::vector<Ref<Operation>> dependencies() const;

  // Blocks until the operation has finished (on the main thread for a main-queue operation,
  // the main loop runs meanwhile).
  void waitUntilFinished();

 private:
  friend class OperationQueue;
  enum class State { Idle, Queued, Executing, Finished };
  bool isReadyLocked() const;
  // One lock and one condition for the state of every operation and queue.
  static std::mutex& stateMutex();
  static std::condition_variable& stateChanged();

  std::atomic<bool> m_cancelled{false};
  State m_state = State::Idle;
  std::vector<Ref<Operation>> m_dependencies;
  std::vector<WeakRef<Operation>> m_dependents;
  Ref<OperationQueue> m_queue;  // while queued or executing
};

// An operation that runs a block.
class BlockOperation : public Operation {
  VG_OBJECT(BlockOperation, Operation)
 public:
  BlockOperation() = default;
  static Ref<BlockOperation> create(std::function<void()> block);
  void main() override;

 private:
  std::function<void()> m_block;
};

}  // namespace vg
