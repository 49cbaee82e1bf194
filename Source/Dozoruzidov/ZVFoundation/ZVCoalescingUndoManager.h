// The document's undo manager: within one undo group, each property (key path) of one
// object gets at most one undo step, the one restoring its value from before the group.
#pragma once
#include <unordered_map>
#include <vector>

#include "Platform/Foundation/UndoManager.h"

namespace vg {

// Receives the coalesced undo steps; the comic and the stylesheet answer it by setting the
// object's value for the key path, so that the redo step registers itself the same way.
class ZVUndoer {
 public:
  virtual ~ZVUndoer() = default;
  virtual void undoKeyPathOfObjectToValue(const QString& keyPath, Object* object, const Value& value) = 0;
};

// Implemented by objects that want some key paths never coalesced: answering false for a key
// path registers every change of it. Objects without it coalesce every key path.
class ZVUndoCoalescing {
 public:
  virtual ~ZVUndoCoalescing() = default;
  virtual bool canCoalesceChangesForKeyPath(const QString& keyPath) const = 0;
};

class ZVCoalescingUndoManager : public UndoManager {
  VG_OBJECT(ZVCoalescingUndoManager, UndoManager)
 public:
  ZVCoalescingUndoManager() = default;

  // Registers, unless coalesced, a step that calls undoKeyPathOfObjectToValue(keyPath, object,
  // value) on the undoer. The undoer must be an object (it is the step's target, held weakly);
  // the step keeps the object and the value.
  void registerUndoerForObjectWithValueForKeyPath(ZVUndoer* undoer, Object* object, const Value& value,
                                                  const QString& keyPath);

  void beginUndoGrouping() override;
  // Drops the innermost group's records; closes the group only when one is open.
  void endUndoGrouping() override;
  // NO while any group is open.
  bool canUndo() override;
  bool canRedo() override;

  // The step that opens the turn's group when none is open; it undoes nothing.
  void donothing() {}

  // Records kept, one entry per open group (for tests).
  size_t changesDepth() const { return m_currentChangesStack.size(); }

 private:
  struct ObjectChanges {
    WeakRef<Object> object;  // identity and liveness; not retained
    QStringList keyPaths;
  };
  using Changes = std::unordered_map<const void*, ObjectChanges>;
  std::vector<Changes> m_currentChangesStack;  // innermost group last
};

}  // namespace vg
