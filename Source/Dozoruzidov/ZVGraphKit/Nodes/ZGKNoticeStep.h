// One step of a change notice running downstream. The step is refused when notices nest
// too deep (a hostile graph), and when its port was already told in this wave: each port
// hears a change once per wave, however many paths lead to it, so that notices never fan
// out along every path of a graph with many joins.
#pragma once
#include <cstdint>
#include <unordered_set>

#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKDepthGuard.h"

namespace vg {

class ZGKNoticeStep {
 public:
  enum class Phase : uintptr_t { Will = 0, Did = 1 };

  ZGKNoticeStep(const void* port, Phase phase) : m_owner(s_visited == nullptr) {
    if (m_owner) s_visited = new std::unordered_set<uintptr_t>();
    m_proceed = m_depth.ok() && s_visited->insert(reinterpret_cast<uintptr_t>(port) | uintptr_t(phase)).second;
  }
  ~ZGKNoticeStep() {
    if (!m_owner) return;
    delete s_visited;
    s_visited = nullptr;
  }
  ZGKNoticeStep(const ZGKNoticeStep&) = delete;
  ZGKNoticeStep& operator=(const ZGKNoticeStep&) = delete;

  bool proceed() const { return m_proceed; }

 private:
  static inline thread_local std::unordered_set<uintptr_t>* s_visited = nullptr;
  ZGKDepthGuard m_depth;
  bool m_owner;
  bool m_proceed = false;
};

}  // namespace vg
