// Reading the input buffers of the stylising kernels: pixels clamped to the buffer's
// rect (its edges repeat), bilinear samples, lightness, and a cheap decaying exponential.
#pragma once
#include <algorithm>
#include <cmath>

#include "Platform/Imaging/PixelBuffer.h"

namespace vg::stylise {

// Clamps to the buffer's rect: kernels read only what their regions of interest give.
inline const float* clampedPixel(const PixelBuffer& b, int x, int y) {
  const PixelRect& r = b.rect();
  x = std::clamp(x, r.x, r.maxX() - 1);
  y = std::clamp(y, r.y, r.maxY() - 1);
  return b.row(y) + size_t(x - r.x) * 4;
}

inline void bilinearSample(const PixelBuffer& b, float x, float y, float out[4]) {
  const float fx = std::floor(x), fy = std::floor(y);
  const int x0 = int(fx), y0 = int(fy);
  const float wx = x - fx, wy = y - fy;
  const PixelRect& r = b.rect();
  if (x0 >= r.x && y0 >= r.y && x0 + 1 < r.maxX() && y0 + 1 < r.maxY()) {
    const float* p = b.row(y0) + size_t(x0 - r.x) * 4;
    const float* q = b.row(y0 + 1) + size_t(x0 - r.x) * 4;
    for (int c = 0; c < 4; ++c) {
      const float top = p[c] + (p[c + 4] - p[c]) * wx, bottom = q[c] + (q[c + 4] - q[c]) * wx;
      out[c] = top + (bottom - top) * wy;
    }
    return;
  }
  const float* p00 = clampedPixel(b, x0, y0);
  const float* p10 = clampedPixel(b, x0 + 1, y0);
  const float* p01 = clampedPixel(b, x0, y0 + 1);
  const float* p11 = clampedPixel(b, x0 + 1, y0 + 1);
  for (int c = 0; c < 4; ++c) {
    const float top = p00[c] + (p10[c] - p00[c]) * wx;
    const float bottom = p01[c] + (p11[c] - p01[c]) * wx;
    out[c] = top + (bottom - top) * wy;
  }
}

// The first channel of a bilinear sample.
inline float bilinearFirst(const PixelBuffer& b, float x, float y) {
  const float fx = std::floor(x), fy = std::floor(y);
  const int x0 = int(fx), y0 = int(fy);
  const float wx = x - fx, wy = y - fy;
  const PixelRect& r = b.rect();
  if (x0 >= r.x && y0 >= r.y && x0 + 1 < r.maxX() && y0 + 1 < r.maxY()) {
    const float* p = b.row(y0) + size_t(x0 - r.x) * 4;
    const float* q = b.row(y0 + 1) + size_t(x0 - r.x) * 4;
    const float top = p[0] + (p[4] - p[0]) * wx, bottom = q[0] + (q[4] - q[0]) * wx;
    return top + (bottom - top) * wy;
  }
  const float a = clampedPixel(b, x0, y0)[0], c = clampedPixel(b, x0 + 1, y0)[0];
  const float d = clampedPixel(b, x0, y0 + 1)[0], e = clampedPixel(b, x0 + 1, y0 + 1)[0];
  const float top = a + (c - a) * wx, bottom = d + (e - d) * wx;
  return top + (bottom - top) * wy;
}

inline float* outputPixel(PixelBuffer& out, int x, int y) {
  return out.row(y) + size_t(x - out.rect().x) * 4;
}

// Calls f(x, y, d) for every pixel of the band, d its output pixel; without an input
// image every pixel is (missing, missing, missing, missingAlpha) instead.
template <class F>
void forBandPixels(const PixelBuffer* in, PixelBuffer& out, const PixelRect& band, F&& f, float missing = 0,
                   float missingAlpha = 0) {
  for (int y = band.y; y < band.maxY(); ++y) {
    float* d = outputPixel(out, band.x, y);
    for (int x = band.x; x < band.maxX(); ++x, d += 4) {
      if (!in) {
        d[0] = d[1] = d[2] = missing, d[3] = missingAlpha;
        continue;
      }
      f(x, y, d);
    }
  }
}

// exp(-t) for t >= 0 as (1 + t/16)^-16: within a few percent where the weight matters,
// and branch-free so loops over it vectorise.
inline float decay(float t) {
  float y = 1.0f / (1.0f + t * (1.0f / 16.0f));
  y *= y;
  y *= y;
  y *= y;
  return y * y;
}

// Gaussian weights exp(-i^2 / 2 sigma^2) for i in [-m, m], normalised to sum 1.
inline void gaussianTaps(double sigma, int m, float* w) {
  double sum = 0;
  for (int i = -m; i <= m; ++i) {
    const double v = sigma > 0 ? std::exp(-0.5 * i * i / (sigma * sigma)) : (i == 0 ? 1.0 : 0.0);
    w[i + m] = float(v);
    sum += v;
  }
  for (int i = 0; i <= 2 * m; ++i) w[i] = float(w[i] / sum);
}

}  // namespace vg::stylise
