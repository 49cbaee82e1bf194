// Reading binary property lists whose containers are shared: the refusal of one that
// would expand to 2^41 values, beside the floor in the same run (a list of the same
// containers held once each), and the largest sharing a small list may still ask for
// (2^18 values from a few hundred bytes). Peak memory of the process so far is shown
// with each; the benchmarks run in this order.
#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include "Platform/Foundation/PropertyList.h"

namespace vg {
namespace {

// `levels` arrays, each holding the next one `holds` times, the last holding a string.
QByteArray arrayChain(int levels, int holds) {
  QByteArray out("bplist00");
  std::vector<int> offsets;
  for (int i = 0; i < levels; ++i) {
    offsets.push_back(int(out.size()));
    out += char(0xA0 | holds);
    for (int k = 0; k < holds; ++k) out += char(i + 1);
  }
  offsets.push_back(int(out.size()));
  out += QByteArray::fromHex("546c656166");  // "leaf"
  const int table = int(out.size());
  for (int offset : offsets) out += char(offset >> 8), out += char(offset & 0xFF);
  out += QByteArray(6, '\0') + char(2) + char(1);
  auto big64 = [&](uint64_t v) {
    for (int i = 7; i >= 0; --i) out += char((v >> (8 * i)) & 0xFF);
  };
  big64(offsets.size());
  big64(0);
  big64(uint64_t(table));
  return out;
}

void read(benchmark::State& state, const QByteArray& data, bool expectRead) {
  for (auto _ : state) {
    Value v = PropertyListSerialization::propertyListWithData(data);
    if (v.isNil() == expectRead) state.SkipWithError("unexpected outcome");
    benchmark::DoNotOptimize(v);
  }
  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  state.counters["bytes_in"] = double(data.size());
  state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
}

void BM_RefuseFortySharedLevels(benchmark::State& state) { read(state, arrayChain(40, 2), false); }
void BM_FloorFortyLevelsHeldOnce(benchmark::State& state) { read(state, arrayChain(40, 1), true); }
void BM_ReadSeventeenSharedLevels(benchmark::State& state) { read(state, arrayChain(17, 2), true); }

BENCHMARK(BM_RefuseFortySharedLevels);
BENCHMARK(BM_FloorFortyLevelsHeldOnce);
BENCHMARK(BM_ReadSeventeenSharedLevels)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vg

BENCHMARK_MAIN();
