/*
 * Tests undo through a small target whose setter registers the inverse of each change, so one
 * setter supplies the steps for both undo and redo. The fixture tests switch off grouping by event
 * and open and close groups by hand, which keeps their counts independent of the run loop. The
 * other tests keep the default; two of them run the loop to end a turn, which closes the group
 * that the turn's first change opened. Event tracking is static state that outlives a single
 * manager, so begins and ends must balance within a test.
 */
#include "Platform/Foundation/UndoManager.h"

#include <gtest/gtest.h>

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"

namespace vg {
namespace {

// A value whose setter registers its own inverse, as model setters do.
class Counter : public Object {
 public:
  explicit Counter(Ref<UndoManager> undo) : m_undo(std::move(undo)) {}
  int value() const { return m_value; }
  void setValue(int v) {
    int old = m_value;
    // The old value is captured by copy before m_value changes. When the step runs it calls
    // setValue again, which registers the opposite change, and that is what redo replays.
    m_undo->registerUndoWithTarget(this, [old](Counter& c) { c.setValue(old); });
    m_value = v;
  }

 private:
  Ref<UndoManager> m_undo;
  int m_value = 0;
};

struct UndoFixture : ::testing::Test {
  UndoFixture() {
    undo = make<UndoManager>();
    undo->setGroupsByEvent(false);
    counter = make<Counter>(undo);
  }
  // Makes one undoable group of several changes. The name is set before the group is closed, so
  // that it belongs to this group.
  void group(std::initializer_list<int> values, const char* name = "") {
    undo->beginUndoGrouping();
    for (int v : values) counter->setValue(v);
    undo->setActionName(QString::fromLatin1(name));
    undo->endUndoGrouping();
  }
  Ref<UndoManager> undo;
  Ref<Counter> counter;
};

TEST_F(UndoFixture, GroupsUndoAndRedoWhole) {
  // The three steps hold the old values 0, 1 and 2. Undo runs them backwards, 2, 1, 0, so the
  // counter ends at 0 and not at 2.
  group({1, 2, 3}, "Count");
  group({4}, "Four");
  EXPECT_TRUE(undo->canUndo());
  EXPECT_FALSE(undo->canRedo());
  EXPECT_EQ(undo->undoActionName(), QStringLiteral("Four"));
  undo->undo();
  EXPECT_EQ(counter->value(), 3);
  undo->undo();
  EXPECT_EQ(counter->value(), 0);
  EXPECT_FALSE(undo->canUndo());
  EXPECT_EQ(undo->redoActionName(), QStringLiteral("Count"));
  undo->redo();
  EXPECT_EQ(counter->value(), 3);
  EXPECT_EQ(undo->undoActionName(), QStringLiteral("Count"));
  undo->redo();
  EXPECT_EQ(counter->value(), 4);
  undo->undo();
  EXPECT_EQ(counter->value(), 3);
  group({7});  // a new change clears the redo stack
  EXPECT_FALSE(undo->canRedo());
  undo->undo();
  undo->undo();
  EXPECT_EQ(counter->value(), 0);
}

TEST_F(UndoFixture, NestedGroupsAndMisuse) {
  undo->endUndoGrouping();  // none open: logged, nothing changes
  EXPECT_EQ(undo->groupingLevel(), 0u);
  counter->setValue(9);     // no group open, no grouping by event: refused
  EXPECT_EQ(undo->undoCount(), 0u);

  undo->beginUndoGrouping();
  counter->setValue(1);
  undo->beginUndoGrouping();
  EXPECT_EQ(undo->groupingLevel(), 2u);
  // The steps now hold 9 in the outer group and 1 in the inner one, since the refused change above
  // still left the counter at 9.
  counter->setValue(2);
  undo->undo();  // refused with nested groups open
  undo->endUndoGrouping();
  undo->undoNestedGroup();  // refused with a group open
  EXPECT_EQ(counter->value(), 2);
  undo->endUndoGrouping();
  // The inner group became part of the outer one on closing, so one undo takes back both changes.
  EXPECT_EQ(undo->undoCount(), 1u);
  undo->undo();
  EXPECT_EQ(counter->value(), 9);  // the refused registration left the value it set
}

TEST_F(UndoFixture, LevelsDropTheOldestGroups) {
  undo->setLevelsOfUndo(2);
  group({1});
  group({2});
  group({3});
  EXPECT_EQ(undo->undoCount(), 2u);
  undo->undo();
  undo->undo();
  EXPECT_FALSE(undo->canUndo());
  // The oldest group held the step back to 0. With it dropped, two undos go from 3 to 2 to 1 and
  // stop there.
  EXPECT_EQ(counter->value(), 1);
  undo->setLevelsOfUndo(1);  // trims the redo stack too
  EXPECT_EQ(undo->redoCount(), 1u);
}

TEST_F(UndoFixture, RegistrationSwitchesAndRemoval) {
  undo->disableUndoRegistration();
  // Disabling is counted: after two calls, a single enable leaves registration off, so the change
  // to 6 is not recorded either.
  undo->disableUndoRegistration();
  group({5});
  undo->enableUndoRegistration();
  group({6});
  EXPECT_FALSE(undo->isUndoRegistrationEnabled());
  undo->enableUndoRegistration();
  undo->enableUndoRegistration();  // unbalanced: logged, still enabled
  EXPECT_TRUE(undo->isUndoRegistrationEnabled());
  // Groups that closed without a step are not kept on the stack.
  EXPECT_EQ(undo->undoCount(), 0u);

  Ref<Counter> other = make<Counter>(undo);
  undo->beginUndoGrouping();
  counter->setValue(1);
  other->setValue(1);
  undo->endUndoGrouping();
  group({2});
  // The first group loses one step and keeps the one for other; the second held nothing else and
  // disappears. The undo below therefore resets other to 0 and leaves counter at 2.
  undo->removeAllActionsWithTarget(counter.get());
  EXPECT_EQ(undo->undoCount(), 1u);  // the group left empty is gone
  undo->undo();
  EXPECT_EQ(other->value(), 0);
  EXPECT_EQ(counter->value(), 2);

  group({3});
  undo->beginUndoGrouping();
  undo->removeAllActions();
  // Removing everything also abandons the group that was still open, so no endUndoGrouping
  // follows.
  EXPECT_EQ(undo->groupingLevel(), 0u);
  EXPECT_FALSE(undo->canUndo());
  EXPECT_FALSE(undo->canRedo());
}

TEST_F(UndoFixture, StepsOfDeadTargetsAreSkipped) {
  {
    // The test's only reference to this target ends with the block, before the undo. The live
    // counter's step in the same group must still run and be redoable.
    Ref<Counter> temporary = make<Counter>(undo);
    undo->beginUndoGrouping();
    temporary->setValue(1);
    counter->setValue(1);
    undo->endUndoGrouping();
  }
  undo->undo();
  EXPECT_EQ(counter->value(), 0);
  EXPECT_TRUE(undo->canRedo());
}

TEST(UndoManager, OneAutomaticGroupPerTurn) {
  Ref<UndoManager> undo = make<UndoManager>();
  Ref<Counter> counter = make<Counter>(undo);
  counter->setValue(1);
  counter->setValue(2);
  EXPECT_EQ(undo->groupingLevel(), 1u);
  EXPECT_TRUE(undo->canUndo());
  RunLoop::runFor(0);
  EXPECT_EQ(undo->groupingLevel(), 0u);
  counter->setValue(3);
  RunLoop::runFor(0);
  EXPECT_EQ(undo->undoCount(), 2u);
  // The three groups now hold the changes {1, 2}, {3} and {4}, so the undos stop at 3, 2 and 0.
  counter->setValue(4);  // undo closes the open group of this turn first
  undo->undo();
  EXPECT_EQ(counter->value(), 3);
  undo->undo();
  EXPECT_EQ(counter->value(), 2);
  undo->undo();
  EXPECT_EQ(counter->value(), 0);
  RunLoop::runFor(0);  // the turn's end finds no group of its own to close
  EXPECT_EQ(undo->groupingLevel(), 0u);
}

// A drag tracked over many turns is one event: its group closes at the turn after the
// tracking ends, the outermost of nested trackings.
TEST(UndoManager, ATrackedEventKeepsItsGroupOpenAcrossTurns) {
  Ref<UndoManager> undo = make<UndoManager>();
  Ref<Counter> counter = make<Counter>(undo);
  UndoManager::beginEventTracking();
  // Trackings nest: after the first end below, one is still running and the group stays open
  // through another turn.
  UndoManager::beginEventTracking();
  for (int v = 1; v <= 3; ++v) {
    counter->setValue(v);
    RunLoop::runFor(0);
    EXPECT_EQ(undo->groupingLevel(), 1u) << v;
  }
  UndoManager::endEventTracking();
  RunLoop::runFor(0);
  EXPECT_EQ(undo->groupingLevel(), 1u);
  UndoManager::endEventTracking();
  EXPECT_FALSE(UndoManager::isTrackingEvent());
  RunLoop::runFor(0);
  EXPECT_EQ(undo->groupingLevel(), 0u);
  EXPECT_EQ(undo->undoCount(), 1u);
  undo->undo();
  EXPECT_EQ(counter->value(), 0);
  // An end without a beginning changes nothing.
  UndoManager::endEventTracking();
  counter->setValue(5);
  RunLoop::runFor(0);
  EXPECT_EQ(undo->groupingLevel(), 0u);
}

TEST(UndoManager, PostsItsNotifications) {
  Ref<UndoManager> undo = make<UndoManager>();
  Ref<Counter> counter = make<Counter>(undo);
  Ref<Object> observer = make<Object>();
  QStringList seen;
  // An empty name with the manager as sender selects its notifications of every name. The first 13
  // characters, "NSUndoManager", are cut off to keep the expected list short.
  NotificationCenter::defaultCenter().addObserver(
      observer.get(), [&](const Notification& n) { seen.append(n.name().mid(13)); }, QString(), undo.get());
  undo->beginUndoGrouping();
  counter->setValue(1);
  undo->endUndoGrouping();
  undo->undo();
  // Open, checkpoint and close appear twice: once for the explicit group, then between the will
  // and did notifications for a group opened during the undo itself.
  EXPECT_EQ(seen, (QStringList{"DidOpenUndoGroupNotification", "CheckpointNotification", "DidCloseUndoGroupNotification",
                               "CheckpointNotification", "WillUndoChangeNotification", "DidOpenUndoGroupNotification",
                               "CheckpointNotification", "DidCloseUndoGroupNotification", "DidUndoChangeNotification"}));
  EXPECT_EQ(UndoManagerDidRedoChangeNotification, QStringLiteral("NSUndoManagerDidRedoChangeNotification"));
  // The block refers to the local list, so it must be unregistered before the test returns.
  NotificationCenter::defaultCenter().removeObserver(observer.get());
}

}  // namespace
}  // namespace vg
