// Cost of the log gate at sites that do not log, and of the DEBUG filter search,
// beside the floor of a refused site in the same run: one relaxed load of a threshold
// and a comparison.
#include <benchmark/benchmark.h>

#include <atomic>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"

namespace {

void BM_GateRefusesBelowThreshold(benchmark::State& state) {
  vg::ZVLogSetThreshold(vg::ZVLogLevelWarn);
  for (auto _ : state) benchmark::DoNotOptimize(vg::ZVShouldLog(vg::ZVLogLevelInfo, __PRETTY_FUNCTION__));
}
BENCHMARK(BM_GateRefusesBelowThreshold);

void BM_DebugSiteRefusedByFilter(benchmark::State& state) {
  vg::ZVLogSetThreshold(vg::ZVLogLevelDebug);
  QString filter = QStringLiteral("Page,Element,Balloon");
  vg::ZVLogSetDebugFilter(&filter);
  for (auto _ : state) benchmark::DoNotOptimize(vg::ZVShouldLog(vg::ZVLogLevelDebug, __PRETTY_FUNCTION__));
  vg::ZVLogSetDebugFilter(nullptr);
}
BENCHMARK(BM_DebugSiteRefusedByFilter);

void BM_RefusedSiteWithArguments(benchmark::State& state) {
  vg::ZVLogSetThreshold(vg::ZVLogLevelWarn);
  int n = 0;
  for (auto _ : state) {
    ZVLogInfo("value %d of %@", ++n, QStringLiteral("never formatted"));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RefusedSiteWithArguments);

std::atomic<int> floorThreshold{int(vg::ZVLogLevelWarn)};

void BM_GateFloor_AtomicThreshold(benchmark::State& state) {
  int level = int(vg::ZVLogLevelInfo);
  for (auto _ : state) {
    benchmark::DoNotOptimize(level);
    benchmark::DoNotOptimize(level >= floorThreshold.load(std::memory_order_relaxed));
  }
}
BENCHMARK(BM_GateFloor_AtomicThreshold);

}  // namespace

BENCHMARK_MAIN();
