// Ours beside a peer in one run: each case is timed in three alternating rounds (ours,
// theirs, ours, theirs, ...) on the thread's CPU clock, so that a busy machine slows
// both alike, and the medians and their ratio are printed.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace vg::bench {

struct SideBySideCase {
  std::string name;
  std::function<void()> ours;
  std::function<void()> theirs;  // empty when the peer is not built in
};

inline double threadCPUNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

// CPU nanoseconds per call, over at least a fifth of a second and three calls. The
// clock is read between batches that each take a tenth of a millisecond or more, so that
// reading it (a system call) does not weigh on calls of a few microseconds.
inline double cpuNanosecondsPerCall(const std::function<void()>& operation) {
  const double start = threadCPUNanoseconds();
  int64_t calls = 0, batch = 1;
  double elapsed = 0, last = start;
  do {
    for (int64_t i = 0; i < batch; ++i) operation();
    calls += batch;
    const double now = threadCPUNanoseconds();
    if (now - last < 1e5 && batch < (int64_t(1) << 20)) batch *= 2;
    last = now;
    elapsed = now - start;
  } while (elapsed < 2e8 || calls < 3);
  return elapsed / double(calls);
}

inline double median3(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The value of --benchmark_filter, or "" when none was given.
inline std::string benchmarkFilter(int argc, char** argv) {
  const std::string flag = "--benchmark_filter=";
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]).rfind(flag, 0) == 0) return std::string(argv[i]).substr(flag.size());
  return "";
}

// One row per case whose benchmark name (prefix + case name) the filter selects;
// answers our medians by case.
inline std::map<std::string, double> printSideBySide(const char* peerName, const std::string& prefix, const std::vector<SideBySideCase>& cases,
                            const std::string& filter) {
  std::regex selected(filter.empty() || filter == "all" ? std::string(".") : filter);
  std::map<std::string, double> oursByCase;
  std::printf("\n%-34s %14s %14s %8s   (medians of three alternating rounds, CPU time)\n", "case", "ours ns",
              peerName, "ratio");
  for (const SideBySideCase& c : cases) {
    if (!std::regex_search(prefix + c.name, selected)) continue;
    std::vector<double> ours, theirs;
    for (int round = 0; round < 3; ++round) {
      ours.push_back(cpuNanosecondsPerCall(c.ours));
      if (c.theirs) theirs.push_back(cpuNanosecondsPerCall(c.theirs));
    }
    oursByCase[c.name] = median3(ours);
    std::printf("%-34s %14.0f", c.name.c_str(), median3(ours));
    if (c.theirs)
      std::printf(" %14.0f %8.2f\n", median3(theirs), median3(ours) / median3(theirs));
    else
      std::printf(" %14s %8s\n", "-", "-");
  }
  std::printf("(ratio = ours / %s: below 1 means ours is faster)\n", peerName);
  return oursByCase;
}

}  // namespace vg::bench
