/*
 * Exercises a table of limited size that drops its least recently used entry, and the delegate
 * that hears about departing objects. Most eviction rules are written as short scripts, which
 * run() turns into table calls, and the results are compared with the keys left and the objects a
 * recorder saw. Further tests cover a delegate that changes the table from inside a callback, null
 * and nil handling, and use from several threads. The table holds its delegate weakly, so a test
 * must keep its own reference to the recorder while it wants notifications.
 */
#include "Dozoruzidov/ZVFoundation/ZVLRUTable.h"

#include <gtest/gtest.h>

#include <thread>

namespace vg {
namespace {

class LRURecorder : public ZVLRUTableDelegate {
 public:
  // Null objects are logged under a visible marker, so an unexpected notice for one would show in
  // the compared list.
  void lruTableWillRemoveObject(ZVLRUTable*, const Value& object) override {
    removed << (object.isNull() ? QStringLiteral("<null>") : object.string());
  }
  // With makeRoomBy set, this calls back into the table that is in the middle of a store, so the
  // table has to tolerate a removal from within its own callback.
  void lruTableReachedCapacity(ZVLRUTable* table) override {
    ++reachedCapacity;
    if (!makeRoomBy.isEmpty()) table->removeObjectForKey(Value(makeRoomBy));
  }
  QStringList removed;
  int reachedCapacity = 0;
  QString makeRoomBy;
};

// Runs a script on a table: "+K" stores the object "K" under K ("+K=x" stores "x",
// "+K=null" the null object), "?K" reads K, "-K" removes K, "#n" sets the capacity.
void run(ZVLRUTable& table, const QString& script) {
  // Skipping empty parts means an empty script does nothing, and op[0] always has a character to
  // read.
  for (const QString& op : script.split(u' ', Qt::SkipEmptyParts)) {
    QString arg = op.mid(1);
    switch (op[0].unicode()) {
      case '+': {
        // "+A=A2" gives key "A" and object "A2"; without "=" the key doubles as the object.
        QString key = arg.section(u'=', 0, 0);
        QString object = arg.contains(u'=') ? arg.section(u'=', 1) : key;
        table.setObjectForKey(object == QLatin1String("null") ? Value::null() : Value(object), Value(key));
        break;
      }
      case '?': table.objectForKey(Value(arg)); break;
      case '-': table.removeObjectForKey(Value(arg)); break;
      case '#': table.setCapacity(arg.toULongLong()); break;
    }
  }
}

// Sorting keeps the comparison independent of the order in which the table lists its keys.
QStringList sortedKeys(const ZVLRUTable& table) {
  QStringList keys;
  for (const Value& k : table.allKeys()) keys << k.string();
  keys.sort();
  return keys;
}

struct EvictionCase {
  const char* name;
  uint64_t capacity;
  const char* script;
  const char* remaining;  // sorted keys left, blank separated
  const char* removed;    // objects the delegate heard of, in order
};

TEST(ZVLRUTable, EvictionOrder) {
  // In the third row K leaves on request, N1 takes its place and N2 pushes out X, giving "K X":
  // explicit removals are reported as well as evictions. Replacing A by A2 reports nothing for the
  // old object. Shrinking from 5 to 2 drops three entries and reports the third oldest first,
  // hence "C B A". Setting capacity 0 empties the table, yet a later store still keeps its one
  // entry.
  const EvictionCase cases[] = {
      {"read refreshes", 2, "+A +B ?A +C", "A C", "B"},
      {"replacing keeps the entry and refreshes it", 2, "+A +B +A=A2 +C", "A C", "B"},
      {"removed most recent key", 2, "+X +K -K +N1 +N2", "N1 N2", "K X"},
      {"oldest goes first without reads", 3, "+A +B +C +D +E", "C D E", "A B"},
      {"compaction keeps the order", 3, "+A +B +C ?A ?B ?A ?B ?A ?B ?A ?B +D", "A B D", "C"},
      {"shrinking evicts the oldest, e-th oldest first", 5, "+A +B +C +D +E #2", "D E", "C B A"},
      {"growing evicts nothing", 2, "+A +B #4 +C +D", "A B C D", ""},
      {"null objects leave silently", 1, "+N=null +A +M=null #0", "", "A"},
      {"capacity 0 keeps one entry", 0, "+A +B", "B", "A"},
      {"removing an absent key changes nothing", 2, "+A -Z +B", "A B", ""},
  };
  for (const EvictionCase& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<ZVLRUTable> table = ZVLRUTable::LRUTableWithCapacity(c.capacity);
    Ref<LRURecorder> recorder = make<LRURecorder>();
    table->setDelegate(recorder.get());
    run(*table, QString::fromUtf8(c.script));
    QStringList remaining = QString::fromUtf8(c.remaining).split(u' ', Qt::SkipEmptyParts);
    EXPECT_EQ(sortedKeys(*table), remaining);
    EXPECT_EQ(table->count(), uint64_t(remaining.size()));
    EXPECT_EQ(recorder->removed, QString::fromUtf8(c.removed).split(u' ', Qt::SkipEmptyParts));
  }
}

TEST(ZVLRUTable, DelegateCanMakeRoomWhenFull) {
  Ref<ZVLRUTable> table = ZVLRUTable::LRUTableWithCapacity(2);
  Ref<LRURecorder> recorder = make<LRURecorder>();
  recorder->makeRoomBy = QStringLiteral("B");
  table->setDelegate(recorder.get());
  run(*table, QStringLiteral("+A +B +C"));
  // Storing C finds the table full and asks once; merely filling it with A and B does not ask.
  // Since the delegate removed B, the older A survives.
  EXPECT_EQ(recorder->reachedCapacity, 1);
  EXPECT_EQ(sortedKeys(*table), (QStringList{"A", "C"}));
  EXPECT_EQ(recorder->removed, QStringList{"B"});  // removed by the delegate, nothing evicted
}

TEST(ZVLRUTable, SubscriptsClearAndDelegateLifetime) {
  Ref<ZVLRUTable> table = ZVLRUTable::LRUTableWithCapacity(3);
  table->setObjectForKeyedSubscript(Value(1), Value(QStringLiteral("a")));
  table->setObjectForKeyedSubscript(Value::null(), Value(QStringLiteral("b")));
  EXPECT_EQ(table->objectForKeyedSubscript(Value(QStringLiteral("a"))), Value(1));
  // Storing nil through the subscript removes the key, whereas null, stored under "b" above, is a
  // real entry and still counts.
  table->setObjectForKeyedSubscript(Value(), Value(QStringLiteral("a")));
  EXPECT_TRUE(table->objectForKey(Value(QStringLiteral("a"))).isNil());
  EXPECT_EQ(table->count(), 1u);

  // Keys compare by value: 2 and 2.0 are one key.
  table->setObjectForKey(Value(QStringLiteral("x")), Value(2));
  table->setObjectForKey(Value(QStringLiteral("y")), Value(2.0));
  EXPECT_EQ(table->count(), 2u);
  EXPECT_EQ(table->objectForKey(Value(2)).string(), QStringLiteral("y"));

  // Nil keys and objects are refused.
  table->setObjectForKey(Value(), Value(QStringLiteral("k")));
  // Unlike the subscript form, this call ignores a nil object or key, and the count stays at 2.
  table->setObjectForKey(Value(QStringLiteral("v")), Value());
  EXPECT_EQ(table->count(), 2u);

  Ref<LRURecorder> recorder = make<LRURecorder>();
  // Attached only now, so the recorder hears of nothing but the two entries that clear() drops.
  table->setDelegate(recorder.get());
  table->clear();
  EXPECT_EQ(recorder->removed.size(), 2);  // the null object is told too
  EXPECT_EQ(table->count(), 0u);
  EXPECT_EQ(table->capacity(), 3u);
  EXPECT_EQ(table->delegate(), recorder);

  recorder = nullptr;  // held weakly
  EXPECT_FALSE(table->delegate());
  // Eviction, removal and clearing must all work once the delegate is gone.
  run(*table, QStringLiteral("+A +B +C +D -D"));
  table->clear();
}

TEST(ZVLRUTable, ConcurrentUseKeepsTheTableConsistent) {
  constexpr uint64_t Capacity = 16;
  Ref<ZVLRUTable> table = ZVLRUTable::LRUTableWithCapacity(Capacity);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([table, t] {
      for (int i = 0; i < 4000; ++i) {
        // Forty possible keys compete for 16 places, so the threads keep evicting and replacing
        // one another's entries.
        Value key((i * 7 + t) % 40);
        switch ((i + t) % 5) {
          case 0: table->removeObjectForKey(key); break;
          case 1: table->objectForKey(key); break;
          case 4: if (i % 500 == 0) table->setCapacity(Capacity - uint64_t(t % 2)); break;
          default: table->setObjectForKey(Value(key.toInt() * 10), key); break;
        }
      }
    });
  }
  for (std::thread& th : threads) th.join();
  // The final content depends on how the threads interleave, so only an upper bound can be checked
  // here.
  EXPECT_LE(table->count(), Capacity);
  ValueArray keys = table->allKeys();
  EXPECT_EQ(keys.size(), table->count());
  // Every store writes ten times its key, whichever thread makes it, so an object filed under the
  // wrong key would show.
  for (const Value& key : keys) EXPECT_EQ(table->objectForKey(key).toInt(), key.toInt() * 10);
}

}  // namespace
}  // namespace vg
