// Pixel storage of the image engine: float channels (RGBA premultiplied, or one grey
// channel) over an integer rectangle of image space, rows 64-byte aligned. Image space
// has y growing upwards; row 0 of a buffer is its lowest row (rect.y).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Platform/Foundation/Geometry.h"

namespace vg {

// An integer rectangle of image space.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
  bool isEmpty() const { return width <= 0 || height <= 0; }
  int maxX() const { return x + width; }
  int maxY() const { return y + height; }
  int64_t area() const { return isEmpty() ? 0 : int64_t(width) * height; }
  Rect toRect() const { return makeRect(x, y, width, height); }
};

// The smallest integer rectangle holding the rect; empty for empty or null rects and
// clipped to +-2^29 for infinite ones.
PixelRect pixelRectEnclosing(const Rect& r);
PixelRect intersect(const PixelRect& a, const PixelRect& b);
PixelRect unite(const PixelRect& a, const PixelRect& b);  // either may be empty
PixelRect inset(const PixelRect& r, int dx, int dy);

// RGBAf: premultiplied RGBA. Rf: one grey channel for opaque grey intermediates; every
// reader that wants colour sees a grey value v as (v, v, v, 1) inside the buffer's rect
// and clear outside it, so a kernel whose RGBA output would be exactly (v, v, v, 1) can
// write Rf instead without changing any result.
enum class PixelFormat { RGBAf, Rf };

class PixelBuffer {
 public:
  static constexpr int MaximumSide = 16384;
  static constexpr int64_t MaximumPixels = 270'000'000;

  // A clear buffer (or, without `clear`, one the caller overwrites whole); none when the
  // rect is empty or over the limits, or memory runs out.
  static std::shared_ptr<PixelBuffer> create(const PixelRect& rect, PixelFormat format = PixelFormat::RGBAf,
                                             bool clear = true);
  static bool fitsLimits(const PixelRect& rect);

  ~PixelBuffer();
  PixelBuffer(const PixelBuffer&) = delete;
  PixelBuffer& operator=(const PixelBuffer&) = delete;

  const PixelRect& rect() const { return m_rect; }
  PixelFormat format() const { return m_format; }
  int channels() const { return m_format == PixelFormat::RGBAf ? 4 : 1; }
  // Floats from one row to the next (a multiple of 16).
  size_t stride() const { return m_stride; }
  // The row at image-space y (rect.y <= y < rect.maxY()), starting at rect.x.
  float* row(int y) { return m_data + size_t(y - m_rect.y) * m_stride; }
  const float* row(int y) const { return m_data + size_t(y - m_rect.y) * m_stride; }
  // The pixel at image-space (x, y) as premultiplied RGBA; all channels 0 outside the rect.
  void pixelAt(int x, int y, float out[4]) const;
  // Pixels [x, x + count) of row y as premultiplied RGBA into `dst` (4 * count floats),
  // clear outside the rect.
  void readRGBARow(int x, int y, int count, float* dst) const;
  bool contains(int x, int y) const {
    return x >= m_rect.x && y >= m_rect.y && x < m_rect.maxX() && y < m_rect.maxY();
  }
  void clear();
  // Clears the pixels of `band` outside `kept` (both in image space, within the rect).
  void clearOutside(const PixelRect& band, const PixelRect& kept);

 private:
  PixelBuffer() = default;
  PixelRect m_rect;
  PixelFormat m_format = PixelFormat::RGBAf;
  size_t m_stride = 0;
  float* m_data = nullptr;
};

}  // namespace vg
