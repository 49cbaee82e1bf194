// The line kernels: differences of Gaussians of lightness (first channel, scaled to
// 0..100) across the flow, separable, isotropic and extended, with the soft threshold
// 1 + tanh(phi u) below zero.
#include <cmath>
#include <vector>

#include "Platform/Imaging/Stylise/BandPlanes.h"
#include "Platform/Imaging/Stylise/FlowSpans.h"
#include "Platform/Imaging/Stylise/PixelAccess.h"
#include "Platform/Imaging/Stylise/StyliseKernels.h"

namespace vg {

using namespace stylise;

namespace {

constexpr float kLightnessScale = 100.0f;

// Negative sigmas become 0, and the upper limit bounds the number of taps derived from them.
double sigmaOf(const KernelArgument& a) { return std::clamp(a.number(), 0.0, StyliseMaximumSigma); }

// Continuous at u = 0, where both branches give 1. For positive phi it falls towards 0 as u drops:
// phi = 1 and u = -1 give 0.238.
float softThreshold(float u, float phi) { return u >= 0 ? 1.0f : 1.0f + std::tanh(phi * u); }

void writeGrey(float* d, float v) { d[0] = d[1] = d[2] = v, d[3] = 1.0f; }

// Runs span(x, y, count, clamp, out) over each row of the band: without clamping on the
// run of pixels where `columnInside` holds, when `rowInside` holds for the row; with
// clamping on the rest.
template <class ColumnInside, class RowInside, class Span>
void forRowRuns(const PixelRect& band, ColumnInside&& columnInside, RowInside&& rowInside, Span&& span,
                PixelBuffer& out) {
  for (int y = band.y; y < band.maxY(); ++y) {
    float* d = outputPixel(out, band.x, y);
    // Starting both at the right end means that a row failing `rowInside` goes entirely to the
    // first, clamped span, and the other two get a count of 0.
    int first = band.maxX(), end = band.maxX();
    if (rowInside(y)) {
      first = band.x;
      while (first < band.maxX() && !columnInside(first)) ++first;
      // Takes the first unbroken run only, which suffices because the holdsColumn tests describe a
      // single interval.
      end = first;
      while (end < band.maxX() && columnInside(end)) ++end;
    }
    // The three calls cover each pixel once. For a band over 0..100 whose columns 3..96 are
    // inside, the counts are 3, 94 and 3, so `span` must accept a count of 0.
    span(band.x, y, first - band.x, true, d);
    span(first, y, end - first, false, d + 4 * (first - band.x));
    span(end, y, band.maxX() - end, true, d + 4 * (end - band.x));
  }
}

void fillBand(PixelBuffer& out, const PixelRect& band, float grey, float alpha) {
  for (int y = band.y; y < band.maxY(); ++y) {
    float* d = outputPixel(out, band.x, y);
    for (int x = 0; x < band.width; ++x, d += 4) d[0] = d[1] = d[2] = grey, d[3] = alpha;
  }
}

// Normalised Gaussian taps over [-m, m].
std::vector<float> taps(double sigma, int m) {
  // Tap s, from -m to m, sits at index s + m.
  std::vector<float> w(size_t(2 * m + 1));
  gaussianTaps(sigma, m, w.data());
  return w;
}

}  // namespace

void flowDoGGradientKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band) {
  const PixelBuffer* in = args[0].image;
  const PixelBuffer* flow = args[1].image;
  const double sigmaE = sigmaOf(args[2]), sigmaR = sigmaOf(args[3]);
  const float tau = float(args[4].number());
  // Both Gaussians share the reach of sigmaR, so their tap arrays match in length and can be
  // subtracted; a larger sigmaE is cut off there too.
  const int m = int(std::floor(2 * sigmaR));
  if (!in) {
    fillBand(out, band, 0.0f, 1.0f);
    return;
  }
  // G(sigmaE) - tau G(sigmaR) as one set of taps.
  const auto we = taps(sigmaE, m), wr = taps(sigmaR, m);
  std::vector<float> w(we.size());
  // Merging the sets means one sampling pass instead of two. Both are normalised, so a flat area
  // of lightness L yields L * (1 - tau).
  for (size_t i = 0; i < w.size(); ++i) w[i] = we[i] - tau * wr[i];
  // The extra pixel is for bilinear sampling, which reads one past the sample; holdsColumn and
  // holdsRow ask for that same m + 1.
  const ChannelPlane lightness = channelPlane(*in, band, m + 1, 0, kLightnessScale);
  // No margin, matching the reach of 0 that the tests below ask of the flow.
  const FlowPlane flows = flowPlane(flow, band, 0);
  forRowRuns(band, [&](int x) { return lightness.holdsColumn(x, m) && flows.holdsColumn(x, 0); },
             [&](int y) { return lightness.holdsRow(y, m) && flows.holdsRow(y, 0); },
             [&](int x, int y, int count, bool clamp, float* d) {
               flowDoGGradientSpan(lightness, flows, w.data(), m, x, y, count, clamp, d);
             },
             out);
}

void flowDoGThresholdKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band) {
  const PixelBuffer* in = args[0].image;
  const PixelBuffer* flow = args[1].image;
  const double sigmaM = sigmaOf(args[2]);
  const float phi = float(args[3].number());
  const int steps = int(std::floor(2 * sigmaM));
  if (!in) {
    fillBand(out, band, 1.0f, 1.0f);
    return;
  }
  // The weights are symmetric, so only the centre and one side are stored, and `total` counts the
  // taps after the centre twice. For sigmaM = 1 they are 1, 0.607 and 0.135, the total is 2.484
  // and the centre ends as 0.403.
  std::vector<float> w(size_t(steps + 1));
  double total = 0;
  for (int s = 0; s <= steps; ++s) {
    // With sigmaM = 0 there is just the centre tap, and the test spares it a 0 / 0.
    w[size_t(s)] = sigmaM > 0 ? float(std::exp(-0.5 * s * s / (sigmaM * sigmaM))) : 1.0f;
    total += (s == 0 ? 1 : 2) * double(w[size_t(s)]);
  }
  for (float& v : w) v = float(v / total);
  // Scale 1 takes the channel as it stands, without the lightness scale.
  const ChannelPlane difference = channelPlane(*in, band, steps + 1, 0, 1.0f);
  // FlowPlane's tests add no bilinear pixel of their own, so the flow is asked for steps + 1 where
  // the difference is asked for `steps`.
  const FlowPlane flows = flowPlane(flow, band, steps + 1);
  forRowRuns(band, [&](int x) { return difference.holdsColumn(x, steps) && flows.holdsColumn(x, steps + 1); },
             [&](int y) { return difference.holdsRow(y, steps) && flows.holdsRow(y, steps + 1); },
             [&](int x, int y, int count, bool clamp, float* d) {
               flowDoGThresholdSpan(difference, flows, w.data(), steps, phi, x, y, count, clamp, d);
             },
             out);
}

void separableDoGKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band) {
  const PixelBuffer* in = args[0].image;
  const double sigmaE = sigmaOf(args[1]), sigmaR = sigmaOf(args[2]);
  const float tau = float(args[3].number()), phi = float(args[4].number()), e = float(args[5].number());
  // The kernel runs twice: first along rows, then down the columns of that result.
  const bool columns = args[6].number() >= 0.5;
  const int m = int(std::ceil(2 * sigmaR));
  const auto we = taps(sigmaE, m), wr = taps(sigmaR, m);
  forBandPixels(in, out, band, [&](int x, int y, float* d) {
      float ge = 0, gr = 0;
      for (int s = -m; s <= m; ++s) {
        const float* p = columns ? clampedPixel(*in, x, y + s) : clampedPixel(*in, x + s, y);
        // Pass 1 reads the two row blurs of pass 0; pass 0 reads lightness.
        const float le = columns ? p[0] : p[0] * kLightnessScale, lr = columns ? p[1] : le;
        ge += we[size_t(s + m)] * le, gr += wr[size_t(s + m)] * lr;
      }
      if (!columns) {
        // Both blurs travel to the second pass in the first two channels, already scaled to
        // 0..100, so the buffer between the passes must hold values above 1 and the second pass
        // must not scale again.
        d[0] = ge, d[1] = gr, d[2] = 0, d[3] = 1;
      } else {
        const float u = ge - tau * gr;
        // Inverted against softThreshold: 0 where u reaches e, rising towards 1 below it. With e =
        // 10, phi = 1 and u = 9 the result is 0.762.
        writeGrey(d, 1.0f - (u >= e ? 1.0f : 1.0f + std::tanh(phi * (u - e))));
      }
  }, 0.0f, 1.0f);
}

void differenceOfGaussiansKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band) {
  const PixelBuffer* in = args[0].image;
  const double sigmaE = sigmaOf(args[1]), sigmaR = sigmaOf(args[2]);
  const float tau = float(args[3].number()), phi = float(args[4].number());
  const int m = int(std::ceil(2 * sigmaR));
  const auto we = taps(sigmaE, m), wr = taps(sigmaR, m);
  if (!in) {
    fillBand(out, band, 1.0f, 1.0f);
    return;
  }
  // Rows blurred with both sigmas over the band's rows and m above and below.
  const int rows = band.height + 2 * m;
  std::vector<float> blurE(size_t(rows) * band.width), blurR(blurE.size());
  for (int r = 0; r < rows; ++r)
    for (int x = 0; x < band.width; ++x) {
      float ge = 0, gr = 0;
      for (int s = -m; s <= m; ++s) {
        // Clamping repeats the image's edge both sideways and for the margin rows above and below.
        const float l = clampedPixel(*in, band.x + x + s, band.y - m + r)[0] * kLightnessScale;
        ge += we[size_t(s + m)] * l, gr += wr[size_t(s + m)] * l;
      }
      blurE[size_t(r) * band.width + x] = ge, blurR[size_t(r) * band.width + x] = gr;
    }
  for (int y = 0; y < band.height; ++y)
    for (int x = 0; x < band.width; ++x) {
      float ge = 0, gr = 0;
      for (int s = -m; s <= m; ++s) {
        // The row y + m + s stays within 0..rows - 1: y = 0 with s = -m reads the first margin
        // row, the last y with s = m the final one.
        const size_t i = size_t(y + m + s) * band.width + x;
        ge += we[size_t(s + m)] * blurE[i], gr += wr[size_t(s + m)] * blurR[i];
      }
      writeGrey(outputPixel(out, band.x + x, band.y + y), softThreshold(ge - tau * gr, phi));
    }
}

void extendedDoGKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band) {
  const PixelBuffer* g1 = args[0].image;
  const PixelBuffer* g2 = args[1].image;
  const float gamma = float(args[2].number()), epsilon = float(args[3].number()), phi = float(args[4].number());
  for (int y = band.y; y < band.maxY(); ++y) {
    float* d = outputPixel(out, band.x, y);
    for (int x = band.x; x < band.maxX(); ++x, d += 4) {
      if (!g1 || !g2) {
        // White, the same value a difference at or above epsilon gives, when either blur is
        // absent.
        writeGrey(d, 1);
        continue;
      }
      // Scaling follows the subtraction, so epsilon is in lightness units. For blurs of 0.5 and
      // 0.48 with gamma 0.95, u is 4.4; epsilon = 5 and phi = 1 then give 1 + tanh(-0.6), about
      // 0.463.
      const float u = (clampedPixel(*g1, x, y)[0] - gamma * clampedPixel(*g2, x, y)[0]) * kLightnessScale;
      writeGrey(d, u >= epsilon ? 1.0f : 1.0f + std::tanh(phi * (u - epsilon)));
    }
  }
}

}  // namespace vg
