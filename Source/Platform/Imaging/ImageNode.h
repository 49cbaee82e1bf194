// The recipe nodes behind FilterImage (engine-internal): what each node is, its extent,
// and the rect of each input it reads for a destination rect.
#pragma once
#include <memory>
#include <vector>

#include "Platform/Graphics/AffineTransform.h"
#include "Platform/Imaging/Kernel.h"
#include "Platform/Imaging/PixelBuffer.h"

namespace vg {

struct ImageNode {
  enum class Kind { Empty, Source, Constant, Kernel, Transform, Crop, Clamp, Composite };
  Kind kind = Kind::Empty;
  Rect extent;
  std::vector<std::shared_ptr<const ImageNode>> inputs;

  std::shared_ptr<const PixelBuffer> buffer;  // Source
  float color[4] = {0, 0, 0, 0};              // Constant, premultiplied
  KernelDefinition kernel;                    // Kernel
  KernelArguments arguments;                  //   images are placeholders, in input order
  ROICallback roi;                            //   general kernels; none reads the destination rect
  AffineTransform transform;                  // Transform
  bool highQualityDownsample = false;
  PixelRect rect;                             // Crop, Clamp
};

// The integral rect of input `index` that the node reads to produce `destination`.
PixelRect inputRegionOfInterest(const ImageNode& node, size_t index, const PixelRect& destination);
// Whether the transform is a positive axis-aligned scale that shrinks both axes.
bool isAreaReduction(const ImageNode& node);
const char* nodeKindName(ImageNode::Kind kind);

}  // namespace vg
