// Per-object state made on first need: associations, dealloc callbacks and
// key-value observations. Internal to the runtime.
#pragma once
#include <QHash>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "Platform/Foundation/Value.h"

namespace vg {

// One registration of an observer for a key path of an object.
class Observation {
 public:
  WeakRef<Object> observer;
  const void* observerId = nullptr;
  QString keyPath;
  QString firstKey;
  unsigned options = 0;
  void* context = nullptr;
  int depth = 0;                       // nesting of internal relays, to stop dependency cycles
  std::vector<Value> pendingOld;       // one entry per open will-change
  Ref<Object> nestedRelay;             // observes the rest of the path on the child
  WeakRef<Object> nestedTarget;
  std::vector<std::pair<Ref<Object>, QString>> dependencyRelays;  // observe keys this key depends on

  void willFire(Object& owner, ChangeKind kind, const std::vector<size_t>* indexes);
  void didFire(Object& owner, ChangeKind kind, const std::vector<size_t>* indexes);
  // Stops the relay that watches the rest of a nested key path.
  void detachNested();
  void rewireNested(Object& owner);

 private:
  void deliver(Object& owner, const Change& change);
};

struct ObjectExtras {
  std::mutex mutex;  // guards associations and callbacks
  std::unordered_map<const void*, Ref<Object>> associations;
  std::vector<std::function<void(Object*)>> deallocCallbacks;
  // Observing runs on the main thread only.
  std::vector<std::shared_ptr<Observation>> observations;
  QHash<QString, int> observedKeys;
};

}  // namespace vg
