// The main of the benchmarks that need the interface: a started application (on Qt's
// offscreen platform when no display is given), then the benchmarks the arguments select.
#pragma once
#include <benchmark/benchmark.h>

#include <QtGlobal>

#include "Platform/UI/Application/Application.h"

namespace vg::bench {

inline int runInterfaceBenchmarks(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  if (!Application::start(argc, argv)) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Application::shutdown();
  return 0;
}

}  // namespace vg::bench
