// Blurs with a fixed reach: the directional Gaussian passes, the motion blur and the
// painted (Kuwahara) look.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Platform/Imaging/Stylise/PixelAccess.h"
#include "Platform/Imaging/Stylise/StyliseKernels.h"

namespace vg {

using namespace stylise;

namespace {

// out[i] = sum of weights[s] rows[s][i] over `count` taps, for `floats` floats: a block
// at a time, so that the sums stay in the nearest cache while the taps add up.
void sumShiftedRows(const float* const* rows, const float* weights, int count, size_t floats, float* out) {
  constexpr size_t kBlock = 1024;
  for (size_t at = 0; at < floats; at += kBlock) {
    const size_t n = std::min(kBlock, floats - at);
    float* o = out + at;
    const float* p = rows[0] + at;
    for (size_t i = 0; i < n; ++i) o[i] = weights[0] * p[i];
    for (int s = 1; s < count; ++s) {
      const float weight = weights[s];
      p = rows[s] + at;
      for (size_t i = 0; i < n; ++i) o[i] += weight * p[i];
    }
  }
}

}  // namespace

void directionalGaussianKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band) {
  const PixelBuffer* in = args[0].image;
  const double r = std::clamp(args[1].number(), 0.0, StyliseMaximumRadius * 4);
  // The direction (1, 0) gives the first pass, which reads the rows above and below;
  // (0, 1) the second, which reads the columns left and right.
  const bool vertical = std::abs(args[2].at(0)) >= std::abs(args[2].at(1));
  const int m = int(std::floor(r));
  std::vector<float> w(size_t(2 * m + 1));
  gaussianTaps(r / 3.0, m, w.data());
  if (!in) {
    for (int y = band.y; y < band.maxY(); ++y) std::fill_n(outputPixel(out, band.x, y), size_t(band.width) * 4, 0.0f);
    return;
  }
  std::vector<const float*> taps(w.size());
  const PixelRect& area = in->rect();
  const bool columnsInside = band.x >= area.x && band.maxX() <= area.maxX();
  for (int y = band.y; y < band.maxY(); ++y) {
    float* d = outputPixel(out, band.x, y);
    if (vertical && columnsInside) {
      // Whole rows at a time: the taps' rows summed in order.
      for (int s = -m; s <= m; ++s)
        taps[size_t(s + m)] = in->row(std::clamp(y + s, area.y, area.maxY() - 1)) + size_t(band.x - area.x) * 4;
      sumShiftedRows(taps.data(), w.data(), 2 * m + 1, size_t(band.width) * 4, d);
      continue;
    }
    const float* row = in->row(std::clamp(y, area.y, area.maxY() - 1));
    // Along a row, the pixels whose taps all lie inside are a sum of shifted rows too.
    int first = band.maxX(), end = band.maxX();
    if (!vertical && y >= area.y && y < area.maxY()) {
      first = std::clamp(area.x + m, band.x, band.maxX());
      end = std::clamp(area.maxX() - m, first, band.maxX());
    }
    if (first < end) {
      for (int s = 0; s <= 2 * m; ++s) taps[size_t(s)] = row + size_t(first - m + s - area.x) * 4;
      sumShiftedRows(taps.data(), w.data(), 2 * m + 1, size_t(end - first) * 4, d + size_t(first - band.x) * 4);
    }
    for (int x = band.x; x < band.maxX(); ++x, d += 4) {
      if (x >= first && x < end) continue;
      float sum[4] = {0, 0, 0, 0};
      for (int s = -m; s <= m; ++s) {
        const float* p = vertical ? clampedPixel(*in, x, y + s) : clampedPixel(*in, x + s, y);
        for (int k = 0; k < 4; ++k) sum[k] += w[size_t(s + m)] * p[k];
      }
      std::copy(sum, sum + 4, d);
    }
  }
}

void motionBlurKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band) {
  const PixelBuffer* in = args[0].image;
  const double r = std::clamp(args[1].number(), 0.0, StyliseMaximumRadius * 4);
  const float ux = float(std::cos(args[2].number())), uy = float(std::sin(args[2].number()));
  const int m = int(std::floor(r));
  for (int y = band.y; y < band.maxY(); ++y) {
    float* d = outputPixel(out, band.x, y);
    for (int x = band.x; x < band.maxX(); ++x, d += 4) {
      float sum[4] = {0, 0, 0, 0};
      if (in)
        for (int s = -m; s <= m; ++s) {
          float p[4];
          bilinearSample(*in, float(x) + float(s) * ux, float(y) + float(s) * uy, p);
          for (int k = 0; k < 4; ++k) sum[k] += p[k];
        }
      for (int k = 0; k < 4; ++k) d[k] = sum[k] / float(2 * m + 1);
    }
  }
}

void paintedKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band) {
  const PixelBuffer* in = args[0].image;
  const int m = int(std::clamp(std::floor(args[1].number()), 0.0, StyliseMaximumRadius));
  // Summed-area tables of colour and squared colour over the band and its margin.
  const int w = band.width + 2 * m + 1, h = band.height + 2 * m + 1;
  std::vector<double> sum(size_t(w) * h * 4, 0.0), squares(size_t(w) * h, 0.0);
  auto at = [&](std::vector<double>& t, int i, int j, int c, int channels) -> double& {
    return t[(size_t(j) * w + i) * channels + c];
  };
  if (in)
    for (int j = 1; j < h; ++j)
      for (int i = 1; i < w; ++i) {
        const float* p = clampedPixel(*in, band.x - m + i - 1, band.y - m + j - 1);
        for (int c = 0; c < 4; ++c)
          at(sum, i, j, c, 4) = p[c] + at(sum, i - 1, j, c, 4) + at(sum, i, j - 1, c, 4) - at(sum, i - 1, j - 1, c, 4);
        at(squares, i, j, 0, 1) = double(p[0]) * p[0] + double(p[1]) * p[1] + double(p[2]) * p[2] +
                                  at(squares, i - 1, j, 0, 1) + at(squares, i, j - 1, 0, 1) -
                                  at(squares, i - 1, j - 1, 0, 1);
      }
  const double n = double(m + 1) * (m + 1);
  for (int y = 0; y < band.height; ++y) {
    float* d = outputPixel(out, band.x, band.y + y);
    for (int x = 0; x < band.width; ++x, d += 4) {
      double best = 1e300;
      double mean[4] = {0, 0, 0, 0};
      for (int q = 0; q < 4; ++q) {
        // Quadrant corners in table coordinates (the table is offset by m and one).
        const int i0 = x + m + ((q & 1) ? 0 : -m), j0 = y + m + ((q & 2) ? 0 : -m);
        const int i1 = i0 + m + 1, j1 = j0 + m + 1;
        double s[4];
        for (int c = 0; c < 4; ++c)
          s[c] = at(sum, i1, j1, c, 4) - at(sum, i0, j1, c, 4) - at(sum, i1, j0, c, 4) + at(sum, i0, j0, c, 4);
        const double sq =
            at(squares, i1, j1, 0, 1) - at(squares, i0, j1, 0, 1) - at(squares, i1, j0, 0, 1) + at(squares, i0, j0, 0, 1);
        const double variance = sq / n - (s[0] * s[0] + s[1] * s[1] + s[2] * s[2]) / (n * n);
        if (variance < best) {
          best = variance;
          for (int c = 0; c < 4; ++c) mean[c] = s[c] / n;
        }
      }
      for (int c = 0; c < 4; ++c) d[c] = float(mean[c]);
    }
  }
}

}  // namespace vg
