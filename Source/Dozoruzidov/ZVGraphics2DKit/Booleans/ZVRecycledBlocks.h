// Blocks of the small objects a boolean operation makes and drops by the hundred
// (pieces, edges, crossings, intersections), kept on a short list per class and per
// thread for the next ones instead of going back to the heap each time.
#pragma once
#include <cstddef>
#include <new>

namespace vg {

// Under the address sanitizer every object has a block of its own, so that one used
// after it was freed is still caught.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool ZVKeepRecycledBlocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool ZVKeepRecycledBlocks = false;
#else
inline constexpr bool ZVKeepRecycledBlocks = true;
#endif
#else
inline constexpr bool ZVKeepRecycledBlocks = true;
#endif

// T's operator new and delete call these; blocks of any other size (a subclass) go
// straight to the heap.
template <class T>
class ZVRecycledBlocks {
 public:
  static void* allocate(size_t size) {
    if (ZVKeepRecycledBlocks && size == sizeof(T) && !gone())
      if (void* block = list().take()) return block;
    return ::operator new(size);
  }

  static void release(void* block, size_t size) noexcept {
    if (ZVKeepRecycledBlocks && block && size == sizeof(T) && !gone() && list().keep(block)) return;
    ::operator delete(block);
  }

 private:
  // Up to a few hundred freed blocks; the rest go back to the heap.
  class List {
   public:
    ~List() {
      gone() = true;
      for (size_t i = 0; i < m_count; ++i) ::operator delete(m_blocks[i]);
    }
    void* take() { return m_count > 0 ? m_blocks[--m_count] : nullptr; }
    bool keep(void* block) {
      if (m_count == Capacity) return false;
      m_blocks[m_count++] = block;
      return true;
    }

   private:
    static constexpr size_t Capacity = 256;
    void* m_blocks[Capacity];
    size_t m_count = 0;
  };

  static List& list() {
    thread_local List blocks;
    return blocks;
  }

  // Set once the thread's list is gone (objects can still be freed late in the
  // thread's exit): from then on blocks come from and go back to the heap.
  static bool& gone() {
    thread_local bool flag = false;
    return flag;
  }
};

}  // namespace vg
