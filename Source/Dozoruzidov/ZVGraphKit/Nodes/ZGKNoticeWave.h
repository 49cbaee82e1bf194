// One wave of change notices running downstream from a change: each port is told once
// per wave, however many paths lead to it, so that notices never fan out along every
// path of a graph with many joins.
#pragma once
#include <cstdint>
#include <unordered_set>

namespace vg {

class ZGKNoticeWave {
 public:
  enum class Phase : uintptr_t { Will = 0, Did = 1 };

  ZGKNoticeWave() : m_owner(s_visited == nullptr) {
    if (m_owner) s_visited = new std::unordered_set<uintptr_t>();
  }
  ~ZGKNoticeWave() {
    if (!m_owner) return;
    delete s_visited;
    s_visited = nullptr;
  }
  ZGKNoticeWave(const ZGKNoticeWave&) = delete;
  ZGKNoticeWave& operator=(const ZGKNoticeWave&) = delete;

  // True the first time the port is met in this phase of the wave.
  bool firstVisit(const void* port, Phase phase) {
    return s_visited->insert(reinterpret_cast<uintptr_t>(port) | uintptr_t(phase)).second;
  }

 private:
  static inline thread_local std::unordered_set<uintptr_t>* s_visited = nullptr;
  bool m_owner;
};

}  // namespace vg
