// The anisotropic Kuwahara kernel against a plain, one sample at a time evaluation of
// the same sums: elliptical neighbourhood along the flow, polynomial sector weights
// normalised per sample, Gaussian-like falloff, sectors mixed by their variance.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Platform/Imaging/Stylise/StyliseKernels.h"

namespace vg {
namespace {

using T = KernelArgumentType;

// The radius is in pixels, q sets how sharply uneven sectors are rejected, and a smaller alpha
// lets the same anisotropy stretch the ellipse further. The reference divides by radius and alpha,
// so neither may be zero.
struct KuwaharaLook {
  double radius, q, alpha;
  int sectors;
};

// Coordinates are clamped to the buffer, so samples past an edge repeat the border pixel.
const float* samplePixel(const PixelBuffer& b, int x, int y) {
  const PixelRect& r = b.rect();
  x = std::clamp(x, r.x, r.maxX() - 1), y = std::clamp(y, r.y, r.maxY() - 1);
  return b.row(y) + size_t(x - r.x) * 4;
}

// Works in doubles and follows the definition directly, sample by sample and sector by sector. The
// flow vector at the pixel must not be null, since it is divided by its length, and at least two
// sectors are needed, as sin(pi / n) is a divisor.
void referencePixel(const PixelBuffer& in, const PixelBuffer& flow, const KuwaharaLook& look, int x, int y, double out[4]) {
  const float* f = samplePixel(flow, x, y);
  double tx = f[0], ty = f[1];
  const double length = std::hypot(tx, ty);
  tx /= length, ty /= length;
  const double anisotropy = std::clamp(double(f[2]), 0.0, 1.0), r = look.radius, alpha = look.alpha;
  const double limit = std::numbers::sqrt2 * r;
  // Half axes along and across the flow. With radius 9.5, alpha 0.035 and anisotropy 0.5 the first
  // ratio, 15.3, is clamped to 2 and gives 19, cut to the limit of 13.4; the second, 0.065, is
  // raised to 0.1 and gives 0.95.
  const double a = std::min(limit, r * std::clamp((alpha + anisotropy) / alpha, 0.1, 2.0));
  const double b = std::min(limit, r * std::clamp(alpha / (alpha + anisotropy), 0.1, 2.0));
  // Neither axis exceeds the limit, so a square of this reach holds the whole ellipse at any
  // angle.
  const int n = look.sectors, reach = int(std::ceil(limit));
  const double pi = std::numbers::pi, zeta = 2 / r;
  // Chosen so that a sector's polynomial falls to zero on the unit circle at pi / n from its axis:
  // there rx is the sine and ry the cosine, and zeta - (zeta + cos) + cos = 0.
  const double eta = (zeta + std::cos(pi / n)) / std::pow(std::sin(pi / n), 2);
  // Five sums per sector: weighted r, g, b and a, then the weighted squared length of the colour,
  // from which the variance is taken.
  std::vector<double> sums(size_t(n) * 5, 0.0), weights(size_t(n), 0.0);
  const float* centre = samplePixel(in, x, y);
  auto add = [&](int k, double w, const float* p) {
    for (int c = 0; c < 4; ++c) sums[size_t(k) * 5 + c] += w * p[c];
    sums[size_t(k) * 5 + 4] += w * (double(p[0]) * p[0] + double(p[1]) * p[1] + double(p[2]) * p[2]);
    weights[size_t(k)] += w;
  };
  // The centre has no direction, so it is shared equally. This also keeps each sector's weight
  // above zero for the divisions below.
  for (int k = 0; k < n; ++k) add(k, 1.0 / n, centre);
  for (int j = -reach; j <= reach; ++j)
    for (int i = -reach; i <= reach; ++i) {
      if (i == 0 && j == 0) continue;
      // Turns the offset into the flow's frame and scales it by the axes, which makes the ellipse
      // a unit circle.
      const double vx = (tx * i + ty * j) / a, vy = (-ty * i + tx * j) / b, r2 = vx * vx + vy * vy;
      if (r2 > 1) continue;
      std::vector<double> w(static_cast<size_t>(n));
      double total = 0;
      for (int k = 0; k < n; ++k) {
        const double c = std::cos(2 * pi * k / n), s = std::sin(2 * pi * k / n);
        const double rx = c * vx + s * vy, ry = -s * vx + c * vy;
        // Cut at zero before squaring; otherwise the square would give weight to samples on the
        // far side of the sector.
        const double z = std::max(0.0, zeta - eta * rx * rx + ry);
        total += w[size_t(k)] = z * z;
      }
      // A sample that no sector claims is dropped, as normalising it would divide by zero.
      if (!(total > 0)) continue;
      // Dividing by the total makes a sample's sector weights add up to the falloff alone, which
      // drops from 1 at the centre to about 0.135 at the rim.
      const double g = 1 / (std::pow(1 + 2.13 * r2 / 16, 16) * total);
      for (int k = 0; k < n; ++k) add(k, w[size_t(k)] * g, samplePixel(in, x + i, y + j));
    }
  double result[4] = {0, 0, 0, 0}, total = 0;
  for (int k = 0; k < n; ++k) {
    const double* s = &sums[size_t(k) * 5];
    const double W = weights[size_t(k)], mr = s[0] / W, mg = s[1] / W, mb = s[2] / W, ma = s[3] / W;
    // Mean of squares less square of means; rounding can take it slightly below zero on flat
    // colour.
    const double variance = std::max(0.0, s[4] / W - (mr * mr + mg * mg + mb * mb));
    // Even sectors dominate: with q = 8 a variance of 1 / 255 weighs 0.5, and one of 0.02 only
    // about 0.0015.
    const double w = 1 / (1 + std::pow(255 * variance, look.q / 2));
    result[0] += w * mr, result[1] += w * mg, result[2] += w * mb, result[3] += w * ma;
    total += w;
  }
  for (int c = 0; c < 4; ++c) out[c] = result[c] / total;
}

// Stripes, a disc and a see-through corner; the flow turns and its anisotropy varies
// from nearly round to thin.
std::shared_ptr<PixelBuffer> stripedPicture(const PixelRect& rect, bool translucent) {
  auto buffer = PixelBuffer::create(rect);
  for (int y = rect.y; y < rect.maxY(); ++y)
    for (int x = rect.x; x < rect.maxX(); ++x) {
      float v = 0.5f + 0.4f * std::sin(0.45f * float(x) - 0.3f * float(y));
      if (std::hypot(x - 20, y - 14) < 8) v = 0.9f;
      // Alpha scales the colours as well, so the translucent case changes the colour sums and
      // variances too.
      const float alpha = translucent && x + y < 20 ? 0.4f : 1.0f;
      float* p = buffer->row(y) + size_t(x - rect.x) * 4;
      p[0] = v * alpha, p[1] = (1 - v) * alpha, p[2] = 0.3f * alpha, p[3] = alpha;
    }
  return buffer;
}

// Vectors have unit length, which meets the reference's need for a direction at every pixel;
// anisotropy swings over 0 to 1.
std::shared_ptr<PixelBuffer> varyingFlow(const PixelRect& rect) {
  auto buffer = PixelBuffer::create(rect);
  for (int y = rect.y; y < rect.maxY(); ++y)
    for (int x = rect.x; x < rect.maxX(); ++x) {
      const float angle = 0.09f * float(x) - 0.13f * float(y);
      float* p = buffer->row(y) + size_t(x - rect.x) * 4;
      p[0] = std::cos(angle), p[1] = std::sin(angle), p[2] = 0.5f + 0.5f * std::sin(0.2f * float(x + y)), p[3] = 1;
    }
  return buffer;
}

TEST(AnisotropicKuwaharaKernel, MatchesOneSampleAtATime) {
  const PixelRect rect{-3, 2, 43, 31};
  const auto flow = varyingFlow(rect);
  // The watercolour's flattening (two sectors, nearly always thin ellipses) and the
  // painted look's (eight sectors).
  const KuwaharaLook looks[] = {{9.5, 16, 0.035, 2}, {4, 16, 0.035, 2}, {6, 8, 1, 8}, {3, 8, 1, 4}};
  for (const bool translucent : {false, true}) {
    const auto in = stripedPicture(rect, translucent);
    for (const KuwaharaLook& look : looks) {
      // Arguments are matched by position: source, a second image left null here, flow, radius, q,
      // alpha and sectors.
      const KernelArguments args{{T::Image, {}, in.get()},         {T::Image, {}, nullptr},
                                 {T::Image, {}, flow.get()},       {T::Number, {look.radius}, nullptr},
                                 {T::Number, {look.q}, nullptr},   {T::Number, {look.alpha}, nullptr},
                                 {T::Number, {double(look.sectors)}, nullptr}};
      auto out = PixelBuffer::create(rect);
      anisotropicKuwaharaKernel(args, *out, rect);
      double worst = 0;
      for (int y = rect.y; y < rect.maxY(); ++y)
        for (int x = rect.x; x < rect.maxX(); ++x) {
          double expected[4];
          referencePixel(*in, *flow, look, x, y, expected);
          for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(expected[c] - out->row(y)[(x - rect.x) * 4 + c]));
        }
      // The kernel stores floats while the reference sums in doubles, so a small difference is
      // allowed: about a twentieth of one 8-bit step.
      EXPECT_LT(worst, 2e-4) << look.sectors << " sectors, radius " << look.radius
                             << (translucent ? ", translucent" : "");
    }
  }
}

}  // namespace
}  // namespace vg
