/*
 * Checks the dictionary controller, which shows a dictionary as rows sorted by key, and the user
 * defaults controller, which puts a buffer of values in front of the stored defaults. Edits of a
 * row write through to the dictionary. Edits of the defaults values wait in the buffer until save
 * writes them or revert drops them, unless the controller applies them immediately.
 */
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVFoundation/Controllers/ControllerTestModel.h"
#include "Dozoruzidov/ZVFoundation/Controllers/ZVDictionaryController.h"
#include "Dozoruzidov/ZVFoundation/Controllers/ZVUserDefaultsController.h"
#include "Platform/Foundation/UserDefaults.h"
#include "TestSupport.h"

namespace vg::test {
namespace {

// Every arranged object has to be a row proxy, since the cast is used without a check.
QStringList rowKeys(const ZVDictionaryController& c) {
  QStringList keys;
  for (auto& row : c.arrangedObjects().array()) keys << row.as<ZVDictionaryControllerProxy>()->key();
  return keys;
}

TEST(ZVDictionaryController, RowsByKeyAndEditing) {
  auto c = make<ZVDictionaryController>();
  auto dict = makeDictionary({{"zeta", 1}, {"alpha", 2}});
  c->setContent(Value(dict));
  // The dictionary was written with "zeta" first; the rows come out ordered by key.
  EXPECT_EQ(rowKeys(*c), QStringList({"alpha", "zeta"}));
  auto rows = c->arrangedObjects().array();
  // The row writes into the very dictionary that was set as content, so the test sees 20 through
  // its own pointer.
  rows[0].as<ZVDictionaryControllerProxy>()->setValue(Value(20));
  EXPECT_EQ(dict->get("alpha").toInt(), 20);
  rows[1].as<ZVDictionaryControllerProxy>()->setKey("alpha");  // shows another entry, changes nothing
  EXPECT_EQ(rows[1].as<ZVDictionaryControllerProxy>()->value().toInt(), 20);
  EXPECT_EQ(dict->count(), 2u);

  auto before = c->arrangedObjects().array();
  c->setContent(Value(dict));  // identical: rows kept
  EXPECT_TRUE(c->arrangedObjects().array()[0].isIdenticalTo(before[0]));
  c->setContent(Value(std::make_shared<Dictionary>(*dict)));  // an equal copy: rebuilt
  EXPECT_FALSE(c->arrangedObjects().array()[0].isIdenticalTo(before[0]));
  // A new row starts with the placeholder key "key" and no value.
  auto row = c->newObject().asRef<ZVDictionaryControllerProxy>();
  EXPECT_EQ(row->key(), "key");
  EXPECT_TRUE(row->value().isNil());
  // A selection marker counts as no content: there are no rows and no dictionary.
  c->setContent(ZVNoSelectionMarker());
  EXPECT_EQ(c->arrangedObjects().count(), 0u);
  EXPECT_FALSE(c->contentDictionary());
}

// The folder is declared first because the defaults take their path from it; it is also destroyed
// last.
struct DefaultsFixture : ::testing::Test {
  TemporaryFolder folder;
  Ref<UserDefaults> defaults = make<UserDefaults>(folder.file("defaults.plist"), QStringList{"test"});
};

TEST_F(DefaultsFixture, ReadingBuffersAndInitialValuesCountAsUnapplied) {
  defaults->setObjectForKey(Value("stored"), "a");
  auto c = ZVUserDefaultsController::create(defaults.get(), makeDictionary({{"b", "initial"}}));
  // A value that comes from the stored defaults is buffered as it is, so nothing is pending.
  EXPECT_EQ(c->values().valueForKey("a").string(), "stored");
  EXPECT_FALSE(c->hasUnappliedChanges());
  // "b" exists only among the initial values. Reading it buffers a value the defaults do not hold,
  // so a mere read makes changes pending.
  EXPECT_EQ(c->values().valueForKey("b").string(), "initial");
  EXPECT_TRUE(c->hasUnappliedChanges());
  EXPECT_TRUE(c->values().valueForKey("none").isNil());
}

TEST_F(DefaultsFixture, BufferedChangesSaveOrRevert) {
  defaults->setObjectForKey(Value("old"), "a");
  auto c = ZVUserDefaultsController::create(defaults.get(), nullptr);
  c->setAppliesImmediately(false);
  c->values().setValueForKey(Value("new"), "a");
  EXPECT_TRUE(c->hasUnappliedChanges());
  EXPECT_EQ(defaults->objectForKey("a").string(), "old");
  // Reverting drops the buffered "new", and the next read fetches "old" from the defaults again.
  c->revert();
  EXPECT_EQ(c->values().valueForKey("a").string(), "old");
  c->values().setValueForKey(Value("new"), "a");
  c->save();
  EXPECT_EQ(defaults->objectForKey("a").string(), "new");
  EXPECT_FALSE(c->hasUnappliedChanges());
}

TEST_F(DefaultsFixture, AChangedDefaultReplacesTheBufferAndIsAnnounced) {
  auto c = ZVUserDefaultsController::create(defaults.get(), nullptr);
  c->setAppliesImmediately(false);
  c->values().setValueForKey(Value("buffered"), "a");
  // The recorder joins after the buffered write, so the one entry expected below can only come
  // from the change made in the defaults.
  auto recorder = make<Recorder>();
  c->values().addObserver(recorder.get(), "a", ObservingOptionNew);
  // A change made directly in the defaults wins over the pending buffered value.
  defaults->setObjectForKey(Value("elsewhere"), "a");
  EXPECT_EQ(c->values().valueForKey("a").string(), "elsewhere");
  ASSERT_EQ(recorder->count("a"), 1u);
  EXPECT_EQ(recorder->entries.back().change.newValue.string(), "elsewhere");
  c->values().removeObserver(recorder.get(), "a");
}

TEST_F(DefaultsFixture, ControllerAndValuesAreFreed) {
  // Declared outside the block so that it can be tested after the controller is gone. If
  // controller and values held each other strongly, lock() would still succeed.
  WeakRef<ZVUserDefaultsControllerProxy> values;
  {
    auto c = ZVUserDefaultsController::create(defaults.get(), nullptr);
    values = WeakRef<ZVUserDefaultsControllerProxy>(&c->values());
  }
  EXPECT_FALSE(values.lock());
}

}  // namespace
}  // namespace vg::test
