// Bounds the nesting of value reads and change notices, so that a graph read from a
// hostile file (a loop, or a chain thousands of nodes deep) gives up instead of
// overflowing the stack.
#pragma once

namespace vg {

class ZGKDepthGuard {
 public:
  ZGKDepthGuard() : m_ok(++s_depth <= Limit) {}
  ~ZGKDepthGuard() { --s_depth; }
  ZGKDepthGuard(const ZGKDepthGuard&) = delete;
  ZGKDepthGuard& operator=(const ZGKDepthGuard&) = delete;
  bool ok() const { return m_ok; }

 private:
  static constexpr int Limit = 1000;
  static inline thread_local int s_depth = 0;
  bool m_ok;
};

}  // namespace vg
