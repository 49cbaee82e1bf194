// Noise reduction: each pixel averaged with its 3 x 3 neighbours weighted by how close
// their luminance is (within the noise level), then sharpened against the plain 3 x 3
// mean by the sharpness.
#include <cmath>

#include "Platform/Imaging/ColorKernels.h"
#include "Platform/Imaging/NoiseReductionKernel.h"

namespace vg {

void noiseReductionKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band) {
  const PixelBuffer* in = args[0].image;
  const float noise = float(args[1].number()), sharpness = float(args[2].number());
  const float inverseSpread = noise > 0 ? 1.0f / (noise * noise) : 0.0f;
  float centre[4], neighbour[4];
  for (int y = band.y; y < band.maxY(); ++y) {
    float* d = out.row(y) + size_t(band.x - out.rect().x) * 4;
    for (int x = band.x; x < band.maxX(); ++x, d += 4) {
      if (!in) {
        d[0] = d[1] = d[2] = d[3] = 0;
        continue;
      }
      in->pixelAt(x, y, centre);
      const float lc = centre[3] > 0 ? lumaOf(centre) / centre[3] : 0.0f;
      float smooth[4] = {0, 0, 0, 0}, mean[4] = {0, 0, 0, 0}, total = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          in->pixelAt(x + dx, y + dy, neighbour);
          for (int c = 0; c < 4; ++c) mean[c] += neighbour[c] * (1.0f / 9.0f);
          float w = 1.0f;
          if (dx || dy) {
            if (noise <= 0) continue;
            const float ln = neighbour[3] > 0 ? lumaOf(neighbour) / neighbour[3] : 0.0f;
            // (1 - d^2 / noise^2)^2 within the noise level, 0 beyond: smooth and cheap.
            const float t = std::max(0.0f, 1.0f - (ln - lc) * (ln - lc) * inverseSpread);
            w = t * t;
          }
          for (int c = 0; c < 4; ++c) smooth[c] += neighbour[c] * w;
          total += w;
        }
      for (int c = 0; c < 4; ++c) {
        const float s = smooth[c] / total;
        d[c] = s + sharpness * (s - mean[c]);
      }
      d[3] = std::clamp(d[3], 0.0f, 1.0f);
    }
  }
}

}  // namespace vg
