// Reads and writes of the least-recently-used table at the system's cache sizes.
#include <benchmark/benchmark.h>

#include "Dozoruzidov/ZVFoundation/ZVLRUTable.h"

namespace {

using vg::Value;

std::vector<Value> makeKeys(size_t n) {
  std::vector<Value> keys;
  keys.reserve(n);
  for (size_t i = 0; i < n; ++i) keys.emplace_back(QStringLiteral("image-%1.png").arg(i));
  return keys;
}

// Hits spread over every entry of a full table.
void LRUGet(benchmark::State& state) {
  size_t capacity = size_t(state.range(0));
  auto table = vg::ZVLRUTable::LRUTableWithCapacity(capacity);
  std::vector<Value> keys = makeKeys(capacity);
  for (const Value& k : keys) table->setObjectForKey(Value(1), k);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(table->objectForKey(keys[i]));
    i = (i + 7) % capacity;
  }
}
BENCHMARK(LRUGet)->Arg(20)->Arg(200);

// Repeated reads of the most recently used key (the early exit).
void LRUGetMostRecent(benchmark::State& state) {
  auto table = vg::ZVLRUTable::LRUTableWithCapacity(200);
  std::vector<Value> keys = makeKeys(200);
  for (const Value& k : keys) table->setObjectForKey(Value(1), k);
  for (auto _ : state) benchmark::DoNotOptimize(table->objectForKey(keys.back()));
}
BENCHMARK(LRUGetMostRecent);

// New keys into a full table: one eviction per insertion.
void LRUPutEvicting(benchmark::State& state) {
  size_t capacity = size_t(state.range(0));
  auto table = vg::ZVLRUTable::LRUTableWithCapacity(capacity);
  std::vector<Value> keys = makeKeys(capacity * 4);
  size_t i = 0;
  for (auto _ : state) {
    table->setObjectForKey(Value(int(i)), keys[i]);
    i = (i + 1) % keys.size();
  }
}
BENCHMARK(LRUPutEvicting)->Arg(20)->Arg(200);

// Replacing the objects of keys already present.
void LRUPutExisting(benchmark::State& state) {
  size_t capacity = size_t(state.range(0));
  auto table = vg::ZVLRUTable::LRUTableWithCapacity(capacity);
  std::vector<Value> keys = makeKeys(capacity);
  for (const Value& k : keys) table->setObjectForKey(Value(1), k);
  size_t i = 0;
  for (auto _ : state) {
    table->setObjectForKey(Value(2), keys[i]);
    i = (i + 7) % capacity;
  }
}
BENCHMARK(LRUPutExisting)->Arg(20)->Arg(200);

}  // namespace

BENCHMARK_MAIN();
