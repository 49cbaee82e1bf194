#include <algorithm>
#include <cmath>

#include "Platform/Imaging/Stylise/GuidedUpsamplingSpan.h"
#include "Platform/Imaging/Stylise/PixelAccess.h"
#include "Platform/Imaging/Stylise/StyliseKernels.h"

namespace vg {

using namespace stylise;

namespace {
// The weight of the full-size guide beside its reduced neighbours' (at most 1 in all).
constexpr float GuideWeight = 0.05f;
}  // namespace

void guidedUpsamplingKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band) {
  const PixelBuffer *guide = args[0].image, *reducedGuide = args[1].image, *reduced = args[2].image;
  const float originX = float(args[3].number()), originY = float(args[4].number());
  const float scaleX = float(args[5].number()), scaleY = float(args[6].number());
  const float given = float(args[7].number()), sigmaR = given > 1e-6f ? given : 1e-6f;
  const float rangeScale = 0.5f / (sigmaR * sigmaR);
  if (!guide || !reducedGuide || !reduced) {
    forBandPixels(nullptr, out, band, [](int, int, float*) {});
    return;
  }
  const GuidedUpsampling upsampling{*guide, *reducedGuide, *reduced, originX, scaleX, GuideWeight, rangeScale};
  const PixelRect& gr = guide->rect();
  // Columns inside the guide run several at a time.
  const int start = std::clamp(gr.x, band.x, band.maxX()), end = std::clamp(gr.maxX(), start, band.maxX());
  for (int y = band.y; y < band.maxY(); ++y) {
    float* d = outputPixel(out, band.x, y);
    const float v = (float(y) + 0.5f - originY) * scaleY - 0.5f, fy = std::floor(v), wy = v - fy;
    const int y0 = int(fy);
    const int done = guidedUpsamplingSpan(upsampling, start, y, y0, wy, end - start, d + size_t(start - band.x) * 4);
    for (int x = band.x; x < band.maxX(); ++x) {
      if (x >= start && x < start + done) continue;
      float* o = d + size_t(x - band.x) * 4;
      const float* c = clampedPixel(*guide, x, y);
      const float u = (float(x) + 0.5f - originX) * scaleX - 0.5f, fx = std::floor(u), wx = u - fx;
      const int x0 = int(fx);
      float sum[4] = {0, 0, 0, 0}, total = 0;
      // The four reduced neighbours, each by its bilinear weight and by how close its
      // reduced guide comes to this pixel's guide.
      for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
          const float spatial = (i ? wx : 1 - wx) * (j ? wy : 1 - wy);
          const float* g = clampedPixel(*reducedGuide, x0 + i, y0 + j);
          const float er = g[0] - c[0], eg = g[1] - c[1], eb = g[2] - c[2];
          const float w = spatial * decay((er * er + eg * eg + eb * eb) * rangeScale);
          const float* p = clampedPixel(*reduced, x0 + i, y0 + j);
          for (int k = 0; k < 4; ++k) sum[k] += w * p[k];
          total += w;
        }
      // The guide itself weighs in a little: where no reduced neighbour comes near its
      // colour (a feature too thin for the reduced size), the pixel keeps the guide's.
      for (int k = 0; k < 4; ++k) o[k] = (sum[k] + GuideWeight * c[k]) / (total + GuideWeight);
    }
  }
}

void nearestReductionKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band) {
  const PixelBuffer* in = args[0].image;
  const double originX = args[1].number(), originY = args[2].number();
  const double scaleX = args[3].number(), scaleY = args[4].number();
  forBandPixels(in, out, band, [&](int x, int y, float* d) {
    const int fx = int(std::floor(originX + (x + 0.5) / scaleX)), fy = int(std::floor(originY + (y + 0.5) / scaleY));
    std::copy_n(clampedPixel(*in, fx, fy), 4, d);
  });
}

}  // namespace vg
