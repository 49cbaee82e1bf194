/*
 * Records undo steps in nested groups and replays them backwards. A registered step joins the
 * innermost open group; a closing group becomes a step of its parent or, if outermost, goes on a
 * stack. Replay runs a group's handlers inside a new group, so what they register becomes the
 * inverse and lands on the opposite stack. With grouping by event, a first registration opens a
 * group that closes at the end of the run loop's turn, or later if an event is being tracked.
 */
#include "Platform/Foundation/UndoManager.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UnifiedLog.h"

namespace vg {

VG_DEFINE_CLASS(UndoManager)

const QString UndoManagerCheckpointNotification = QStringLiteral("NSUndoManagerCheckpointNotification");
const QString UndoManagerWillUndoChangeNotification = QStringLiteral("NSUndoManagerWillUndoChangeNotification");
const QString UndoManagerDidUndoChangeNotification = QStringLiteral("NSUndoManagerDidUndoChangeNotification");
const QString UndoManagerWillRedoChangeNotification = QStringLiteral("NSUndoManagerWillRedoChangeNotification");
const QString UndoManagerDidRedoChangeNotification = QStringLiteral("NSUndoManagerDidRedoChangeNotification");
const QString UndoManagerDidOpenUndoGroupNotification = QStringLiteral("NSUndoManagerDidOpenUndoGroupNotification");
const QString UndoManagerDidCloseUndoGroupNotification = QStringLiteral("NSUndoManagerDidCloseUndoGroupNotification");

namespace {
void misuse(const char* what) { runtimeLog().write(LogType::Error, QStringLiteral("UndoManager: %1").arg(QLatin1String(what))); }

// Event tracking (main thread): its depth and the managers whose event group waits for its end.
int gTrackingDepth = 0;
std::vector<WeakRef<UndoManager>>& heldEventGroups() {
  static std::vector<WeakRef<UndoManager>> held;
  return held;
}
}  // namespace

void UndoManager::beginEventTracking() { ++gTrackingDepth; }

void UndoManager::endEventTracking() {
  // Only the outermost end goes on, and an end without a beginning is ignored.
  if (gTrackingDepth == 0 || --gTrackingDepth > 0) return;
  std::vector<WeakRef<UndoManager>> held;
  // The list is emptied before the managers are scheduled, so one that is held again later goes
  // into a fresh list.
  held.swap(heldEventGroups());
  for (const WeakRef<UndoManager>& weak : held)
    if (Ref<UndoManager> manager = weak.lock()) manager->scheduleEndOfTurn();
}

bool UndoManager::isTrackingEvent() { return gTrackingDepth > 0; }

void UndoManager::post(const QString& name) {
  // A manager being destroyed (or not owned by a reference) must not be retained by a notification.
  if (retainCount() == 0) return;
  NotificationCenter::defaultCenter().postNotificationName(name, this);
}

void UndoManager::registerUndoAction(Object* target, Handler handler) {
  if (!target || !handler || !isUndoRegistrationEnabled()) return;
  if (m_openGroups.empty()) {
    if (!m_groupsByEvent) {
      misuse("registration with no undo group open");
      return;
    }
    beginUndoGrouping();
    // Opening a group posts notifications, and an observer may have removed the group again, for
    // instance through removeAllActions().
    if (m_openGroups.empty()) return;
    m_autoGroup = m_openGroups.back();
    scheduleEndOfTurn();
  }
  Stack dropped;  // released once the state is consistent again
  // A new action makes the redo history invalid. Steps registered by a running undo or redo are
  // inverses and must leave it alone.
  if (!m_undoing && !m_redoing) dropped.swap(m_redoStack);
  // The target is held weakly, so a step does not keep it alive; perform() skips the step once the
  // target is gone.
  m_openGroups.back()->steps.push_back({WeakRef<Object>(target), std::move(handler), nullptr});
}

void UndoManager::beginUndoGrouping() {
  if (!m_openGroups.empty()) post(UndoManagerCheckpointNotification);
  m_openGroups.push_back(std::make_shared<Group>());
  post(UndoManagerDidOpenUndoGroupNotification);
}

void UndoManager::endUndoGrouping() {
  if (m_openGroups.empty()) {
    misuse("endUndoGrouping with no undo group open");
    return;
  }
  // Posted while the group is still open, so observers can register pending changes into it.
  post(UndoManagerCheckpointNotification);
  std::shared_ptr<Group> group = std::move(m_openGroups.back());
  m_openGroups.pop_back();
  if (group == m_autoGroup) m_autoGroup = nullptr;
  Stack dropped;
  // An empty group vanishes here, so opening and closing without a registration leaves nothing to
  // undo.
  if (!group->steps.empty()) {
    if (!m_openGroups.empty()) {
      m_openGroups.back()->steps.push_back({WeakRef<Object>(), Handler(), std::move(group)});
    } else {
      // While undoing, the closing group is the inverse and belongs to redo; while redoing, it
      // goes back to undo.
      Stack& stack = m_undoing ? m_redoStack : m_undoStack;
      if (!m_undoing && !m_redoing && !m_discarding) ++m_doneGroups;
      stack.push_back(std::move(group));
      trim(stack, dropped);
    }
  }
  // A turn's group left open under an explicit group closes at the end of a later turn.
  if (m_autoGroup && m_openGroups.size() == 1 && m_openGroups.front() == m_autoGroup) scheduleEndOfTurn();
  post(UndoManagerDidCloseUndoGroupNotification);
}

void UndoManager::scheduleEndOfTurn() {
  // One callback at a time is enough. It holds the manager weakly, so a pending turn does not keep
  // it alive.
  if (m_endOfTurnPending) return;
  m_endOfTurnPending = true;
  WeakRef<UndoManager> weak(this);
  RunLoop::performAtEndOfTurn([weak] {
    if (Ref<UndoManager> self = weak.lock()) self->endOfTurn();
  });
}

void UndoManager::endOfTurn() {
  m_endOfTurnPending = false;
  // Closes only the group opened for the turn, and only when it stands alone. If an explicit group
  // is still open inside it, endUndoGrouping() schedules another try once that one closes.
  if (!(m_groupsByEvent && m_autoGroup && m_openGroups.size() == 1 && m_openGroups.front() == m_autoGroup)) return;
  if (gTrackingDepth > 0) {
    // Changes made over the whole tracked event stay in one group; endEventTracking() schedules
    // the close again.
    heldEventGroups().emplace_back(this);
    return;
  }
  endUndoGrouping();
}

void UndoManager::trim(Stack& stack, Stack& dropped) const {
  // A limit of zero means no limit. The oldest groups go first: with a limit of 2, the stack A, B,
  // C loses A.
  while (m_levelsOfUndo > 0 && stack.size() > m_levelsOfUndo) {
    dropped.push_back(std::move(stack.front()));
    stack.pop_front();
  }
}

void UndoManager::setLevelsOfUndo(size_t levels) {
  m_levelsOfUndo = levels;
  Stack dropped;
  trim(m_undoStack, dropped);
  trim(m_redoStack, dropped);
}

void UndoManager::undo() {
  if (m_undoing || m_redoing) return misuse("undo while undoing or redoing");
  if (groupingLevel() > 1) return misuse("undo with nested undo groups open");
  // Closing the open group first puts the latest actions on the stack, so they are what gets
  // undone.
  if (groupingLevel() == 1) endUndoGrouping();
  undoNestedGroup();
}

void UndoManager::redo() {
  if (m_undoing || m_redoing) return misuse("redo while undoing or redoing");
  if (groupingLevel() > 1) return misuse("redo with nested undo groups open");
  if (groupingLevel() == 1) endUndoGrouping();
  // Closing posts notifications, and an observer may have opened another group; the inverse would
  // then be nested in it instead of reaching a stack.
  if (groupingLevel() != 0) return;
  post(UndoManagerCheckpointNotification);
  replay(m_redoStack, false);
}

void UndoManager::undoNestedGroup() {
  if (m_undoing || m_redoing) return misuse("undo while undoing or redoing");
  if (groupingLevel() != 0) return misuse("undoNestedGroup with an undo group open");
  post(UndoManagerCheckpointNotification);
  replay(m_undoStack, true);
}

void UndoManager::replay(Stack& from, bool undoing) {
  if (from.empty()) return;
  std::shared_ptr<Group> group = std::move(from.back());
  // The group leaves its stack before its handlers run, so they find the stacks without it.
  from.pop_back();
  post(undoing ? UndoManagerWillUndoChangeNotification : UndoManagerWillRedoChangeNotification);
  (undoing ? m_undoing : m_redoing) = true;
  beginUndoGrouping();
  // The level is remembered because handlers may open groups, or drop them through
  // removeAllActions(); the inverse is named and closed only if the level still matches.
  size_t level = groupingLevel();
  perform(*group);
  // Steps that left groups open are closed; the inverse group takes the undone group's name.
  while (groupingLevel() > level) endUndoGrouping();
  if (groupingLevel() == level && level > 0) {
    m_openGroups.back()->actionName = group->actionName;
    // Must come before the flags are cleared, since endUndoGrouping() chooses the stack by them.
    endUndoGrouping();
  }
  m_undoing = m_redoing = false;
  post(undoing ? UndoManagerDidUndoChangeNotification : UndoManagerDidRedoChangeNotification);
}

void UndoManager::perform(const Group& group) {
  // Later steps are undone first, at each depth: A, (B, C), D runs as D, C, B, A.
  for (auto it = group.steps.rbegin(); it != group.steps.rend(); ++it) {
    if (it->nested) {
      perform(*it->nested);
    } else if (Ref<Object> target = it->target.lock()) {
      it->handler(*target);
    }
  }
}

bool UndoManager::canUndo() {
  if (m_undoing || m_redoing || groupingLevel() > 1) return false;
  // An open group without steps does not count; the answer then depends on the stack.
  if (groupingLevel() == 1 && !m_openGroups.front()->steps.empty()) return true;
  return !m_undoStack.empty();
}

bool UndoManager::canRedo() {
  // Observers may register pending changes at the checkpoint, which empties the redo stack, so it
  // is posted before the stack is looked at.
  post(UndoManagerCheckpointNotification);
  if (m_undoing || m_redoing || groupingLevel() > 1) return false;
  return !m_redoStack.empty();
}

void UndoManager::setActionName(const QString& name) {
  // The name goes to the outermost open group, the one that will reach a stack and whose name the
  // menu shows.
  if (!m_openGroups.empty()) m_openGroups.front()->actionName = name;
  else if (!m_undoStack.empty()) m_undoStack.back()->actionName = name;
}

QString UndoManager::undoActionName() const {
  if (groupingLevel() == 1 && !m_openGroups.front()->steps.empty()) return m_openGroups.front()->actionName;
  return m_undoStack.empty() ? QString() : m_undoStack.back()->actionName;
}

QString UndoManager::redoActionName() const { return m_redoStack.empty() ? QString() : m_redoStack.back()->actionName; }

namespace {
QString menuItemTitle(const char* command, const QString& actionName) {
  const QString title = Bundle::localizedString(QString::fromLatin1(command));
  // With no translation changing the pattern, "Undo" and the action name "Typing" give "Undo
  // Typing".
  return actionName.isEmpty() ? title : Bundle::localizedString(QStringLiteral("%1 %2")).arg(title, actionName);
}
}  // namespace

QString UndoManager::undoMenuItemTitle() const { return menuItemTitle("Undo", undoActionName()); }
QString UndoManager::redoMenuItemTitle() const { return menuItemTitle("Redo", redoActionName()); }

void UndoManager::enableUndoRegistration() {
  if (m_disableCount == 0) return misuse("enableUndoRegistration without a matching disable");
  --m_disableCount;
}

void UndoManager::removeAllActions() {
  m_discarding = true;  // groups closed only to be dropped were never done
  // The count is taken beforehand, so the loop ends even if observers of the closing notifications
  // keep opening groups; what they leave open is dropped below.
  for (size_t n = groupingLevel(); n > 0 && !m_openGroups.empty(); --n) endUndoGrouping();
  m_discarding = false;
  std::vector<std::shared_ptr<Group>> open;
  open.swap(m_openGroups);
  m_autoGroup = nullptr;
  // The dropped groups live in locals until the function returns, so their handlers are destroyed
  // only after all members are reset.
  Stack undoDropped, redoDropped;
  undoDropped.swap(m_undoStack);
  redoDropped.swap(m_redoStack);
  m_undoing = m_redoing = false;
  m_disableCount = 0;
}

void UndoManager::removeSteps(Group& group, const void* target, std::vector<Step>& removed) {
  std::erase_if(group.steps, [&](Step& s) {
    if (s.nested) {
      // A nested group is searched first and goes only once it has no steps left.
      removeSteps(*s.nested, target, removed);
      if (!s.nested->steps.empty()) return false;
    } else if (s.target.identity() != target) {
      return false;
    }
    removed.push_back(std::move(s));
    return true;
  });
}

void UndoManager::removeAllActionsWithTarget(Object* target) {
  if (!target) return;
  std::vector<Step> removed;  // released once the stacks are consistent
  // Open groups stay even when emptied, since their closing is still to come; finished groups
  // without steps are erased from the stacks.
  for (const std::shared_ptr<Group>& g : m_openGroups) removeSteps(*g, target, removed);
  for (Stack* stack : {&m_undoStack, &m_redoStack}) {
    for (const std::shared_ptr<Group>& g : *stack) removeSteps(*g, target, removed);
    std::erase_if(*stack, [](const std::shared_ptr<Group>& g) { return g->steps.empty(); });
  }
}

}  // namespace vg
