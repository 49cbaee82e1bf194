// Plain geometry values shared by every layer: points, sizes, rectangles, ranges.
#pragma once
#include <cstdint>
#include <limits>

namespace vg {

struct Point {
  double x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  double width = 0, height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  Point origin;
  Size size;
  friend bool operator==(const Rect&, const Rect&) = default;
  // The edges are plain sums and nothing is normalised: makeRect(10, 20, 30, 40) has maxX 40 and
  // maxY 60, while a negative width puts maxX below minX.
  double minX() const { return origin.x; }
  double minY() const { return origin.y; }
  double maxX() const { return origin.x + size.width; }
  double maxY() const { return origin.y + size.height; }
};

inline constexpr Point makePoint(double x, double y) { return {x, y}; }
inline constexpr Size makeSize(double w, double h) { return {w, h}; }
inline constexpr Rect makeRect(double x, double y, double w, double h) { return {{x, y}, {w, h}}; }

// A run of indexes; `NotFound` marks the missing location.
struct Range {
  // The largest signed 64-bit value, not the largest unsigned one, so the marker survives a
  // conversion to int64_t.
  static constexpr uint64_t NotFound = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  uint64_t location = 0, length = 0;
  friend bool operator==(const Range&, const Range&) = default;
  // One past the last index: location 3 and length 4 give 7. Check location against NotFound
  // first, since the sum takes no account of it.
  uint64_t end() const { return location + length; }
};

inline constexpr Range makeRange(uint64_t location, uint64_t length) { return {location, length}; }

}  // namespace vg
