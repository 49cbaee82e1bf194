// The flow field of an image (structure tensor, its minor eigenvector) and the filters
// that follow it: the separable oriented bilateral blur and line integral convolution.
#include <cmath>
#include <cstring>

#include "Platform/Imaging/Stylise/FlowSpans.h"
#include "Platform/Imaging/Stylise/FlowWalk.h"
#include "Platform/Imaging/Stylise/LineIntegralSpan.h"
#include "Platform/Imaging/Stylise/OrientedBilateralSpan.h"
#include "Platform/Imaging/Stylise/PixelAccess.h"
#include "Platform/Imaging/Stylise/StyliseKernels.h"
#include "Platform/Foundation/VectorClones.h"

namespace vg {

using namespace stylise;

void structureTensorKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band) {
  const PixelBuffer* in = args[0].image;
  if (!in) {
    for (int y = band.y; y < band.maxY(); ++y) {
      float* d = outputPixel(out, band.x, y);
      for (int x = 0; x < band.width; ++x, d += 4) d[0] = d[1] = d[2] = 0.0f, d[3] = 1.0f;
    }
    return;
  }
  const PixelRect& r = in->rect();
  for (int y = band.y; y < band.maxY(); ++y) {
    float* d = outputPixel(out, band.x, y);
    // Rows y - 1, y and y + 1 with the buffer's edges repeating.
    const float* below = in->row(std::clamp(y - 1, r.y, r.maxY() - 1));
    const float* same = in->row(std::clamp(y, r.y, r.maxY() - 1));
    const float* above = in->row(std::clamp(y + 1, r.y, r.maxY() - 1));
    auto pixel = [&](int x) {
      const size_t left = size_t(std::clamp(x - 1, r.x, r.maxX() - 1) - r.x) * 4;
      const size_t centre = size_t(std::clamp(x, r.x, r.maxX() - 1) - r.x) * 4;
      const size_t right = size_t(std::clamp(x + 1, r.x, r.maxX() - 1) - r.x) * 4;
      const float *a = below + left, *b = below + centre, *c = below + right, *l = same + left, *rr = same + right,
                  *e = above + left, *f = above + centre, *g = above + right;
      float E = 0, F = 0, G = 0;
      for (int k = 0; k < 3; ++k) {
        const float fx = (c[k] + 2 * rr[k] + g[k] - a[k] - 2 * l[k] - e[k]) * 0.25f;
        const float fy = (e[k] + 2 * f[k] + g[k] - a[k] - 2 * b[k] - c[k]) * 0.25f;
        E += fx * fx, F += fx * fy, G += fy * fy;
      }
      float* o = d + size_t(x - band.x) * 4;
      o[0] = E, o[1] = F, o[2] = G, o[3] = 1.0f;
    };
    // Columns with both neighbours inside run several at a time.
    const int first = std::clamp(r.x + 1, band.x, band.maxX()), end = std::clamp(r.maxX() - 1, first, band.maxX());
    int x = band.x;
    for (; x < first; ++x) pixel(x);
    const size_t at = size_t(x - r.x) * 4;
    x += structureTensorSpan(below + at, same + at, above + at, end - first, d + size_t(x - band.x) * 4);
    for (; x < band.maxX(); ++x) pixel(x);
  }
}

void tangentFlowKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band) {
  const PixelBuffer* in = args[0].image;
  for (int y = band.y; y < band.maxY(); ++y) {
    float* d = outputPixel(out, band.x, y);
    auto pixel = [&](int x) {
      float* o = d + size_t(x - band.x) * 4;
      float tx = 0, ty = 1, anisotropy = 0;
      if (in) {
        const float* t = clampedPixel(*in, x, y);
        const float E = t[0], F = t[1], G = t[2];
        const float root = std::sqrt((E - G) * (E - G) + 4 * F * F);
        const float l1 = 0.5f * (E + G + root), l2 = 0.5f * (E + G - root);
        const float vx = l1 - E, vy = -F, length = std::sqrt(vx * vx + vy * vy);
        if (length > 1e-12f) tx = vx / length, ty = vy / length;
        if (l1 + l2 > 1e-12f) anisotropy = (l1 - l2) / (l1 + l2);
      }
      o[0] = tx, o[1] = ty, o[2] = anisotropy, o[3] = 1.0f;
    };
    int x = band.x;
    if (in) {
      // The columns inside the tensor's buffer run several at a time.
      const PixelRect& r = in->rect();
      const int first = std::clamp(r.x, band.x, band.maxX()), end = std::clamp(r.maxX(), first, band.maxX());
      for (; x < first; ++x) pixel(x);
      const float* row = in->row(std::clamp(y, r.y, r.maxY() - 1)) + size_t(x - r.x) * 4;
      x += tangentFlowSpan(row, end - first, d + size_t(x - band.x) * 4);
    }
    for (; x < band.maxX(); ++x) pixel(x);
  }
}

FlowVector flowAt(const PixelBuffer* flow, int x, int y) {
  if (!flow) return {0, 1};
  const float* f = clampedPixel(*flow, x, y);
  const float squared = f[0] * f[0] + f[1] * f[1];
  // Flow maps hold unit vectors; others are normalised here. Null ones, and those of no
  // finite length, point up.
  if (std::abs(squared - 1.0f) < 1e-3f) return {f[0], f[1]};
  const float length = std::sqrt(squared);
  return length > 1e-6f && std::isfinite(length) ? FlowVector{f[0] / length, f[1] / length} : FlowVector{0, 1};
}

namespace {

// One RGBA pixel as a vector of four floats.
typedef float Pixel4 __attribute__((vector_size(16)));

__attribute__((always_inline)) inline Pixel4 loadPixel(const float* p) {
  Pixel4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}


struct OrientedBilateral {
  const PixelBuffer& in;
  const PixelBuffer* flow;
  const float* spatial;  // 2 m + 1 weights, the centre at m
  int m;
  float rangeScale;
  bool alongFlow;
  PixelRect inner;  // pixels whose samples all fall inside the input
};

// The range weights of n samples: spatial weight times decay of the squared colour
// distance, a whole vector of samples at a time.
VG_VECTOR_CLONES
void rangeWeights(const float* __restrict spatial, const float* __restrict distances, float rangeScale,
                  float* __restrict weights, int n) {
  for (int k = 0; k < n; ++k) weights[k] = spatial[k] * decay(distances[k] * rangeScale);
}

// Where the samples of a pixel fall: for each, the offset of its top left pixel from the
// buffer's first and its bilinear weights.
VG_VECTOR_CLONES
void samplePositions(const float* __restrict steps, float x, float y, float ux, float uy, int left, int top,
                     ptrdiff_t stride, ptrdiff_t* __restrict offsets, float* __restrict wx, float* __restrict wy,
                     int n) {
  for (int k = 0; k < n; ++k) {
    const float px = x + steps[k] * ux, py = y + steps[k] * uy;
    const float fx = std::floor(px), fy = std::floor(py);
    wx[k] = px - fx, wy[k] = py - fy;
    offsets[k] = ptrdiff_t(int(fy) - top) * stride + ptrdiff_t(int(fx) - left) * 4;
  }
}

// Pixels [x0, x1) of row y, to d. Each pixel's samples are read first, their weights
// worked out together, then summed in the order they were read.
VG_VECTOR_CLONES
void orientedBilateralPixels(const OrientedBilateral& b, int y, int x0, int x1, float* d) {
  const int m = b.m, n = 2 * m;
  constexpr int Most = 2 * int(StyliseMaximumSigma) * 2;
  Pixel4 samples[Most];
  float distances[Most], weights[Most], spatial[Most], steps[Most], wx[Most], wy[Most];
  ptrdiff_t offsets[Most];
  // Sample k is s = k / 2 + 1 steps away, backwards where k is even.
  for (int s = 1; s <= m; ++s) {
    spatial[2 * (s - 1)] = spatial[2 * (s - 1) + 1] = b.spatial[s + m];
    steps[2 * (s - 1)] = float(-s), steps[2 * (s - 1) + 1] = float(s);
  }
  const PixelRect& r = b.in.rect();
  const float* first = b.in.row(r.y);
  const ptrdiff_t stride = ptrdiff_t(b.in.stride());
  const bool rowInside = y >= b.inner.y && y < b.inner.maxY();
  for (int x = x0; x < x1; ++x, d += 4) {
    const Pixel4 c = loadPixel(clampedPixel(b.in, x, y));
    const FlowVector t = flowAt(b.flow, x, y);
    // Across the flow: the gradient direction.
    const float ux = b.alongFlow ? t.x : t.y, uy = b.alongFlow ? t.y : -t.x;
    const bool inside = rowInside && x >= b.inner.x && x < b.inner.maxX();
    if (inside) {
      samplePositions(steps, float(x), float(y), ux, uy, r.x, r.y, stride, offsets, wx, wy, n);
      for (int k = 0; k < n; ++k) {
        const float* p = first + offsets[k];
        const float* q = p + stride;
        const Pixel4 p0 = loadPixel(p), p1 = loadPixel(p + 4), q0 = loadPixel(q), q1 = loadPixel(q + 4);
        const Pixel4 top = p0 + (p1 - p0) * wx[k], bottom = q0 + (q1 - q0) * wx[k];
        samples[k] = top + (bottom - top) * wy[k];
      }
    } else {
      for (int k = 0; k < n; ++k) {
        float q[4];
        bilinearSample(b.in, float(x) + steps[k] * ux, float(y) + steps[k] * uy, q);
        samples[k] = loadPixel(q);
      }
    }
    for (int k = 0; k < n; ++k) {
      const Pixel4 e = samples[k] - c;
      distances[k] = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
    }
    rangeWeights(spatial, distances, b.rangeScale, weights, n);
    Pixel4 sum = c;
    float total = 1.0f;
    for (int k = 0; k < n; ++k) {
      sum += weights[k] * samples[k];
      total += weights[k];
    }
    const Pixel4 result = sum / total;
    std::memcpy(d, &result, sizeof result);
  }
}

// Row y several pixels at a time (those whose samples all fall inside without clamping),
// the rest of the row one at a time.
void orientedBilateralRow(const OrientedBilateral& b, int y, int x0, int x1, float* d) {
  const PixelRect& r = b.in.rect();
  if (y < r.y || y >= r.maxY() || x0 < r.x || x1 > r.maxX()) {
    orientedBilateralPixels(b, y, x0, x1, d);
    return;
  }
  const int m = b.m, n = 2 * m;
  float spatial[2 * int(StyliseMaximumSigma) * 2], steps[2 * int(StyliseMaximumSigma) * 2];
  for (int s = 1; s <= m; ++s) {
    spatial[2 * (s - 1)] = spatial[2 * (s - 1) + 1] = b.spatial[s + m];
    steps[2 * (s - 1)] = float(-s), steps[2 * (s - 1) + 1] = float(s);
  }
  thread_local std::vector<float> directions;
  directions.resize(size_t(x1 - x0) * 2);
  float *ux = directions.data(), *uy = ux + (x1 - x0);
  int x = x0;
  if (b.flow && b.flow->channels() == 4) {
    // The columns inside the flow's buffer several at a time.
    const PixelRect& fr = b.flow->rect();
    const int first = std::clamp(fr.x, x0, x1), end = std::clamp(fr.maxX(), first, x1);
    for (; x < first; ++x) {
      const FlowVector t = flowAt(b.flow, x, y);
      ux[x - x0] = b.alongFlow ? t.x : t.y, uy[x - x0] = b.alongFlow ? t.y : -t.x;
    }
    const float* f = b.flow->row(std::clamp(y, fr.y, fr.maxY() - 1)) + size_t(x - fr.x) * 4;
    x += orientedBilateralDirections(f, end - first, b.alongFlow, ux + (x - x0), uy + (x - x0));
  }
  for (; x < x1; ++x) {
    const FlowVector t = flowAt(b.flow, x, y);
    ux[x - x0] = b.alongFlow ? t.x : t.y, uy[x - x0] = b.alongFlow ? t.y : -t.x;
  }
  const OrientedBilateralSamples samples{b.in.row(r.y), ptrdiff_t(b.in.stride()), r.x, r.y, r.maxX() - 1,
                                         r.maxY() - 1, steps, spatial, n, b.rangeScale};
  auto run = [&](int from, int to, bool clamp) {
    if (from >= to) return;
    const int done = orientedBilateralSpan(samples, ux + (from - x0), uy + (from - x0), from, y, to - from, clamp,
                                           d + size_t(from - x0) * 4);
    orientedBilateralPixels(b, y, from + done, to, d + size_t(from + done - x0) * 4);
  };
  const bool rowInside = y >= b.inner.y && y < b.inner.maxY();
  const int start = rowInside ? std::clamp(b.inner.x, x0, x1) : x1;
  const int end = rowInside ? std::clamp(b.inner.maxX(), start, x1) : x1;
  run(x0, start, true);
  run(start, end, false);
  run(end, x1, true);
}

}  // namespace

void orientedBilateralKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band) {
  const PixelBuffer* in = args[0].image;
  if (!in) {
    forBandPixels(in, out, band, [](int, int, float*) {});
    return;
  }
  const double sigmaD = std::clamp(args[2].number(), 0.0, StyliseMaximumSigma);
  const double sigmaR = std::max(args[3].number(), 1e-6);
  const int m = int(std::floor(2 * sigmaD));
  std::vector<float> spatial(size_t(2 * m + 1));
  for (int s = -m; s <= m; ++s) spatial[size_t(s + m)] = float(std::exp(-0.5 * s * s / (sigmaD * sigmaD)));
  const OrientedBilateral b{*in, args[1].image, spatial.data(), m, float(0.5 / (sigmaR * sigmaR)),
                            args[4].number() >= 0.5, inset(in->rect(), m + 1, m + 1)};
  for (int y = band.y; y < band.maxY(); ++y) orientedBilateralRow(b, y, band.x, band.maxX(), outputPixel(out, band.x, y));
}

void lineIntegralKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band) {
  const PixelBuffer* in = args[0].image;
  const PixelBuffer* flow = args[1].image;
  const double sigma = std::clamp(args[2].number(), 0.0, StyliseMaximumSigma);
  const int steps = int(std::floor(2 * sigma));
  std::vector<float> weights(size_t(steps + 1));
  for (int s = 0; s <= steps; ++s) weights[size_t(s)] = sigma > 0 ? float(std::exp(-0.5 * s * s / (sigma * sigma))) : 1.0f;
  auto pixel = [&](int x, int y, float* d) {
      float sum[4] = {0, 0, 0, 0}, total = 0;
      walkFlow(flow, float(x), float(y), steps, [&](float px, float py, int s) {
        const float w = weights[size_t(s)];
        float p[4];
        bilinearSample(*in, px, py, p);
        for (int k = 0; k < 4; ++k) sum[k] += w * p[k];
        total += w;
      });
      for (int k = 0; k < 4; ++k) d[k] = sum[k] / total;
  };
  if (!in || !flow || in->channels() != 4 || flow->channels() != 4) {
    forBandPixels(in, out, band, pixel);
    return;
  }
  // Pixels whose walks stay inside both buffers (a step moves at most a pixel, and the
  // samples read one further) run several at a time.
  const int margin = steps + 2;
  const PixelRect inner = inset(intersect(in->rect(), flow->rect()), margin, margin);
  for (int y = band.y; y < band.maxY(); ++y) {
    float* d = outputPixel(out, band.x, y);
    int start = band.maxX(), done = 0;
    if (y >= inner.y && y < inner.maxY()) {
      start = std::clamp(inner.x, band.x, band.maxX());
      const int end = std::clamp(inner.maxX(), start, band.maxX());
      if (start < end)
        done = lineIntegralSpan(*in, *flow, weights.data(), steps, start, y, end - start, d + size_t(start - band.x) * 4);
    }
    for (int x = band.x; x < band.maxX(); ++x)
      if (x < start || x >= start + done) pixel(x, y, d + size_t(x - band.x) * 4);
  }
}

}  // namespace vg
