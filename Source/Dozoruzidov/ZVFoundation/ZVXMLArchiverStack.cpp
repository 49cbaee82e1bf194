/*
 * Tells how much room is left on the running stack and, on request, runs a function on a separate
 * 256 MiB stack of the same thread by switching ucontext contexts. The check compares the current
 * frame address with a per-thread limit, which is replaced while the function runs on its new
 * stack and put back afterwards. Nested switches therefore unwind in reverse order, each with its
 * own limit.
 */
#include "Dozoruzidov/ZVFoundation/ZVXMLArchiverStack.h"

#include <pthread.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdint>
#include <exception>

#if defined(__SANITIZE_ADDRESS__)
#define VG_ASAN_FIBERS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VG_ASAN_FIBERS 1
#endif
#endif

#ifdef VG_ASAN_FIBERS
#include <sanitizer/common_interface_defs.h>
#endif

namespace vg::zvxml {

namespace {

// Room kept free below the deepest coding step: one object's coder and what it calls.
constexpr size_t Reserve = size_t(1) << 20;
constexpr size_t FreshStackSize = size_t(256) << 20;

// The lowest address the running stack may reach before a fresh one is needed.
thread_local uintptr_t t_limit = 0;

uintptr_t stackPointer() { return reinterpret_cast<uintptr_t>(__builtin_frame_address(0)); }

// Stacks grow downwards and the reported base is the lowest address, so the limit lies one reserve
// above it.
uintptr_t nativeLimit() {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    void* base = nullptr;
    size_t size = 0;
    int rc = pthread_attr_getstack(&attr, &base, &size);
    pthread_attr_destroy(&attr);
    if (rc == 0 && base && size > 0) return reinterpret_cast<uintptr_t>(base) + Reserve;
  }
  return stackPointer() - Reserve;  // unknown bounds: allow one reserve more from here
}

// Lives in the frame of runOnFreshStack, which stays suspended and valid until the switch back.
struct Fiber {
  ucontext_t caller;
  ucontext_t context;
  void (*body)(void*) = nullptr;
  void* argument = nullptr;
  char* stack = nullptr;
  std::exception_ptr error;
  const void* callerBottom = nullptr;
  size_t callerSize = 0;
};

// Hands the fiber to fiberMain, because makecontext can portably pass only int arguments.
thread_local Fiber* t_starting = nullptr;

void fiberMain() {
  Fiber* f = t_starting;
#ifdef VG_ASAN_FIBERS
  __sanitizer_finish_switch_fiber(nullptr, &f->callerBottom, &f->callerSize);
#endif
  t_limit = reinterpret_cast<uintptr_t>(f->stack) + Reserve;
  try {
    f->body(f->argument);
  } catch (...) {
    // Unwinding cannot cross from one context to another, so the exception is stored and thrown
    // again on the caller's stack.
    f->error = std::current_exception();
  }
#ifdef VG_ASAN_FIBERS
  __sanitizer_start_switch_fiber(nullptr, f->callerBottom, f->callerSize);
#endif
  // With uc_link null, returning from this function would end the thread, so it leaves by
  // switching back.
  swapcontext(&f->context, &f->caller);
}

}  // namespace

bool stackIsLow() noexcept {
  if (!t_limit) t_limit = nativeLimit();
  return stackPointer() < t_limit;
}

bool runOnFreshStack(void (*body)(void*), void* context) {
  void* memory = mmap(nullptr, FreshStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK,
                      -1, 0);
  if (memory == MAP_FAILED) return false;
  mprotect(memory, size_t(sysconf(_SC_PAGESIZE)), PROT_NONE);  // guard page below the stack

  Fiber f;
  f.body = body;
  f.argument = context;
  f.stack = static_cast<char*>(memory);
  if (getcontext(&f.context) != 0) {
    munmap(memory, FreshStackSize);
    return false;
  }
  f.context.uc_stack.ss_sp = memory;
  f.context.uc_stack.ss_size = FreshStackSize;
  f.context.uc_link = nullptr;
  makecontext(&f.context, fiberMain, 0);

  const uintptr_t savedLimit = t_limit;
  t_starting = &f;
#ifdef VG_ASAN_FIBERS
  void* fakeStack = nullptr;
  __sanitizer_start_switch_fiber(&fakeStack, memory, FreshStackSize);
#endif
  swapcontext(&f.caller, &f.context);
#ifdef VG_ASAN_FIBERS
  __sanitizer_finish_switch_fiber(fakeStack, nullptr, nullptr);
#endif
  t_limit = savedLimit;
  munmap(memory, FreshStackSize);
  // The exception object is not on the unmapped stack, so it can be thrown after munmap.
  if (f.error) std::rethrow_exception(f.error);
  return true;
}

}  // namespace vg::zvxml
