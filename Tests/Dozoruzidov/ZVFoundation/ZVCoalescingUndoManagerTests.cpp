/*
 * Exercises an undo manager that keeps one step per object and key path within a group. A change
 * to an Element notifies the Model watching it, which registers the old value with the manager.
 * Undoing calls back into the Model, which writes the value through the key path, and that write
 * notifies again, so the same route records what redo needs. The tests steer grouping by hand,
 * except the one that lets the run loop close the group. They judge the result by the final
 * property values and by how many times the Model was called back.
 */
#include "Dozoruzidov/ZVFoundation/ZVCoalescingUndoManager.h"

#include <gtest/gtest.h>

#include "Platform/Foundation/RunLoop.h"

namespace vg {
namespace {

// An observed object with one key path that may be coalesced and one that may not: the override
// refuses transactionLevel, so each change to it has to stay a step of its own.
class Element : public Object, public ZVUndoCoalescing {
  VG_OBJECT(Element, Object)
 public:
  static void describe(ClassBuilder<Element>& b) {
    b.property("centre", &Element::centre, &Element::setCentre)
        .property("transactionLevel", &Element::transactionLevel, &Element::setTransactionLevel);
  }
  double centre() const { return m_centre; }
  void setCentre(double c) { setAndNotify(m_centre, c, QStringLiteral("centre")); }
  int transactionLevel() const { return m_level; }
  void setTransactionLevel(int l) { setAndNotify(m_level, l, QStringLiteral("transactionLevel")); }
  bool canCoalesceChangesForKeyPath(const QString& keyPath) const override {
    return keyPath != QStringLiteral("transactionLevel");
  }
  // Every element takes the same address while `recycle` is set, so a new one lands where a dead one was.
  static void* operator new(size_t size) { return recycle ? slot : ::operator new(size); }
  // The address is compared, not the recycle flag, because an element made in the slot can die
  // after the flag is cleared. That happens at the end of the reuse test, and handing the static
  // slot to the global delete would corrupt the heap.
  static void operator delete(void* p) {
    if (p != slot) ::operator delete(p);
  }
  static inline bool recycle = false;
  // Room for one live element only. Nothing tracks whether the slot is taken, so two elements made
  // while recycle is set would overlap.
  alignas(std::max_align_t) static inline unsigned char slot[256];

 private:
  double m_centre = 0;
  int m_level = 0;
};
VG_DEFINE_CLASS(Element)
static_assert(sizeof(Element) <= sizeof(Element::slot));

// Watches its elements and registers each change's old value, as the comic does.
class Model : public Object, public ZVUndoer {
 public:
  explicit Model(Ref<ZVCoalescingUndoManager> undo) : m_undo(std::move(undo)) {}
  void watch(Element* e) {
    // ObservingOptionOld is what fills change.oldValue, the value the registration below hands to
    // the manager.
    for (const char* key : {"centre", "transactionLevel"}) e->addObserver(this, QString::fromLatin1(key), ObservingOptionOld);
  }
  // Runs for writes made by undo as well. When undo sets centre from 3 back to 0, this registers
  // 3, which is what redo later restores.
  void observeValueForKeyPath(const QString& keyPath, Object* object, const Change& change, void*) override {
    m_undo->registerUndoerForObjectWithValueForKeyPath(this, object, change.oldValue, keyPath);
  }
  void undoKeyPathOfObjectToValue(const QString& keyPath, Object* object, const Value& value) override {
    ++undoCalls;
    object->setValueForKeyPath(value, keyPath);
  }
  // Counts the steps played back, which tells a coalesced run from one that merely ends at the
  // right value.
  int undoCalls = 0;

 private:
  Ref<ZVCoalescingUndoManager> m_undo;
};

// Event grouping is off, so a test must open a group before it changes anything, or turn event
// grouping on itself. The members initialise in declaration order, and model takes undo as its
// argument, so undo has to stay first.
struct CoalescingFixture : ::testing::Test {
  CoalescingFixture() {
    undo->setLevelsOfUndo(200);
    undo->setGroupsByEvent(false);
    model->watch(a.get());
    model->watch(b.get());
  }
  Ref<ZVCoalescingUndoManager> undo = make<ZVCoalescingUndoManager>();
  Ref<Model> model = make<Model>(undo);
  Ref<Element> a = make<Element>();
  Ref<Element> b = make<Element>();
};

// Coalescing keeps the first old value. Setting centre to 1, 2, 3 offers the old values 0, 1, 2,
// and the single step holds 0. With two objects, a goes 0 to 5 and later 5 to 7 while b goes 0 to
// 6: the second change of a joins its first, leaving two steps.
TEST_F(CoalescingFixture, OneStepPerObjectAndKeyPathInAGroup) {
  struct Case {
    const char* name;
    std::function<void(CoalescingFixture&)> changes;
    int steps;
  };
  const Case cases[] = {
      {"centre three times", [](auto& f) { for (double c : {1.0, 2.0, 3.0}) f.a->setCentre(c); }, 1},
      {"never coalesced key", [](auto& f) { for (int l : {1, 2, 3}) f.a->setTransactionLevel(l); }, 3},
      {"two objects", [](auto& f) { f.a->setCentre(5); f.b->setCentre(6); f.a->setCentre(7); }, 2},
  };
  for (const Case& c : cases) {
    undo->removeAllActions();
    // The resets to 0 notify the model like other changes, so registration is off while they run.
    // Otherwise they would add steps and spoil the count of the case.
    undo->disableUndoRegistration();
    a->setCentre(0);
    b->setCentre(0);
    a->setTransactionLevel(0);
    undo->enableUndoRegistration();
    model->undoCalls = 0;
    undo->beginUndoGrouping();
    c.changes(*this);
    EXPECT_FALSE(undo->canUndo()) << c.name;  // a group is open
    undo->endUndoGrouping();
    EXPECT_TRUE(undo->canUndo()) << c.name;
    undo->undo();
    EXPECT_EQ(model->undoCalls, c.steps) << c.name;
    EXPECT_EQ(a->centre(), 0) << c.name;
    EXPECT_EQ(b->centre(), 0) << c.name;
    EXPECT_EQ(a->transactionLevel(), 0) << c.name;
  }
}

TEST_F(CoalescingFixture, RedoRestoresTheNewestValue) {
  undo->beginUndoGrouping();
  for (double c : {1.0, 2.0, 3.0}) a->setCentre(c);
  undo->endUndoGrouping();
  undo->undo();
  EXPECT_EQ(a->centre(), 0);
  EXPECT_TRUE(undo->canRedo());
  undo->redo();
  EXPECT_EQ(a->centre(), 3);
  // Undoing the redo shows that the redo recorded its own inverse: centre goes 3 to 0 a second
  // time.
  undo->undo();
  EXPECT_EQ(a->centre(), 0);
  EXPECT_EQ(undo->changesDepth(), 0u);
}

// The outer step holds 0 and the inner one holds 1, since the change from 2 to 3 is dropped inside
// the inner group. The change from 3 to 4 finds the outer step again. One undo plays back both,
// first 1 and then 0.
TEST_F(CoalescingFixture, NestedGroupsCoalesceSeparately) {
  undo->beginUndoGrouping();
  a->setCentre(1);  // outer step
  undo->beginUndoGrouping();
  a->setCentre(2);  // inner step of its own
  a->setCentre(3);
  undo->endUndoGrouping();
  a->setCentre(4);  // coalesced with the outer step
  undo->endUndoGrouping();
  undo->undo();
  EXPECT_EQ(model->undoCalls, 2);
  EXPECT_EQ(a->centre(), 0);
}

TEST_F(CoalescingFixture, AutomaticGroupOfTheTurn) {
  undo->setGroupsByEvent(true);
  a->setCentre(1);
  a->setCentre(2);
  // The first change opened this group by itself and the second joined it. It stays open, and
  // canUndo stays false, until the run loop finishes its turn.
  EXPECT_EQ(undo->groupingLevel(), 1u);
  EXPECT_FALSE(undo->canUndo());
  RunLoop::runFor(0);  // the turn ends
  EXPECT_EQ(undo->groupingLevel(), 0u);
  EXPECT_EQ(undo->changesDepth(), 0u);
  EXPECT_TRUE(undo->canUndo());
  undo->undo();
  EXPECT_EQ(a->centre(), 0);
  EXPECT_EQ(model->undoCalls, 1);
  EXPECT_FALSE(undo->canUndo());
}

TEST_F(CoalescingFixture, UnbalancedEndChangesNothing) {
  undo->beginUndoGrouping();
  a->setCentre(1);
  undo->endUndoGrouping();
  // No group is open here. The level must stay at 0 instead of wrapping below it, and the finished
  // step must survive.
  undo->endUndoGrouping();
  EXPECT_EQ(undo->groupingLevel(), 0u);
  EXPECT_EQ(undo->undoCount(), 1u);
  EXPECT_TRUE(undo->canUndo());
}

TEST_F(CoalescingFixture, ReusedAddressDoesNotSwallowAStep) {
  // A second model gives the first element's step a target of its own, so it can be removed by
  // target, and model->undoCalls counts only what happens to the second element.
  Ref<Model> other = make<Model>(undo);
  Element::recycle = true;
  undo->beginUndoGrouping();
  {
    Ref<Element> first = make<Element>();
    other->watch(first.get());
    first->setCentre(1);
    undo->removeAllActionsWithTarget(other.get());  // drops the step, and with it the element
  }
  Ref<Element> second = make<Element>();  // the dead element's address
  model->watch(second.get());
  // If the manager still remembered the address as already recorded, this change would be taken
  // for a repeat and get no step, and centre would stay at 2 after undo.
  second->setCentre(2);
  undo->endUndoGrouping();
  Element::recycle = false;
  undo->undo();
  EXPECT_EQ(model->undoCalls, 1);
  EXPECT_EQ(second->centre(), 0);
}

TEST_F(CoalescingFixture, DisabledRegistrationLeavesNoRecord) {
  undo->beginUndoGrouping();
  undo->disableUndoRegistration();
  // The change from 0 to 1 is not recorded, so the next one, from 1 to 2, must count as the first
  // and store 1. Had the disabled change been remembered, the undo would have no step to play.
  a->setCentre(1);
  undo->enableUndoRegistration();
  a->setCentre(2);
  undo->endUndoGrouping();
  undo->undo();
  EXPECT_EQ(a->centre(), 1);
}

}  // namespace
}  // namespace vg
