// The outlines an element's brush strokes fill, bent along its path once and kept until
// the path, the brush or the width changes, so that drawing the element again does not
// bend the art again. Safe to use from several drawing threads at once; a copy starts
// empty.
#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

#include "Dozoruzidov/ZVGraphics2DKit/Brushes/ZVVectorBrush.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

namespace vg {

class BrushStrokeOutlines {
 public:
  BrushStrokeOutlines() = default;
  BrushStrokeOutlines(const BrushStrokeOutlines&) {}
  BrushStrokeOutlines& operator=(const BrushStrokeOutlines&) { return *this; }

  // Fills the brush of the stroke type along the path at the width and start offset (as
  // ZVVectorBrush::fillPathWithColor does) into the current context; answers NO when
  // the type has no brush.
  bool fillPathWithColor(int32_t strokeType, float width, float startOffset, const ZVBezierPath& path,
                         const RGBAColor& color);
  // How many times art was bent here: once for each new path, brush or width.
  int64_t bendCount() const;

 private:
  struct Entry {
    int32_t strokeType;
    float width, startOffset;
    size_t pathHash;
    Ref<ZVBezierPath> path;
    Ref<ZVVectorBrush> brush;
    std::vector<Ref<ZVBezierPath>> outlines;
  };
  // An element draws a few strokes (outline rings, balloon pieces): enough entries for
  // them, the most recently used first.
  static constexpr size_t MaximumEntries = 16;

  mutable std::mutex m_mutex;
  std::vector<Entry> m_entries;
  int64_t m_bends = 0;
};

}  // namespace vg
