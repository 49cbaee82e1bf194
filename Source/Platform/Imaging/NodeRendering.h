// Renders one recipe node over a rect from its inputs' rendered buffers (engine-internal).
#pragma once
#include <memory>
#include <vector>

#include "Platform/Imaging/ImageNode.h"

namespace vg {

using SharedBuffer = std::shared_ptr<const PixelBuffer>;

// A fresh buffer over `rect` for a node other than Source and colour kernels; none when
// the buffer cannot be made. `inputs` follow node.inputs (none where an input is clear).
// Without `greyAllowed` only general kernels declaring grey output give grey buffers.
std::shared_ptr<PixelBuffer> renderNode(const ImageNode& node, const PixelRect& rect,
                                        const std::vector<const PixelBuffer*>& inputs, bool greyAllowed = true);
// A chain of colour kernels (outermost first) over `rect`, in one pass over `base`; grey
// when the outermost kernel declares grey output and `greyAllowed`.
std::shared_ptr<PixelBuffer> renderColorChain(const std::vector<const ImageNode*>& chain, const PixelRect& rect,
                                              const PixelBuffer* base, bool greyAllowed = true);

}  // namespace vg
