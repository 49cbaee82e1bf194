/*
 * Provides integer pixel rectangles and the float buffers that hold rendered pixels, grey or RGBA.
 * Buffers take their memory from a process-wide pool and give it back when destroyed, so a new
 * buffer may hold old pixels unless clearing was asked for. The pool matches blocks by exact size,
 * which is why allocation and release must round the size in the same way. A background thread
 * frees blocks that stay unused.
 */
#include "Platform/Imaging/PixelBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <new>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace vg {

namespace {
// Two clamped coordinates differ by at most 2^30, which still fits an int.
constexpr double PixelCoordinateLimit = 536870912.0;  // 2^29: widths stay within int

int clampCoordinate(double v) { return int(std::clamp(v, -PixelCoordinateLimit, PixelCoordinateLimit)); }
}  // namespace

PixelRect pixelRectEnclosing(const Rect& r) {
  // NaN must go before the conversions below, as casting it to int is undefined.
  if (std::isnan(r.origin.x) || std::isnan(r.origin.y) || std::isnan(r.size.width) || std::isnan(r.size.height))
    return {};
  if (std::isinf(r.origin.x) && std::isinf(r.origin.y) && r.origin.x > 0) return {};  // null rect
  if (r.size.width <= 0 || r.size.height <= 0) return {};
  // The small tolerance absorbs rounding errors: a right edge at 10.0000000001 still ends at 10
  // and does not add a column.
  const int x0 = clampCoordinate(std::floor(r.minX() + 1e-9));
  const int y0 = clampCoordinate(std::floor(r.minY() + 1e-9));
  const int x1 = clampCoordinate(std::ceil(r.maxX() - 1e-9));
  const int y1 = clampCoordinate(std::ceil(r.maxY() - 1e-9));
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
  if (a.isEmpty() || b.isEmpty()) return {};
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect unite(const PixelRect& a, const PixelRect& b) {
  // An empty rect must not take part, or its origin would stretch the union towards it.
  if (a.isEmpty()) return b;
  if (b.isEmpty()) return a;
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.maxX(), b.maxX()), y1 = std::max(a.maxY(), b.maxY());
  return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect inset(const PixelRect& r, int dx, int dy) {
  if (r.isEmpty()) return r;
  // Negative amounts grow the rect. Insetting a width of 5 by 3 gives -1, which is returned as the
  // plain empty rect.
  PixelRect out{r.x + dx, r.y + dy, r.width - 2 * dx, r.height - 2 * dy};
  return out.isEmpty() ? PixelRect{} : out;
}

namespace {
// Freed pixel memory kept for reuse: fresh pages cost a fault each and the kernel's
// zeroing, which for large buffers outweighs the work done on them. A block no render
// takes back within a minute goes back to the system.
class BlockPool {
 public:
  // Enough for the buffers of one render of the largest pictures (a 96 MP blur holds two
  // of 1.5 GB), within a quarter of the memory: between 512 MB and 8 GB.
  static size_t maximumBytes() {
    static const size_t bytes = [] {
      const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
      // If the system does not tell its memory size, this is 0 and the clamp gives 512 MB. With 16
      // GB the limit is 4 GB.
      const size_t physical = pages > 0 && pageSize > 0 ? size_t(pages) * size_t(pageSize) : 0;
      return std::clamp(physical / 4, size_t(512) << 20, size_t(8) << 30);
    }();
    return bytes;
  }
  static constexpr std::chrono::seconds IdleLife{60};

  float* take(size_t bytes) {
    std::lock_guard lock(m_mutex);
    // Matches the exact size, so a block never changes size while it is reused. Its contents are
    // left as they were.
    for (auto it = m_blocks.begin(); it != m_blocks.end(); ++it)
      if (it->bytes == bytes) {
        float* p = it->pixels;
        m_total -= bytes;
        m_blocks.erase(it);
        return p;
      }
    return nullptr;
  }

  void give(float* p, size_t bytes) {
    const size_t maximum = maximumBytes();
    // A block above half the limit would push out much of the pool, so it is freed at once.
    if (bytes > maximum / 2) {
      std::free(p);
      return;
    }
    // Evicted blocks are collected under the lock and freed after it, so other threads do not wait
    // for the system to take back the memory.
    std::vector<float*> dropped;
    {
      std::lock_guard lock(m_mutex);
      m_blocks.push_back({bytes, p, std::chrono::steady_clock::now()});
      m_total += bytes;
      while (m_total > maximum) {
        dropped.push_back(m_blocks.front().pixels);
        m_total -= m_blocks.front().bytes;
        m_blocks.erase(m_blocks.begin());
      }
      if (!m_reaping) {
        m_reaping = true;
        // Lives as long as the process; the pool is never destroyed.
        std::thread([this] { reap(); }).detach();
      }
    }
    // Wakes the reaper if it sleeps on an empty pool; it is the one thread that waits here.
    m_kept.notify_one();
    for (float* block : dropped) std::free(block);
  }

 private:
  struct Block {
    size_t bytes;
    float* pixels;
    std::chrono::steady_clock::time_point given;
  };

  // Frees the blocks kept longer than their idle life, oldest first.
  void reap() {
    std::unique_lock lock(m_mutex);
    for (;;) {
      if (m_blocks.empty()) {
        m_kept.wait(lock);
        continue;
      }
      const auto due = m_blocks.front().given + IdleLife;
      // The oldest block can be taken or evicted during the wait, and wake-ups can be spurious, so
      // the loop looks at the front again each time.
      if (std::chrono::steady_clock::now() < due) {
        m_kept.wait_until(lock, due);
        continue;
      }
      std::vector<float*> expired;
      while (!m_blocks.empty() && m_blocks.front().given + IdleLife <= std::chrono::steady_clock::now()) {
        expired.push_back(m_blocks.front().pixels);
        m_total -= m_blocks.front().bytes;
        m_blocks.erase(m_blocks.begin());
      }
      // Frees without the lock so that renders can use the pool meanwhile; it is taken again
      // before the loop reads the list.
      lock.unlock();
      for (float* block : expired) std::free(block);
      lock.lock();
    }
  }

  std::mutex m_mutex;
  std::condition_variable m_kept;
  std::vector<Block> m_blocks;  // oldest first
  // Sum of the bytes in m_blocks, changed together with the list under the mutex.
  size_t m_total = 0;
  bool m_reaping = false;
};

BlockPool& pool() {
  // Never deleted, because the detached reaper keeps using it and buffers may still be released
  // during exit.
  static BlockPool* p = new BlockPool;  // lives for the whole run, with its reaper
  return *p;
}

constexpr size_t HugePageBytes = size_t(2) << 20;
// From this size a block is huge-page aligned and asks for huge pages: on some systems a
// first touch of small pages costs more than the work done on a buffer.
constexpr size_t HugePageBlockMinimum = size_t(4) << 20;

size_t blockBytes(size_t bytes) {
  // aligned_alloc wants a size that is a multiple of the alignment. 5 MB becomes 6 MB in whole
  // huge pages, and 100 bytes become 128.
  return bytes >= HugePageBlockMinimum ? (bytes + HugePageBytes - 1) / HugePageBytes * HugePageBytes
                                       : (bytes + 63) / 64 * 64;
}

float* allocateBlock(size_t bytes) {
  const size_t rounded = blockBytes(bytes);
  if (float* reused = pool().take(rounded)) return reused;
  if (rounded < HugePageBlockMinimum) return static_cast<float*>(std::aligned_alloc(64, rounded));
  void* p = std::aligned_alloc(HugePageBytes, rounded);
  // Just a hint to the kernel; the block works the same if it is refused.
  if (p) madvise(p, rounded, MADV_HUGEPAGE);
  return static_cast<float*>(p);
}
}  // namespace

bool PixelBuffer::fitsLimits(const PixelRect& rect) {
  return !rect.isEmpty() && rect.width <= MaximumSide && rect.height <= MaximumSide && rect.area() <= MaximumPixels;
}

std::shared_ptr<PixelBuffer> PixelBuffer::create(const PixelRect& rect, PixelFormat format, bool clear) {
  if (!fitsLimits(rect)) return nullptr;
  std::shared_ptr<PixelBuffer> buffer(new PixelBuffer());
  buffer->m_rect = rect;
  buffer->m_format = format;
  const size_t channels = format == PixelFormat::RGBAf ? 4 : 1;
  // The stride counts floats and is rounded up to 16, so each row starts on a 64-byte boundary. A
  // width of 5 takes 32 floats in RGBA and 16 in grey.
  buffer->m_stride = (size_t(rect.width) * channels + 15) / 16 * 16;
  const size_t bytes = buffer->m_stride * size_t(rect.height) * sizeof(float);
  buffer->m_data = allocateBlock(bytes);
  if (!buffer->m_data) return nullptr;
  if (clear) std::memset(buffer->m_data, 0, bytes);
  return buffer;
}

PixelBuffer::~PixelBuffer() {
  // The size is worked out again from stride and height, so neither may change after creation. A
  // failed allocation leaves m_data null and returns nothing to the pool.
  if (m_data) pool().give(m_data, blockBytes(m_stride * size_t(m_rect.height) * sizeof(float)));
}

void PixelBuffer::pixelAt(int x, int y, float out[4]) const {
  if (!contains(x, y)) {
    out[0] = out[1] = out[2] = out[3] = 0;
    return;
  }
  const float* p = row(y) + size_t(x - m_rect.x) * channels();
  if (m_format == PixelFormat::RGBAf) {
    std::memcpy(out, p, 4 * sizeof(float));
  } else {
    out[0] = out[1] = out[2] = p[0];
    out[3] = 1.0f;
  }
}

void PixelBuffer::readRGBARow(int x, int y, int count, float* dst) const {
  // Zeroing the whole row first makes pixels outside the buffer clear, so the code below fills in
  // just the overlap.
  std::memset(dst, 0, size_t(std::max(count, 0)) * 4 * sizeof(float));
  if (y < m_rect.y || y >= m_rect.maxY()) return;
  // For a buffer over columns 10 to 14, reading 4 pixels from x = 8 gives x0 = 10 and x1 = 12: two
  // clear pixels, then two copied ones.
  const int x0 = std::max(x, m_rect.x), x1 = std::min(x + count, m_rect.maxX());
  if (x1 <= x0) return;
  float* d = dst + size_t(x0 - x) * 4;
  if (m_format == PixelFormat::RGBAf) {
    std::memcpy(d, row(y) + size_t(x0 - m_rect.x) * 4, size_t(x1 - x0) * 4 * sizeof(float));
    return;
  }
  const float* s = row(y) + (x0 - m_rect.x);
  for (int i = 0; i < x1 - x0; ++i, d += 4) d[0] = d[1] = d[2] = s[i], d[3] = 1.0f;
}

void PixelBuffer::clearOutside(const PixelRect& band, const PixelRect& kept) {
  // Clipping to the buffer and then to the band keeps the pointer sums below inside the row.
  const PixelRect b = intersect(band, m_rect);
  const PixelRect k = intersect(b, kept);
  const size_t pixelBytes = size_t(channels()) * sizeof(float);
  for (int y = b.y; y < b.maxY(); ++y) {
    float* start = row(y) + size_t(b.x - m_rect.x) * size_t(channels());
    if (k.isEmpty() || y < k.y || y >= k.maxY()) {
      std::memset(start, 0, size_t(b.width) * pixelBytes);
      continue;
    }
    // Clears the parts left and right of the kept columns. With a band over 0 to 10 and 3 to 7
    // kept, that is three pixels on each side.
    std::memset(start, 0, size_t(k.x - b.x) * pixelBytes);
    std::memset(row(y) + size_t(k.maxX() - m_rect.x) * size_t(channels()), 0, size_t(b.maxX() - k.maxX()) * pixelBytes);
  }
}

void PixelBuffer::clear() { std::memset(m_data, 0, m_stride * size_t(m_rect.height) * sizeof(float)); }

}  // namespace vg
