// Block observers that run on an operation queue.
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/OperationQueue.h"

namespace vg {

Ref<Object> NotificationCenter::addObserverForName(const QString& name, Object* sender, OperationQueue* queue,
                                                   NotificationHandler block) {
  if (!queue || !block) return addObserverForName(name, sender, std::move(block));
  Ref<OperationQueue> target(queue);
  auto shared = std::make_shared<NotificationHandler>(std::move(block));
  return addObserverForName(name, sender, [target, shared](const Notification& notification) {
    if (OperationQueue::currentQueue() == target.get()) {
      (*shared)(notification);
      return;
    }
    // Posting is synchronous: the notification outlives the wait.
    Ref<BlockOperation> op = BlockOperation::create([&] { (*shared)(notification); });
    target->addOperation(op.get());
    op->waitUntilFinished();
  });
}

}  // namespace vg
