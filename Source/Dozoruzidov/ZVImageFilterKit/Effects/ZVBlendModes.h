// The pixel functions of the blend programs: source over destination in one of the 42
// blend modes, on premultiplied colour.
#pragma once
#include <QString>
#include <cstdint>

#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUTexture2D.h"

namespace vg {

inline constexpr int64_t ZVBlendModeCount = 42;
// "Multiply" for mode 1; none outside 0 to 41.
const char* ZVBlendModeName(int64_t mode);
// The mode a define names ("ModeMultiply" is 1); -1 for other names.
int64_t ZVBlendModeForDefine(const QString& define);

// `dither` is the ordered-dither threshold (0 to 63) of the pixel, used by mode 40.
ZVGPUFloat4 ZVBlendPixel(int64_t mode, const ZVGPUFloat4& source, const ZVGPUFloat4& destination, int dither);

}  // namespace vg
