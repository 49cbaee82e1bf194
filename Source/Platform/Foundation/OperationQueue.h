// Operation queues over a thread pool: a limit on concurrent operations, dependencies,
// cancellation, waiting; the main queue runs its operations on the main thread one by one.
#pragma once
#include <deque>
#include <functional>

#include "Platform/Foundation/Operation.h"

namespace vg {

class OperationQueue : public Object {
  VG_OBJECT(OperationQueue, Object)
 public:
  // The limit that lets the queue run as many operations as there are cores.
  static constexpr int DefaultMaxConcurrentOperationCount = -1;

  OperationQueue() = default;
  // The queue of the main thread (limit 1, not changeable).
  static OperationQueue& mainQueue();
  // The queue running the caller's operation; the main queue on the main thread otherwise;
  // none on other threads.
  static OperationQueue* currentQueue();

  // Queues an operation; refused (logged) when it is queued elsewhere, running or finished.
  void addOperation(Operation* operation);
  Ref<BlockOperation> addOperationWithBlock(std::function<void()> block);

  int maxConcurrentOperationCount() const;
  void setMaxConcurrentOperationCount(int count);
  // Operations queued or running.
  size_t operationCount() const;
  void cancelAllOperations();
  // Blocks until every queued operation has finished (the main queue, waited for on the main
  // thread, runs the main loop meanwhile).
  void waitUntilAllOperationsAreFinished();

  // For the end of the process: queues other than the main one start nothing more, and the
  // operations already running are waited for (the main loop runs meanwhile, up to
  // `timeoutMs`), so that none outlives the libraries it uses. Answers whether all ended.
  static bool finishBackgroundOperationsForExit(int timeoutMs);

 private:
  friend class Operation;
  using Dispatches = std::vector<std::pair<Ref<OperationQueue>, Ref<Operation>>>;
  void scheduleLocked(Dispatches& out);
  static void dispatch(Dispatches& work);
  void execute(const Ref<Operation>& operation);

  bool m_isMain = false;
  int m_maxConcurrent = DefaultMaxConcurrentOperationCount;
  std::deque<Ref<Operation>> m_pending;
  size_t m_running = 0;
};

}  // namespace vg
