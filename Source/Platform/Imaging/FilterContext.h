// Renders images: plans the regions of interest back from the requested rect, renders
// each node once over what its consumers need, fuses chains of colour kernels into one
// pass and frees every buffer after its last consumer.
#pragma once
#include <QString>
#include <memory>

#include "Platform/Imaging/FilterImage.h"
#include "Platform/Imaging/PixelBuffer.h"

namespace vg {

struct FilterContextOptions {
  // Working colour space by name; the engine computes in it without linearising.
  QString workingColorSpace = QStringLiteral("GenericRGB");
  bool highQualityDownsample = true;
};

// Statistics of the last render, for tests and benchmarks.
struct RenderStatistics {
  int nodesRendered = 0;
  int fusedColorKernels = 0;
  int64_t pixelsAllocated = 0;
  int64_t bytesAllocated = 0;
  int greyBuffers = 0;  // one-channel buffers among those rendered
};

class FilterContext {
 public:
  explicit FilterContext(FilterContextOptions options = {}) : m_options(std::move(options)) {}
  const FilterContextOptions& options() const { return m_options; }

  // The image over the rect (made integral outwards), premultiplied RGBA float; samples
  // outside the image's extent are clear. None, with the reason, for no image, an
  // empty or infinite rect, or one over the buffer limits.
  std::shared_ptr<PixelBuffer> render(const Ref<FilterImage>& image, const Rect& rect, QString* error = nullptr,
                                      RenderStatistics* statistics = nullptr) const;
  // Over the image's extent (which must be finite).
  std::shared_ptr<PixelBuffer> render(const Ref<FilterImage>& image, QString* error = nullptr) const;

 private:
  FilterContextOptions m_options;
};

// Rows of 8-bit premultiplied RGBA (top row first) from a float buffer, rounded and clamped.
std::vector<uint8_t> rgba8FromBuffer(const PixelBuffer& buffer);
// A float buffer at `origin` from 8-bit premultiplied RGBA rows, top row first.
std::shared_ptr<PixelBuffer> bufferFromRGBA8(const uint8_t* rows, int width, int height, size_t bytesPerRow,
                                             Point origin = {});

}  // namespace vg
