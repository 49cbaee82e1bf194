// Reads and writes of the least-recently-used table at the system's cache sizes, each
// beside its peer in the same run: Qt's least-recently-used QCache doing the same with
// the same keys.
#include <benchmark/benchmark.h>

#include <QCache>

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

// The peers. QCache costs each entry 1 and drops the least recently used beyond
// its maximum cost; it owns its objects.
using PeerCache = QCache<QString, int>;

std::vector<QString> makePeerKeys(size_t n) {
  std::vector<QString> keys;
  for (const Value& k : makeKeys(n)) keys.push_back(k.string());
  return keys;
}

void fillPeer(PeerCache& cache, const std::vector<QString>& keys) {
  for (const QString& k : keys) cache.insert(k, new int(1));
}

// A full cache of `state.range(0)` entries, visited every seventh key in turn.
template <class Visit>
void visitFullPeer(benchmark::State& state, Visit visit) {
  size_t capacity = size_t(state.range(0));
  PeerCache cache{qsizetype(capacity)};
  std::vector<QString> keys = makePeerKeys(capacity);
  fillPeer(cache, keys);
  size_t i = 0;
  for (auto _ : state) {
    visit(cache, keys[i]);
    i = (i + 7) % capacity;
  }
}

void LRUGet_QCachePeer(benchmark::State& state) {
  visitFullPeer(state, [](PeerCache& cache, const QString& key) { benchmark::DoNotOptimize(cache.object(key)); });
}
BENCHMARK(LRUGet_QCachePeer)->Arg(20)->Arg(200);

void LRUGetMostRecent_QCachePeer(benchmark::State& state) {
  PeerCache cache(200);
  std::vector<QString> keys = makePeerKeys(200);
  fillPeer(cache, keys);
  for (auto _ : state) benchmark::DoNotOptimize(cache.object(keys.back()));
}
BENCHMARK(LRUGetMostRecent_QCachePeer);

void LRUPutEvicting_QCachePeer(benchmark::State& state) {
  size_t capacity = size_t(state.range(0));
  PeerCache cache{qsizetype(capacity)};
  std::vector<QString> keys = makePeerKeys(capacity * 4);
  size_t i = 0;
  for (auto _ : state) {
    cache.insert(keys[i], new int(int(i)));
    i = (i + 1) % keys.size();
  }
}
BENCHMARK(LRUPutEvicting_QCachePeer)->Arg(20)->Arg(200);

void LRUPutExisting_QCachePeer(benchmark::State& state) {
  visitFullPeer(state, [](PeerCache& cache, const QString& key) { cache.insert(key, new int(2)); });
}
BENCHMARK(LRUPutExisting_QCachePeer)->Arg(20)->Arg(200);

}  // namespace

BENCHMARK_MAIN();
