// The undo manager: closures registered with a target, grouped (explicitly and one
// group per turn of the main run loop), undone and redone group by group. Main thread only.
#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "Platform/Foundation/Runtime.h"

namespace vg {

// Posted on the default notification centre with the undo manager as object.
extern const QString UndoManagerCheckpointNotification;
extern const QString UndoManagerWillUndoChangeNotification;
extern const QString UndoManagerDidUndoChangeNotification;
extern const QString UndoManagerWillRedoChangeNotification;
extern const QString UndoManagerDidRedoChangeNotification;
extern const QString UndoManagerDidOpenUndoGroupNotification;
extern const QString UndoManagerDidCloseUndoGroupNotification;

class UndoManager : public Object {
  VG_OBJECT(UndoManager, Object)
 public:
  using Handler = std::function<void(Object& target)>;

  UndoManager() = default;

  // Registers a step that calls `handler` with the target. The target is held weakly: a step
  // whose target has died is skipped. With no group open, grouping by event opens one that
  // closes at the end of the current turn of the run loop. Registrations made while undoing
  // go to the redo stack, those made while redoing to the undo stack.
  template <class T, class F>
  void registerUndoWithTarget(T* target, F handler) {
    registerUndoAction(target, Handler([h = std::move(handler)](Object& o) mutable { h(static_cast<T&>(o)); }));
  }
  void registerUndoAction(Object* target, Handler handler);

  // Groups; groups nest, a closed nested group becomes one step of its parent.
  virtual void beginUndoGrouping();
  // Closes the innermost open group; with none open it only logs.
  virtual void endUndoGrouping();
  size_t groupingLevel() const { return m_openGroups.size(); }
  bool groupsByEvent() const { return m_groupsByEvent; }
  // While the user tracks a control (from the press to the release), the event's group
  // stays open from one turn of the run loop to the next, so that the whole drag is one
  // event and one group, as in a modal tracking loop; calls nest.
  static void beginEventTracking();
  static void endEventTracking();
  static bool isTrackingEvent();
  void setGroupsByEvent(bool flag) { m_groupsByEvent = flag; }
  // How many groups each stack keeps (0: no limit); the oldest go first.
  size_t levelsOfUndo() const { return m_levelsOfUndo; }
  void setLevelsOfUndo(size_t levels);

  // Closes an open top-level group, then undoes the last group.
  void undo();
  void redo();
  // Undoes the last group on the undo stack; refused while a group is open.
  void undoNestedGroup();
  virtual bool canUndo();
  // Posts a checkpoint, as the platform does, before answering.
  virtual bool canRedo();
  bool isUndoing() const { return m_undoing; }
  bool isRedoing() const { return m_redoing; }

  // Names the open top-level group, or with none open the last group on the undo stack.
  void setActionName(const QString& name);
  QString undoActionName() const;
  QString redoActionName() const;
  // The Edit menu's titles: "Undo" or "Undo <action name>", and the same for Redo.
  QString undoMenuItemTitle() const;
  QString redoMenuItemTitle() const;

  void disableUndoRegistration() { ++m_disableCount; }
  void enableUndoRegistration();
  bool isUndoRegistrationEnabled() const { return m_disableCount == 0; }

  // Closes every open group and empties both stacks.
  void removeAllActions();
  // Removes every step whose target is `target` (by identity) from the stacks and open groups.
  void removeAllActionsWithTarget(Object* target);

  // Groups on each stack, for tests.
  size_t undoCount() const { return m_undoStack.size(); }
  // Top-level groups with steps that doing (not undoing or redoing) has put on the undo
  // stack so far: what a document counts as changes.
  uint64_t doneGroupCount() const { return m_doneGroups; }
  size_t redoCount() const { return m_redoStack.size(); }

 private:
  struct Group;
  struct Step {
    WeakRef<Object> target;
    Handler handler;
    std::shared_ptr<Group> nested;  // set for a closed nested group
  };
  struct Group {
    std::vector<Step> steps;
    QString actionName;
  };
  using Stack = std::deque<std::shared_ptr<Group>>;

  void post(const QString& name);
  void perform(const Group& group);
  void replay(Stack& from, bool undoing);
  void trim(Stack& stack, Stack& dropped) const;
  void scheduleEndOfTurn();
  void endOfTurn();
  static void removeSteps(Group& group, const void* target, std::vector<Step>& removed);

  Stack m_undoStack;
  Stack m_redoStack;
  std::vector<std::shared_ptr<Group>> m_openGroups;  // outermost first
  std::shared_ptr<Group> m_autoGroup;                // the group opened for this turn, while open
  bool m_groupsByEvent = true;
  bool m_endOfTurnPending = false;
  bool m_undoing = false;
  bool m_redoing = false;
  size_t m_levelsOfUndo = 0;
  int m_disableCount = 0;
  uint64_t m_doneGroups = 0;
  bool m_discarding = false;
};

}  // namespace vg
