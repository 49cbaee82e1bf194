/*
 * Exercises the object, base and array controllers with Person objects. The array controller keeps
 * a content array and derives the arranged objects from it by sorting and filtering; the selection
 * is a set of indexes into the arranged objects, not into the content. Hence most tests change
 * content, order or filter and then check which indexes and objects remain selected. The others
 * cover how editors are asked to commit and how observers are counted and notified.
 */
#include "Dozoruzidov/ZVFoundation/Controllers/ZVArrayController.h"

#include <gtest/gtest.h>

#include "Dozoruzidov/ZVFoundation/Controllers/ControllerTestModel.h"
#include "Dozoruzidov/ZVFoundation/Controllers/ZVControllerSelectionProxy.h"

namespace vg::test {
namespace {

// Ages count up from 0 in the order of the names: people({"d", "b"}) gives d the age 0 and b the
// age 1.
ValueArray people(std::initializer_list<const char*> names) {
  ValueArray out;
  int age = 0;
  for (const char* n : names) out.push_back(Value(Person::create(QString::fromUtf8(n), age++)));
  return out;
}

// Every element has to be a Person, since the cast is used without a check.
QStringList namesOf(const ValueArray& objects) {
  QStringList out;
  for (auto& o : objects) out << o.as<Person>()->name();
  return out;
}

TEST(ZVObjectController, InitialisersAndEditing) {
  auto plain = make<ZVObjectController>();
  EXPECT_FALSE(plain->isEditable());
  EXPECT_FALSE(plain->canAdd());
  EXPECT_FALSE(plain->canRemove());
  EXPECT_TRUE(plain->newObject().isNil());
  // No table exists before the first observer is added. Once withContent loses its last observer
  // below, its table is still there but lacks the key.
  EXPECT_FALSE(plain->observedKeys());

  auto withContent = ZVObjectController::createWithContent(Value(Person::create("p")));
  EXPECT_TRUE(withContent->isEditable());
  EXPECT_TRUE(withContent->canRemove());
  EXPECT_TRUE(withContent->newObject().isDictionary());
  withContent->setContent(Value());
  EXPECT_FALSE(withContent->canRemove());
  Person::staticClass();  // classes are registered before they are looked up by name
  withContent->setObjectClassName(QStringLiteral("ControllerTestPerson"));
  EXPECT_TRUE(withContent->newObject().as<Person>());
  withContent->setObjectClassName(QStringLiteral("NoSuchClass"));
  EXPECT_TRUE(withContent->newObject().isNil());

  auto recorder = make<Recorder>();
  plain->addObserver(recorder.get(), "canAdd");  // depends on "editable"
  plain->setEditable(true);
  EXPECT_EQ(recorder->count("canAdd"), 1u);
  EXPECT_TRUE(plain->canAdd());
  plain->removeObserver(recorder.get(), "canAdd");
  recorder->entries.clear();
  withContent->addObserver(recorder.get(), "content");
  withContent->addObserver(recorder.get(), "content");
  // The table counts registrations, not observers: the same recorder added twice gives 2, and it
  // takes two removals to drop the key.
  EXPECT_EQ(withContent->observedKeys()->value("content"), 2);
  auto same = Person::create("same");
  withContent->setContent(Value(same));
  size_t seen = recorder->entries.size();
  withContent->setContent(Value(same));  // the identical object: nothing
  EXPECT_EQ(recorder->entries.size(), seen);
  // An equal name is not enough to be skipped: this is another object, so the change is announced.
  withContent->setContent(Value(Person::create("same")));
  EXPECT_GT(recorder->entries.size(), seen);
  withContent->removeObserver(recorder.get(), "content");
  withContent->removeObserver(recorder.get(), "content");
  EXPECT_FALSE(withContent->observedKeys()->contains("content"));
}

// Gives a fixed answer and counts how often it was asked. The counter belongs to the test and has
// to outlive the editor.
class Editor : public Object, public ZVEditor {
 public:
  Editor(bool answer, int* asked) : m_answer(answer), m_asked(asked) {}
  bool commitEditing() override {
    ++*m_asked;
    return m_answer;
  }
  void discardEditing() override {}

 private:
  bool m_answer;
  int* m_asked;
};

TEST(ZVController, CommitStopsAtTheFirstRefusal) {
  auto controller = make<ZVController>();
  EXPECT_TRUE(controller->commitEditing());
  int asked[3] = {0, 0, 0};
  auto first = make<Editor>(true, &asked[0]);
  controller->objectDidBeginEditing(first);
  controller->objectDidBeginEditing(make<Editor>(false, &asked[1]));
  controller->objectDidBeginEditing(make<Editor>(true, &asked[2]));
  // Editors are asked in the order they began. The second refuses, so the third is never asked and
  // the counts are 1, 1, 0.
  EXPECT_FALSE(controller->commitEditing());
  EXPECT_EQ(asked[0], 1);
  EXPECT_EQ(asked[1], 1);
  EXPECT_EQ(asked[2], 0);
  // The list now holds four entries, two of them for the same editor; ending it once removes both
  // and leaves 2.
  controller->objectDidBeginEditing(first);
  controller->objectDidEndEditing(first);  // both entries go
  EXPECT_EQ(controller->editors().size(), 2u);
}

TEST(ZVArrayController, ContentIsAlwaysAMutableArray) {
  auto immutable = makeArray({1, 2});
  auto c = ZVArrayController::createWithContent(Value(immutable));
  // The controller works on its own array, so edits through it do not reach the immutable one
  // passed in.
  EXPECT_NE(c->contentArray(), immutable);
  EXPECT_EQ(c->contentArray()->size(), 2u);
  // A single value that is no array becomes an array of one, and nil becomes an empty array rather
  // than a null one.
  EXPECT_EQ(ZVArrayController::createWithContent(Value(7))->contentArray()->size(), 1u);
  EXPECT_EQ(ZVArrayController::createWithContent(Value())->contentArray()->size(), 0u);
  EXPECT_EQ(c->selectionIndexes(), IndexSet{0});  // avoids an empty selection
  c->setValueForKey(Value(makeArray({3, 3, 4})), "contentArray");
  // Reading the content as a set folds the two 3s into one and gives 2 elements, while the content
  // array itself keeps all 3.
  EXPECT_EQ(c->valueForKey("contentSet").array()->size(), 2u);
  c->setValueForKey(Value(makeArray({5})), "contentArrayForMultipleSelection");  // ignored
  EXPECT_EQ(c->contentArray()->size(), 3u);
}

TEST(ZVArrayController, SortingFilteringAndPreservedSelection) {
  auto c = ZVArrayController::createWithContent(Value(makeArray(people({"d", "b", "a", "c"}))));
  c->setSortDescriptors({SortDescriptor::create("name")});
  EXPECT_EQ(namesOf(c->arrangedObjects().array()), QStringList({"d", "b", "a", "c"}));  // not yet
  c->rearrangeObjects();
  EXPECT_EQ(namesOf(c->arrangedObjects().array()), QStringList({"a", "b", "c", "d"}));
  c->setSelectedObjects({c->arrangedObjects().objectAtIndex(1), c->arrangedObjects().objectAtIndex(3)});
  // Unlike new sort descriptors, a new filter takes effect without a call to rearrangeObjects.
  c->setFilterPredicate(Predicate::withBlock([](const Value& v) { return v.as<Person>()->name() != "b"; }));
  EXPECT_EQ(namesOf(c->arrangedObjects().array()), QStringList({"a", "c", "d"}));
  // b and d were selected at 1 and 3. The filter drops b, so only d stays selected, and its index
  // becomes 2 in a, c, d.
  EXPECT_EQ(namesOf(c->selectedObjects()), QStringList({"d"}));
  EXPECT_EQ(c->selectionIndexes(), IndexSet{2});
  c->setContent(Value(makeArray(people({"x"}))));  // clears the filter on new content
  EXPECT_FALSE(c->filterPredicate());
}

TEST(ZVArrayController, SelectionOperations) {
  auto c = ZVArrayController::createWithContent(Value(makeArray(people({"a", "b", "c", "d", "e"}))));
  // The result tells whether the selection changed, so setting the current one again gives false.
  EXPECT_FALSE(c->setSelectionIndexes({0}));  // already {0}
  // While empty selections are avoided, asking for one leaves the first object selected.
  c->setSelectionIndexes({});
  EXPECT_EQ(c->selectionIndexes(), IndexSet{0});
  c->setSelectionIndexes({1});
  // Index 5 lies beyond the five objects, and taking out 1 would leave nothing selected; the call
  // returns false and the selection stays as it was.
  EXPECT_FALSE(c->removeSelectionIndexes({1, 5}));
  EXPECT_EQ(c->selectionIndexes(), IndexSet{1});
  c->setSelectionIndexes({0, 2});
  // Each selected index moves up by one, so {0, 2} becomes {1, 3}.
  c->selectNext();
  EXPECT_EQ(c->selectionIndexes(), IndexSet({1, 3}));
  c->setSelectionIndexes({2, 4});
  // Index 4 is the last and cannot move, so the whole selection stays put instead of closing up to
  // {3, 4}.
  c->selectNext();
  EXPECT_EQ(c->selectionIndexes(), IndexSet({2, 4}));
  EXPECT_FALSE(c->canSelectNext());
  // An empty selection has nothing to move on, even where an empty one is avoided.
  const bool avoids = c->avoidsEmptySelection();
  // The flag has to be off for the selection to become empty. Turning it on again does not select
  // anything by itself.
  c->setAvoidsEmptySelection(false);
  c->setSelectionIndexes({});
  c->setAvoidsEmptySelection(true);
  c->selectNext();
  EXPECT_EQ(c->selectionIndexes(), IndexSet{});
  c->setAvoidsEmptySelection(avoids);
  c->setSelectionIndexes({0, 2});
  // The same rule at the other end: index 0 cannot move down, so 2 does not move either.
  c->selectPrevious();
  EXPECT_EQ(c->selectionIndexes(), IndexSet({0, 2}));
  c->setSelectionIndexes({1, 2});
  c->selectPrevious();
  EXPECT_EQ(c->selectionIndexes(), IndexSet({0, 1}));
  EXPECT_TRUE(c->homogeneousSelection());
  // The number lands at index 5 behind the five people, so {0, 5} mixes a Person with a number.
  c->addObject(Value(7));
  c->setSelectionIndexes({0, 5});
  EXPECT_FALSE(c->homogeneousSelection());
  c->setAvoidsEmptySelection(false);
  // With nothing selected there is no common class, and the answer is false.
  c->setSelectionIndexes({});
  EXPECT_FALSE(c->homogeneousSelection());
}

TEST(ZVArrayController, InsertAndRemove) {
  auto a = Value(Person::create("a"));
  auto c = ZVArrayController::createWithContent(Value(makeArray({a, a, Value(Person::create("b"))})));
  c->setSelectionIndexes({2});
  auto n = Value(Person::create("n"));
  // The order becomes a, n, a, b. The kept index 2 now means the second a, where it meant b
  // before.
  c->insertObjectAtArrangedObjectIndex(n, 1);
  EXPECT_EQ(c->selectionIndexes(), IndexSet({1, 2}));  // selects inserted, keeps old indexes
  // The order becomes a, a, n, a, b, which puts a at 0, 1 and 3.
  c->insertObjectAtArrangedObjectIndex(a, 0);  // every arranged instance equal to it is selected
  EXPECT_TRUE(c->selectionIndexes()->containsAll(IndexSet{0, 1, 3}));
  // Only one row leaves the arranged objects, 5 to 4, but the content loses all three entries for
  // a and keeps n and b.
  c->removeObjectAtArrangedObjectIndex(0);
  EXPECT_EQ(c->contentArray()->size(), 2u);  // every equal object left the content
  EXPECT_EQ(c->arrangedObjects().count(), 4u);

  auto d = ZVArrayController::createWithContent(Value(makeArray(people({"x", "y"}))));
  d->setSelectionIndex(1);
  d->removeObjectAtArrangedObjectIndex(1);
  EXPECT_EQ(d->selectionIndexes(), IndexSet{0});  // the new last object
  // An object that is not in the content changes nothing.
  d->removeObject(Value(Person::create("stranger")));
  EXPECT_EQ(d->arrangedObjects().count(), 1u);
  d->removeObjectAtArrangedObjectIndex(9);  // out of range: ignored
  EXPECT_EQ(d->arrangedObjects().count(), 1u);
}

TEST(ZVArrayController, ObserversOfArrangedObjectsFollowRearrangement) {
  auto c = ZVArrayController::createWithContent(Value(makeArray(people({"a", "b"}))));
  auto recorder = make<Recorder>();
  c->addObserver(recorder.get(), "arrangedObjects.name");
  auto first = c->arrangedObjects().objectAtIndex(0).asRef<Person>();
  first->setName("A");
  EXPECT_EQ(recorder->entries.size(), 1u);
  c->setSortDescriptors({SortDescriptor::create("name", false)});
  // Rearranging moves the person to another index, and the observer has to stay attached to the
  // object through that.
  c->rearrangeObjects();
  first->setName("AA");
  // Three covers the first rename, the rearrangement and the second rename; further notices are
  // allowed.
  EXPECT_GE(recorder->entries.size(), 3u);
  c->removeObserver(recorder.get(), "arrangedObjects.name");
  // Removing the observer from the controller also has to detach it from each element.
  EXPECT_EQ(first->observationCount(), 0u);
}

}  // namespace
}  // namespace vg::test
