/*
 * Checks index sets, the sorting of values by several keys and the catching of undefined keys.
 * Each test builds its own data, so they can run in any order. The traps are the exception to
 * plain values: they act by scope, so their nesting decides which one takes a key.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/Collections/IndexSet.h"
#include "Platform/Foundation/Collections/SortDescriptor.h"
#include "Platform/Foundation/UndefinedKeyTrap.h"

namespace vg {
namespace {

TEST(IndexSet, ShiftsAddsAndRemoves) {
  // Indexes from "from" upwards move by delta and lower ones stay. In {0, 1} the 1 lands on 0 and
  // merges with it; in {5} moved by -9 the result falls below zero and is dropped.
  struct Case {
    IndexSet start;
    size_t from;
    std::ptrdiff_t delta;
    IndexSet shifted;
  } cases[] = {{{0, 2}, 0, 1, {1, 3}},    {{1, 3}, 1, -1, {0, 2}},  {{0, 3}, 2, -1, {0, 2}},
               {{0, 1}, 1, -1, {0}},      {{5}, 0, -9, {}},         {{2, 4}, 3, 2, {2, 6}}};
  for (auto& c : cases) {
    IndexSet s = c.start;
    s.shift(c.from, c.delta);
    EXPECT_EQ(s, c.shifted) << c.from << " " << c.delta;
  }
  IndexSet s{4, 1, 4};
  EXPECT_EQ(s.indexes(), (std::vector<size_t>{1, 4}));
  s.add(IndexSet{2, 9});
  s.remove(IndexSet{1, 9});
  EXPECT_EQ(s, IndexSet({2, 4}));
  EXPECT_TRUE(s.containsAll({2}));
  EXPECT_FALSE(s.containsAll({2, 3}));
  EXPECT_EQ(IndexSet().first(), IndexSet::NotFound);
  EXPECT_EQ(s.shifted(-3), IndexSet({1}));
}

TEST(SortDescriptor, SortsStablyByKeysInTurn) {
  ValueArray rows{Value(makeDictionary({{"n", "b"}, {"k", 2}})), Value(makeDictionary({{"n", "a"}, {"k", 2}})),
                  Value(makeDictionary({{"n", "c"}, {"k", 1}})), Value(makeDictionary({{"k", 3}}))};
  // Falling k puts the row with 3 first and the one with 1 last; n orders the two rows with 2. The
  // first row has no n and reads as an empty string.
  sortValues(rows, {SortDescriptor::create("k", false), SortDescriptor::create("n")});
  QStringList order;
  for (auto& r : rows) order << r.valueForKey("n").string();
  EXPECT_EQ(order, QStringList({"", "a", "b", "c"}));
  EXPECT_LT(SortDescriptor::compareValues(Value(), Value(1)), 0);  // nil first
  EXPECT_GT(SortDescriptor::compareValues(Value(2.5), Value(2)), 0);
  EXPECT_TRUE(Predicate::withBlock([](const Value& v) { return v.toInt() > 1; })->evaluate(Value(2)));
}

TEST(UndefinedKeyTrap, TakesUndefinedKeysInsteadOfLogging) {
  auto object = make<Object>();
  {
    UndefinedKeyTrap outer;
    {
      UndefinedKeyTrap inner;
      EXPECT_TRUE(object->valueForKey("nothing").isNil());
      object->setValueForKey(Value(1), "nothing");
      // Reading and writing the key count one each, and the innermost trap takes both, so the
      // outer one stays unsprung.
      EXPECT_EQ(inner.count(), 2);
      EXPECT_EQ(inner.firstKey(), "nothing");
    }
    EXPECT_FALSE(outer.sprung());
  }
  // With both traps out of scope nobody takes the key.
  EXPECT_FALSE(UndefinedKeyTrap::take(*object, "x"));
}

}  // namespace
}  // namespace vg
