// The fragments that combine masks held in alpha and move a mask into a picture's alpha.
#pragma once

namespace vg {

class ZVGPUBindings;
class ZVGPUTexture2D;

// "MultiplyAlphaFragment": the union of two masks, 1 - (1 - fx a) (1 - fy b) in alpha.
void ZVGPUMultiplyAlphaFragment(const ZVGPUBindings& bindings, ZVGPUTexture2D& target);
// "CopyAlphaFragment": the source scaled by 1 - the mask's alpha, so masked regions become transparent.
void ZVGPUCopyAlphaFragment(const ZVGPUBindings& bindings, ZVGPUTexture2D& target);

}  // namespace vg
