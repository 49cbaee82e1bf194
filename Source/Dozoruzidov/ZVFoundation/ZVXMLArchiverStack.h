// Deep object graphs are coded recursively. When the running stack gets short, the
// coders carry on on a fresh, larger stack of the same thread, so nesting is bounded
// by the archive's depth limit and not by the caller's stack.
#pragma once
#include <type_traits>

namespace vg::zvxml {

// Whether less than the reserve a coding step needs is left on the running stack.
bool stackIsLow() noexcept;

// Runs body(context) on a fresh stack of this thread and returns when it is done;
// an exception leaving the body is thrown again here. False when no stack could be made.
bool runOnFreshStack(void (*body)(void*), void* context);

// Runs f here, or on a fresh stack when this one is short; false when it could not run.
template <class F>
bool runWithStackReserve(F&& f) {
  if (!stackIsLow()) {
    f();
    return true;
  }
  return runOnFreshStack([](void* c) { (*static_cast<std::remove_reference_t<F>*>(c))(); }, &f);
}

}  // namespace vg::zvxml
