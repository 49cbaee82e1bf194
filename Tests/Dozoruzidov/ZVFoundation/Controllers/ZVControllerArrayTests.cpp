/*
 * Checks an array that observes its elements on behalf of its own observers. An observer registers
 * a key path with the array, the array watches the elements, and a change of an element is
 * reported with the array as its object. Inserting, removing and replacing elements therefore has
 * to move these registrations along, which the tests verify by counting the observations left on
 * each Person. A region of interest limits which elements are watched.
 */
#include "Dozoruzidov/ZVFoundation/Controllers/ZVControllerArray.h"

#include <gtest/gtest.h>

#include "Dozoruzidov/ZVFoundation/Controllers/ControllerTestModel.h"

namespace vg::test {
namespace {

struct ArrayFixture : ::testing::Test {
  Ref<Person> a = Person::create("a"), b = Person::create("b"), c = Person::create("c");
  Ref<ZVControllerArray> array = ZVControllerArray::create({Value(a), Value(b), Value(c)});
  Ref<Recorder> recorder = make<Recorder>();
  // Only the address matters: it is passed as the observer's context and compared on arrival.
  int context = 0;
};

TEST(ZVStringKVCSplitOnDot, SplitsAtTheFirstDot) {
  // Without a dot there is no rest at all; with a dot at the end the rest exists but is empty.
  struct Case {
    const char* path;
    const char* first;
    std::optional<QString> rest;
  } cases[] = {{"a.b.c", "a", QStringLiteral("b.c")}, {"name", "name", std::nullopt}, {"name.", "name", QString()}};
  for (auto& c : cases) {
    QString first;
    std::optional<QString> rest;
    ZVStringKVCSplitOnDot(QString::fromUtf8(c.path), &first, &rest);
    EXPECT_EQ(first, QString::fromUtf8(c.first)) << c.path;
    EXPECT_EQ(rest, c.rest) << c.path;
    // A null QString compares equal to an empty one, so the comparison above cannot tell them
    // apart; this check can.
    if (rest) {
      EXPECT_EQ(rest->isNull(), false) << c.path;
    }
  }
}

TEST_F(ArrayFixture, ElementChangesReachTheObserverAsChangesOfTheArray) {
  array->addObserver(recorder.get(), "name", 0, &context);
  b->setName("bee");
  ASSERT_EQ(recorder->entries.size(), 1u);
  EXPECT_EQ(recorder->entries[0].keyPath, "name");
  EXPECT_EQ(recorder->entries[0].object, array.get());
  EXPECT_EQ(recorder->entries[0].context, &context);

  auto d = Person::create("d");
  // The array becomes a, d, b, c. Removing index 0 leaves d, b, c, and the replacement then makes
  // it e, b, c.
  array->insertObject(Value(d), 1);
  d->setName("dee");
  EXPECT_EQ(recorder->entries.size(), 2u);
  array->removeObjectAtIndex(0);  // a
  a->setName("gone");
  EXPECT_EQ(recorder->entries.size(), 2u);
  auto e = Person::create("e");
  array->replaceObjectAtIndex(0, Value(e));  // d replaced by e
  d->setName("no");
  e->setName("yes");
  EXPECT_EQ(recorder->entries.size(), 3u);

  array->removeObserver(recorder.get(), "name");
  EXPECT_TRUE(array->observationProxies().empty());
  for (auto& p : {b, c, e}) EXPECT_EQ(p->observationCount(), 0u);
}

TEST_F(ArrayFixture, RegionOfInterestLimitsAndFollowsTheElements) {
  // The region covers a and c, so b is left unobserved.
  array->setROI(IndexSet{0, 2});
  array->addObserver(recorder.get(), "name");
  EXPECT_EQ(b->observationCount(), 0u);
  EXPECT_EQ(a->observationCount(), 1u);
  auto d = Person::create("d");
  // Inserting in front shifts the region from {0, 2} to {1, 3}, so it still covers a and c.
  array->insertObject(Value(d), 0);
  EXPECT_EQ(array->roi(), IndexSet({1, 3}));
  EXPECT_EQ(d->observationCount(), 0u);  // not observed while a region is set
  array->removeObjectAtIndex(0);
  EXPECT_EQ(array->roi(), IndexSet({0, 2}));
  array->removeObjectAtIndex(1);  // b, outside the region
  // c moved from index 2 to 1, and the region followed it.
  EXPECT_EQ(array->roi(), IndexSet({0, 1}));
  // Lifting the region while the observer is registered must not leave observations behind after
  // its removal, on elements inside or outside it.
  array->setROI(std::nullopt);
  array->removeObserver(recorder.get(), "name");
  for (auto& p : {a, b, c, d}) EXPECT_EQ(p->observationCount(), 0u);
}

TEST_F(ArrayFixture, CollectionOperatorPathsAnnounceEveryChange) {
  array->addObserver(recorder.get(), "@count", ObservingOptionPrior | ObservingOptionNew);
  array->addObserver(recorder.get(), "@max.age");
  array->insertObject(Value(Person::create("d")), 3);
  array->removeObjectAtIndex(0);
  auto e = Person::create("e");
  // A replacement keeps the count at 3 but is announced for "@count" all the same, which makes
  // three changes, each with a notice before and one after.
  array->replaceObjectAtIndex(0, Value(e));
  EXPECT_EQ(recorder->count("@count", true), 3u);
  EXPECT_EQ(recorder->count("@count"), 3u);
  // Entry 0 is the notice before the insertion; entry 1 comes after it, when the count has gone
  // from 3 to 4.
  EXPECT_EQ(recorder->entries[1].change.newValue.toInt(), 4);
  size_t before = recorder->count("@max.age");
  e->setAge(40);  // the new element is observed for the part after the operator
  EXPECT_EQ(recorder->count("@max.age"), before + 1);
  EXPECT_EQ(array->valueForKeyPath("@count").toInt(), 3);
  EXPECT_EQ(Value(array).valueForKeyPath("@max.age").toInt(), 40);
  array->removeObserver(recorder.get(), "@count");
  array->removeObserver(recorder.get(), "@max.age");
  EXPECT_EQ(array->observationCount(), 0u);
  EXPECT_EQ(e->observationCount(), 0u);
}

TEST_F(ArrayFixture, TwiceRegisteredOnceRemovedLeavesOneRegistration) {
  array->addObserver(recorder.get(), "name");
  array->addObserver(recorder.get(), "name");
  array->removeObserver(recorder.get(), "name");
  a->setName("x");
  // Two registrations minus one leave one, so the change arrives once and not twice.
  EXPECT_EQ(recorder->entries.size(), 1u);
  array->removeObserver(recorder.get(), "name");
  array->removeObserver(recorder.get(), "name");  // never registered now: nothing
  EXPECT_EQ(a->observationCount(), 0u);
}

TEST_F(ArrayFixture, IndexesOutsideTheArrayAreIgnored) {
  array->insertObject(Value(Person::create("x")), 9);
  array->removeObjectAtIndex(3);
  array->replaceObjectAtIndex(5, Value(1));
  // No element has index 7, so the region is not taken over and stays unset.
  array->setROI(IndexSet{7});
  EXPECT_EQ(array->count(), 3u);
  EXPECT_FALSE(array->roi());
}

}  // namespace
}  // namespace vg::test
