/*
 * Registers undo steps so that repeated changes of one key path within a group leave only the
 * first, which holds the oldest value. A stack of records runs parallel to the open groups:
 * beginning a group pushes an empty record, ending one pops it, and registration consults only the
 * innermost. Going 1, 2, 3 in one group thus leaves a single step restoring 1.
 */
#include "Dozoruzidov/ZVFoundation/ZVCoalescingUndoManager.h"

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"

namespace vg {

VG_DEFINE_CLASS(ZVCoalescingUndoManager)

void ZVCoalescingUndoManager::registerUndoerForObjectWithValueForKeyPath(ZVUndoer* undoer, Object* object,
                                                                         const Value& value, const QString& keyPath) {
  auto* target = dynamic_cast<Object*>(undoer);
  if (!target || !object) {
    ZVLogError("an undoer that is an object and an object are required (key path \"%@\")", keyPath);
    return;
  }
  if (!isUndoRegistrationEnabled()) return;  // nothing registered, so nothing to coalesce with
  if (groupingLevel() == 0) registerUndoWithTarget(this, [](ZVCoalescingUndoManager& m) { m.donothing(); });

  ObjectChanges* changes = nullptr;
  if (!m_currentChangesStack.empty()) {
    auto [it, inserted] = m_currentChangesStack.back().try_emplace(object);
    changes = &it->second;
    // A record left by an object that died in this group must not swallow a new object's step.
    if (inserted || !changes->object.lock()) *changes = ObjectChanges{WeakRef<Object>(object), {}};
    if (changes->keyPaths.contains(keyPath)) return;
  }
  // The step holds this strong reference, so the object outlives its record, which is weak.
  Ref<Object> changed(object);
  registerUndoWithTarget(target, [changed, value, keyPath](Object& t) {
    if (auto* u = dynamic_cast<ZVUndoer*>(&t)) u->undoKeyPathOfObjectToValue(keyPath, changed.get(), value);
  });
  auto* coalescing = dynamic_cast<ZVUndoCoalescing*>(object);
  // A key path the object refuses to coalesce is never recorded, so its next change registers
  // another step.
  if (changes && (!coalescing || coalescing->canCoalesceChangesForKeyPath(keyPath))) changes->keyPaths.append(keyPath);
}

void ZVCoalescingUndoManager::beginUndoGrouping() {
  m_currentChangesStack.emplace_back();
  UndoManager::beginUndoGrouping();
}

void ZVCoalescingUndoManager::endUndoGrouping() {
  if (!m_currentChangesStack.empty()) m_currentChangesStack.pop_back();
  // An unmatched call leaves the base manager untouched.
  if (groupingLevel() > 0) UndoManager::endUndoGrouping();
}

bool ZVCoalescingUndoManager::canUndo() { return groupingLevel() == 0 && UndoManager::canUndo(); }

bool ZVCoalescingUndoManager::canRedo() { return groupingLevel() == 0 && UndoManager::canRedo(); }

}  // namespace vg
