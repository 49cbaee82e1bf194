/*
 * Computes two per-pixel mask operations on the CPU: joining two alpha masks into one, and fading
 * a picture by a mask. Each fragment first tries a fast path that walks texture bytes directly,
 * which needs equal sizes and known byte layouts, checked through alphaBytesOf. When the check
 * fails, it samples the textures in float instead. Both paths of a fragment must follow the same
 * formula, since sizes and formats alone decide which one runs.
 */
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUAlphaMaskFragments.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "Dozoruzidov/ZVImageFilterKit/Processors/ZVByteStretches.h"
#include "Dozoruzidov/ZVImageFilterKit/Processors/ZVPixelStretches.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUFunctionLibrary.h"
#include "Platform/Imaging/ParallelBands.h"

namespace vg {

namespace {

// Where a texture of the target's size keeps its alpha bytes: the byte offset of
// pixel 0's alpha and the step between pixels; none for other formats or sizes.
bool alphaBytesOf(const ZVGPUTexture2D* texture, const ZVGPUTexture2D& target, int& offset, int& step) {
  // Equal sizes are required because callers step through the bytes by pixel index, with no
  // coordinate mapping.
  if (!texture || texture->width() != target.width() || texture->height() != target.height()) return false;
  if (texture->pixelFormat() == ZVGPUTexture2DPixelFormatA8) return offset = 0, step = 1, true;
  if (texture->pixelFormat() == ZVGPUTexture2DPixelFormatRGBA8888) return offset = 3, step = 4, true;
  return false;
}

// An alpha byte as the texture reads and writes it.
float alphaMaskUnit(uint8_t byte) {
  // Going through the texture's own conversions keeps the table of the fast path in step with what
  // sampling and storing would give.
  const uint8_t texel[4] = {0, 0, 0, byte};
  return ZVGPUTexture2D::texelOfRGBA8(texel).a;
}
uint8_t alphaMaskByte(float v) {
  uint8_t texel[4];
  ZVGPUTexture2D::storeRGBA8(texel, {0, 0, 0, v});
  return texel[3];
}

// One row of the transfer: source pixels scaled by 255 minus their mask byte. Stretches
// of mask 0 are copied and stretches of mask 255 cleared, the same as scaling them.
void transferAlphaRow(const uint8_t* s, const uint8_t* maskRow, int offset, int step, uint8_t* d, int width) {
  for (int x = 0; x < width;) {
    const uint8_t m = maskRow[size_t(x) * size_t(step) + size_t(offset)];
    if (m == 0 || m == 255) {
      // The search starts at x + 1 because pixel x is already known to match. For four-byte texels
      // the alpha is the top byte of the 32-bit word, hence the 0xFF000000 mask.
      const int end = step == 1 ? ZVByteStretchEnd(maskRow, x + 1, width, m)
                                : ZVStretchEnd(maskRow, x + 1, width, 0xFF000000u, uint32_t(m) << 24);
      if (m == 0) std::memcpy(d + size_t(x) * 4, s + size_t(x) * 4, size_t(end - x) * 4);
      else std::memset(d + size_t(x) * 4, 0, size_t(end - x) * 4);
      x = end;
      continue;
    }
    const unsigned keep = 255u - m;
    // Adding 127 rounds to nearest: a source of 200 under mask 100 has keep 155, and (31000 + 127)
    // / 255 gives 122, where the exact value is about 121.57.
    for (int c = 0; c < 4; ++c) d[size_t(x) * 4 + c] = uint8_t((s[size_t(x) * 4 + c] * keep + 127) / 255);
    ++x;
  }
}

}  // namespace

void ZVGPUMultiplyAlphaFragment(const ZVGPUBindings& b, ZVGPUTexture2D& target) {
  const ZVGPUTexture2D* in = b.texture(0);
  const ZVGPUTexture2D* background = b.texture(1);
  std::array<float, 4> factor = b.floats(QStringLiteral("factor"));
  // Without a bound factor both masks count in full. Asking isBound tells a missing factor from
  // one bound as zeros, which would drop both masks.
  if (!b.isBound(QStringLiteral("factor"))) factor = {1, 1, 0, 0};
  auto combined = [&](float a, float m) {
    // With both factors 1, masks of 0.5 and 0.5 join to 1 - 0.5 * 0.5 = 0.75. A factor of 2 on a
    // full mask beside an empty one gives 2, which the clamp brings back to 1.
    const float alpha = 1 - (1 - factor[0] * a) * (1 - factor[1] * m);
    return std::clamp(alpha, 0.0f, 1.0f);
  };
  int inOffset, inStep, backgroundOffset, backgroundStep;
  if (target.pixelFormat() == ZVGPUTexture2DPixelFormatRGBA8888 && alphaBytesOf(in, target, inOffset, inStep) &&
      alphaBytesOf(background, target, backgroundOffset, backgroundStep)) {
    // Every pair of alpha bytes answered once.
    std::vector<uint8_t> table(256 * 256);
    // The first mask's byte picks the block of 256 and the second its entry, the same index the
    // row loop uses. The table is finished before the parallel bands start and only read by them.
    for (int a = 0; a < 256; ++a)
      for (int m = 0; m < 256; ++m)
        table[size_t(a) * 256 + size_t(m)] = alphaMaskByte(combined(alphaMaskUnit(uint8_t(a)), alphaMaskUnit(uint8_t(m))));
    const uint8_t* inBytes = in->bytes();
    const uint8_t* backgroundBytes = background->bytes();
    uint8_t* out = target.bytes();
    const int width = target.width();
    forEachIndex(target.height(), [&](int begin, int end) {
      for (int y = begin; y < end; ++y) {
        const uint8_t* a = inBytes + size_t(y) * size_t(in->bytesPerRow()) + inOffset;
        const uint8_t* m = backgroundBytes + size_t(y) * size_t(background->bytesPerRow()) + backgroundOffset;
        uint8_t* d = out + size_t(y) * size_t(target.bytesPerRow());
        for (int x = 0; x < width; ++x, a += inStep, m += backgroundStep, d += 4)
          d[0] = d[1] = d[2] = 0, d[3] = table[size_t(*a) * 256 + *m];
      }
    });
    return;
  }
  ZVGPUShadeEachTexel(target, [&](int x, int y) {
    const float a = ZVGPUSampleAt(in, target, x, y).a, m = ZVGPUSampleAt(background, target, x, y).a;
    return ZVGPUFloat4{0, 0, 0, combined(a, m)};
  });
}

void ZVGPUCopyAlphaFragment(const ZVGPUBindings& b, ZVGPUTexture2D& target) {
  const ZVGPUTexture2D* in = b.texture(0);
  const ZVGPUTexture2D* mask = b.texture(1);
  int offset, step;
  // Source and target must both hold four bytes per pixel for transferAlphaRow, while the mask may
  // be in either layout that alphaBytesOf knows.
  if (in && in->width() == target.width() && in->height() == target.height() && in->pixelFormat() == 1 &&
      target.pixelFormat() == 1 && alphaBytesOf(mask, target, offset, step)) {
    const uint8_t* source = in->bytes();
    const uint8_t* maskBytes = mask->bytes();
    uint8_t* out = target.bytes();
    forEachIndex(target.height(), [&](int begin, int end) {
      for (int y = begin; y < end; ++y)
        transferAlphaRow(source + size_t(y) * size_t(in->bytesPerRow()),
                         maskBytes + size_t(y) * size_t(mask->bytesPerRow()), offset, step,
                         out + size_t(y) * size_t(target.bytesPerRow()), target.width());
    });
    return;
  }
  ZVGPUShadeEachTexel(target, [&](int x, int y) {
    ZVGPUFloat4 s = ZVGPUSampleAt(in, target, x, y);
    // Colour is scaled together with alpha, so a premultiplied source stays premultiplied.
    const float keep = 1 - ZVGPUSampleAt(mask, target, x, y).a;
    return ZVGPUFloat4{s.r * keep, s.g * keep, s.b * keep, s.a * keep};
  });
}

}  // namespace vg
