// Fixed-window bilateral blur. The band's input is copied into planes once; each tap of
// the disc then runs along whole rows, which the compiler vectorises (AVX2 where the
// processor has it).
#include <cmath>
#include <vector>

#include "Platform/Imaging/Stylise/BilateralBlur.h"
#include "Platform/Imaging/Stylise/PixelAccess.h"
#include "Platform/Imaging/Stylise/StyliseKernels.h"
#include "Platform/Foundation/VectorClones.h"

namespace vg {

using namespace stylise;

namespace {

// One neighbour of the disc: its offset from the centre and its distance weight, worked out once
// per band.
struct Tap {
  int dx, dy;
  float weight;
};


// Accumulates one tap over a row: the plane rows hold the neighbours (shifted by dx),
// the centre rows the pixels being filtered.
VG_VECTOR_CLONES
void accumulateTap(const float* __restrict r, const float* __restrict g, const float* __restrict b,
                   const float* __restrict a, const float* __restrict cr, const float* __restrict cg,
                   const float* __restrict cb, float spatial, float rangeScale, float* __restrict sr,
                   float* __restrict sg, float* __restrict sb, float* __restrict sa, float* __restrict sw, int n) {
  for (int i = 0; i < n; ++i) {
    const float dr = r[i] - cr[i], dg = g[i] - cg[i], db = b[i] - cb[i];
    const float t = (dr * dr + dg * dg + db * db) * rangeScale;
    // Approximates exp(-t) by (1 + t/16)^-16, which needs no library call and so vectorises: three
    // squarings give the 8th power and the product y * y below the 16th. At t = 1 it gives 0.379
    // against 0.368.
    float y = 1.0f / (1.0f + t * (1.0f / 16.0f));
    y *= y;
    y *= y;
    y *= y;
    const float w = spatial * y * y;
    sr[i] += w * r[i];
    sg[i] += w * g[i];
    sb[i] += w * b[i];
    sa[i] += w * a[i];
    sw[i] += w;
  }
}

}  // namespace

void bilateralBlurBand(const PixelBuffer* in, double radius, double sr, double sd, PixelBuffer& out,
                       const PixelRect& band) {
  // The small subtraction keeps a radius such as 3.0000000001 at 3 instead of rounding it up to 4.
  const int m = int(std::clamp(std::ceil(radius - 1e-9), 0.0, StyliseMaximumRadius));
  if (!in) {
    for (int y = band.y; y < band.maxY(); ++y) std::fill_n(outputPixel(out, band.x, y), size_t(band.width) * 4, 0.0f);
    return;
  }
  std::vector<Tap> taps;
  // The floor avoids dividing by zero; with sd = 0 the neighbours' weights vanish and only the
  // centre tap remains.
  const double spatialSigma = std::max(std::abs(sd), 1e-6);
  for (int dy = -m; dy <= m; ++dy)
    for (int dx = -m; dx <= m; ++dx) {
      // Keeps the disc, border included: for m = 2, (2, 0) stays and (2, 1) goes, which leaves 13
      // candidates.
      if (dx * dx + dy * dy > m * m) continue;
      const float w = float(std::exp(-0.5 * (dx * dx + dy * dy) / (spatialSigma * spatialSigma)));
      // Negligible taps are dropped because each costs a pass over every row. The centre stays
      // whatever its weight, so the list is never empty.
      if (w > 1e-5f || (dx == 0 && dy == 0)) taps.push_back({dx, dy, w});
    }
  const float rangeScale = float(0.5 / std::max(sr * sr, 1e-12));
  // Planes of the input rows band.y - m .. band.maxY() + m, columns band.x - m .. + m.
  const int width = band.width + 2 * m, rows = band.height + 2 * m;
  std::vector<float> planes(size_t(width) * rows * 4);
  // Channels lie one after another, each `rows` rows of `width` floats: with 5 rows of 10, row 2
  // of channel 1 starts at 70.
  auto plane = [&](int c, int row) { return planes.data() + (size_t(c) * rows + size_t(row)) * size_t(width); };
  for (int row = 0; row < rows; ++row) {
    float* pr = plane(0, row);
    float* pg = plane(1, row);
    float* pb = plane(2, row);
    float* pa = plane(3, row);
    for (int i = 0; i < width; ++i) {
      // Clamping to the image happens only here; the tap loops below can then run without bounds
      // tests.
      const float* p = clampedPixel(*in, band.x - m + i, band.y - m + row);
      pr[i] = p[0], pg[i] = p[1], pb[i] = p[2], pa[i] = p[3];
    }
  }
  std::vector<float> sums(size_t(band.width) * 5);
  // Five runs of band.width floats in one buffer: the four weighted channels and the sum of
  // weights.
  float *sR = sums.data(), *sG = sR + band.width, *sB = sG + band.width, *sA = sB + band.width,
        *sW = sA + band.width;
  for (int y = 0; y < band.height; ++y) {
    std::fill(sums.begin(), sums.end(), 0.0f);
    const int centreRow = y + m;
    for (const Tap& t : taps) {
      // Both indices stay inside the planes because dx and dy lie within -m..m: dx = -m starts at
      // column 0, and dx = m ends exactly at `width`.
      const int row = centreRow + t.dy, offset = m + t.dx;
      accumulateTap(plane(0, row) + offset, plane(1, row) + offset, plane(2, row) + offset, plane(3, row) + offset,
                    plane(0, centreRow) + m, plane(1, centreRow) + m, plane(2, centreRow) + m, t.weight, rangeScale,
                    sR, sG, sB, sA, sW, band.width);
    }
    float* d = outputPixel(out, band.x, band.y + y);
    for (int i = 0; i < band.width; ++i, d += 4) {
      // Dividing by the accumulated weight makes this a mean, though taps were dropped and range
      // weights differ per pixel.
      const float inv = sW[i] > 0 ? 1.0f / sW[i] : 0.0f;
      d[0] = sR[i] * inv, d[1] = sG[i] * inv, d[2] = sB[i] * inv, d[3] = sA[i] * inv;
    }
  }
}

void bilateralKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band) {
  bilateralBlurBand(args[0].image, args[1].number(), args[2].number(), args[3].number(), out, band);
}

}  // namespace vg
