/*
 * Checks the proxy that stands for all selected objects of an array controller at once. Reading a
 * key gives the value the objects share, or a marker when nothing is selected, the values differ
 * or the key does not apply. The proxy caches what it read and observes the selected objects for
 * that key, so a change drops the cached value. When the selection moves, these observations and
 * those of outside observers have to move with it, which the tests check by counting observations
 * on each Person.
 */
#include "Dozoruzidov/ZVFoundation/Controllers/ZVControllerSelectionProxy.h"

#include <gtest/gtest.h>

#include "Dozoruzidov/ZVFoundation/Controllers/ControllerTestModel.h"
#include "Dozoruzidov/ZVFoundation/Controllers/ZVArrayController.h"

namespace vg::test {
namespace {

struct SelectionFixture : ::testing::Test {
  // Ann and Bob share the age 30 but not the name, so selecting {0, 1} gives both an agreeing and
  // a differing key.
  Ref<Person> a = Person::create("Ann", 30), b = Person::create("Bob", 30), c = Person::create("Cy", 40);
  Ref<ZVArrayController> controller = ZVArrayController::createWithContent(Value(makeArray({a, b, c})));
  ZVControllerSelectionProxy& proxy() { return *controller->selection(); }
};

TEST_F(SelectionFixture, CommonValueOrMarkers) {
  controller->setSelectionIndexes({});
  controller->setAvoidsEmptySelection(false);
  // Repeated because the first call was made while empty selections were avoided; only this one
  // empties the selection.
  controller->setSelectionIndexes({});
  EXPECT_TRUE(proxy().valueForKey("name").isIdenticalTo(ZVNoSelectionMarker()));
  controller->setSelectionIndexes({0, 1});
  EXPECT_EQ(proxy().valueForKey("age").toInt(), 30);
  EXPECT_TRUE(proxy().valueForKey("name").isIdenticalTo(ZVMultipleValuesMarker()));
  EXPECT_EQ(proxy().valueForKey("@count").toInt(), 2);
  // The sum runs over the selected Ann and Bob, 30 + 30, while the maximum below runs over all
  // arranged people and finds Cy's 40.
  EXPECT_EQ(controller->valueForKeyPath("selection.@sum.age").toInt(), 60);
  EXPECT_EQ(controller->valueForKeyPath("arrangedObjects.@max.age").toInt(), 40);
  controller->setAlwaysUsesMultipleValuesMarker(true);
  // Moving the selection away and back drops the 30 cached earlier, so the next read sees the new
  // flag and gives the marker although both ages agree.
  controller->setSelectionIndexes({0, 1, 2});
  controller->setSelectionIndexes({0, 1});
  EXPECT_TRUE(proxy().valueForKey("age").isIdenticalTo(ZVMultipleValuesMarker()));
  // A key the selected objects do not answer.
  EXPECT_TRUE(proxy().valueForKey("colour").isIdenticalTo(ZVNotApplicableMarker()));
}

TEST_F(SelectionFixture, NilValuesAgreeOnlyWithNil) {
  auto dictA = makeDictionary({{"k", Value()}});
  auto dictB = makeDictionary({{"k", Value(1)}});
  auto dictC = makeDictionary();
  auto dicts = ZVArrayController::createWithContent(Value(makeArray({Value(dictA), Value(dictB), Value(dictC)})));
  dicts->setSelectionIndexes({0, 1});
  // A nil value beside a 1 counts as different values.
  EXPECT_TRUE(dicts->selection()->valueForKey("k").isIdenticalTo(ZVMultipleValuesMarker()));
  dicts->setSelectionIndexes({0, 2});
  // The first dictionary holds nil for "k" and the third lacks it; both read as nil, so they
  // agree.
  EXPECT_TRUE(dicts->selection()->valueForKey("k").isNil());
  EXPECT_EQ(dicts->selection()->count(), 1u);  // cached under the nil marker
}

TEST_F(SelectionFixture, ChangesDropTheCacheAndKeysFollowTheSelection) {
  controller->setSelectionIndexes({0, 1});
  EXPECT_EQ(proxy().valueForKey("age").toInt(), 30);
  // Reading "age" made the proxy observe each selected person for it.
  EXPECT_EQ(a->observationCount(), 1u);
  // The change drops the cached 30, and the next read compares 30 with 31.
  b->setAge(31);
  EXPECT_TRUE(proxy().valueForKey("age").isIdenticalTo(ZVMultipleValuesMarker()));
  // "age" was read again after the last change, so its observation moves from a and b to c.
  controller->setSelectionIndex(2);
  EXPECT_EQ(a->observationCount(), 0u);
  EXPECT_EQ(b->observationCount(), 0u);
  EXPECT_EQ(c->observationCount(), 1u);
  EXPECT_EQ(proxy().valueForKey("age").toInt(), 40);
  // A key whose value was dropped and not read again stops being observed.
  c->setAge(41);
  // The cached age was dropped by the change just before, so this move takes no key along to a.
  controller->setSelectionIndex(0);
  EXPECT_EQ(a->observationCount(), 0u);
  EXPECT_TRUE(proxy().cachedKeysForKVO().isEmpty());
}

TEST_F(SelectionFixture, SettingGoesToEverySelectedObject) {
  controller->setSelectionIndexes({0, 2});
  proxy().setValueForKey(Value("Zed"), "name");
  EXPECT_EQ(a->name(), "Zed");
  EXPECT_EQ(b->name(), "Bob");
  EXPECT_EQ(c->name(), "Zed");
  // Both selected people now have the same name, so the read gives it instead of a marker.
  EXPECT_EQ(proxy().valueForKey("name").string(), "Zed");
}

TEST_F(SelectionFixture, ObserversFollowTheSelectionAndRemainRemovable) {
  auto recorder = make<Recorder>();
  int context = 0;
  controller->setSelectionIndex(0);
  proxy().addObserver(recorder.get(), "name", 0, &context);
  a->setName("A");
  ASSERT_EQ(recorder->entries.size(), 1u);
  EXPECT_EQ(recorder->entries[0].context, &context);
  // Moving twice would expose a registration left on a, or on b in between.
  controller->setSelectionIndex(1);
  controller->setSelectionIndex(2);
  a->setName("AA");
  EXPECT_EQ(recorder->entries.size(), 1u);
  c->setName("C");
  EXPECT_EQ(recorder->entries.size(), 2u);
  proxy().removeObserver(recorder.get(), "name");
  c->setName("CC");
  EXPECT_EQ(recorder->entries.size(), 2u);
  for (auto& p : {a, b, c}) EXPECT_EQ(p->observationCount(), 0u);
}

TEST_F(SelectionFixture, NestedObservationThroughTheController) {
  auto recorder = make<Recorder>();
  controller->setSelectionIndexes({0, 1});
  controller->addObserver(recorder.get(), "selection.name", ObservingOptionNew);
  // Both selected names are now Ann, so the new value is the shared name and not a marker.
  b->setName("Ann");
  ASSERT_FALSE(recorder->entries.empty());
  EXPECT_EQ(recorder->entries.back().change.newValue.string(), "Ann");
  // The selection is now b, renamed Ann, and Cy, whose names differ, so the move itself is
  // announced with the marker.
  controller->setSelectionIndexes({1, 2});
  EXPECT_TRUE(recorder->entries.back().change.newValue.isIdenticalTo(ZVMultipleValuesMarker()));
  controller->removeObserver(recorder.get(), "selection.name");
  size_t seen = recorder->entries.size();
  c->setName("Cyd");
  EXPECT_EQ(recorder->entries.size(), seen);
  // Only the proxy's own registration for the key it read is left, on the selected objects.
  EXPECT_EQ(a->observationCount(), 0u);
  EXPECT_EQ(b->observationCount(), 1u);
  EXPECT_EQ(controller->observationCount(), 0u);
}

}  // namespace
}  // namespace vg::test
