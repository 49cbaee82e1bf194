// Cost of the log gate at sites that do not log, and of the DEBUG filter search.
#include <benchmark/benchmark.h>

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

}  // namespace

BENCHMARK_MAIN();
