// Fills the connected region of a texture that has the colour under a point, treating
// anti-aliased edge pixels as blends of the region's colour and a foreign colour.
#pragma once
#include <cstdint>
#include <vector>

#include "Dozoruzidov/ZVImageFilterKit/Processors/ZVFloodFillRegion.h"
#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Runtime.h"

namespace vg {

class Color;
class ZVGPUImage;
class ZVGPUTexture2D;

class ZVFloodFillProcessor : public Object {
  VG_OBJECT(ZVFloodFillProcessor, Object)

 public:
  // Written over filled source pixels, and the match answer for pixels outside the region.
  static constexpr uint32_t StopValue = ZVFloodFillStopValue;

  ZVFloodFillProcessor();
  ~ZVFloodFillProcessor() override;

  // A new 8-bit RGBA texture of the texture's size with the fill on transparent.
  Ref<ZVGPUTexture2D> floodFillTexture(ZVGPUTexture2D* texture, Point point, const Color* color, Rect* floodedBounds,
                                       bool mask = false, bool blend = true, bool release = false);
  Ref<ZVGPUImage> maskForFloodFillTextureAtPointWithColor(ZVGPUTexture2D* texture, Point point, const Color* color);

  // The fill in memory over 32-bit little-endian RGBA pixels (red in the low byte). The
  // match map (or, without one, the source pixels) is overwritten with the stop value
  // where filled; each buffer is indexed with its own row length.
  void floodfill(uint32_t* matchMap, size_t matchBytesPerRow, uint32_t* destination, size_t destinationBytesPerRow,
                 uint32_t* source, int width, int height, int column, int row, uint32_t fillColor, uint32_t seedColor,
                 Rect* bounds, bool mask, bool blend);

  // The match of pixel P against seed T, both packed premultiplied.
  static uint32_t colorMatch(uint32_t pixel, uint32_t seed);
  // A colour packed premultiplied: channels x 255 x alpha rounded, alpha x 255 truncated.
  static uint32_t packColor(const Color* color);

  int32_t queueTop() const { return m_queueTop; }
  int32_t queueSize() const { return m_queueSize; }

 private:
  int32_t m_queueTop = -1;
  int32_t m_queueSize = 0;
  std::vector<ZVFloodFillSpanEntry> m_queue;
};

}  // namespace vg
