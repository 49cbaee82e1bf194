// The anisotropic Kuwahara filter: the sector weight table, and the kernel after
// Kyprianidis's polynomial sector weights. Each output pixel looks at the ellipse
// aligned with the flow, splits it into N overlapping sectors, and mixes the sectors'
// means by how little their colours vary. Samples are taken in mirrored pairs: the
// weights of -v are those of v with the sector turned half round.
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "Platform/Imaging/Stylise/FlowWalk.h"
#include "Platform/Imaging/Stylise/PixelAccess.h"
#include "Platform/Imaging/Stylise/StyliseKernels.h"

namespace vg {

using namespace stylise;

void make_sector(float* table, int k, int n, int s, float sigmaR, float sigmaS) {
  const float half = float(s) / 2.0f;
  std::vector<float> mask(size_t(s) * s);
  for (int j = 0; j < s; ++j)
    for (int i = 0; i < s; ++i) {
      const float x = float(i) - half + 0.5f, y = float(j) - half + 0.5f;
      float a = float(std::atan2(y, x) / (2 * std::numbers::pi_v<float>)) + float(k) / float(n);
      if (a > 0.5f) a -= 1.0f;
      if (a < -0.5f) a += 1.0f;
      mask[size_t(j) * s + i] = std::abs(a) <= 0.5f / float(n) && std::sqrt(x * x + y * y) < half ? 1.0f : 0.0f;
    }
  if (sigmaS > 0) {
    const int h = int(std::ceil(2 * sigmaS));
    for (int j = 0; j < s; ++j)
      for (int i = 0; i < s; ++i) {
        float sum = 0, weights = 0;
        for (int dj = -h; dj <= h; ++dj)
          for (int di = -h; di <= h; ++di) {
            const int u = i + di, v = j + dj;
            if (u < 0 || v < 0 || u >= s || v >= s) continue;
            const float w = std::exp(-float(di * di + dj * dj) / (2 * sigmaS * sigmaS));
            sum += w * mask[size_t(v) * s + u];
            weights += w;
          }
        table[size_t(j) * s + i] = sum / weights;
      }
  } else {
    // Without smoothing the Gaussian is undefined: the sharp mask stands.
    std::copy(mask.begin(), mask.end(), table);
  }
  float largest = 0;
  for (int j = 0; j < s; ++j)
    for (int i = 0; i < s; ++i) {
      const float x = float(i) - half + 0.5f, y = float(j) - half + 0.5f;
      float& t = table[size_t(j) * s + i];
      t *= std::exp(-0.5f * (x * x + y * y) / (sigmaR * sigmaR));
      largest = std::max(largest, t);
    }
  if (largest > 0)
    for (int i = 0; i < s * s; ++i) table[i] /= largest;
}

namespace {

#if defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__)
#define VG_VECTOR_CLONES __attribute__((target_clones("avx2", "default"), flatten))
#else
#define VG_VECTOR_CLONES
#endif

struct KuwaharaSettings {
  const PixelBuffer* in;
  const PixelBuffer* flow;
  float radius, q, alpha;
};

// The per-sector sums for up to N sectors.
template <int N>
struct SectorSums {
  float r[N] = {}, g[N] = {}, b[N] = {}, a[N] = {}, w[N] = {}, s[N] = {};
};

template <int N>
inline void addSample(SectorSums<N>& sums, const float* weights, const float* c) {
  const float squares = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
  // One plain loop per sum, so that each runs as one vector operation.
  const float c0 = c[0], c1 = c[1], c2 = c[2], c3 = c[3];
  for (int k = 0; k < N; ++k) sums.r[k] += weights[k] * c0;
  for (int k = 0; k < N; ++k) sums.g[k] += weights[k] * c1;
  for (int k = 0; k < N; ++k) sums.b[k] += weights[k] * c2;
  for (int k = 0; k < N; ++k) sums.a[k] += weights[k] * c3;
  for (int k = 0; k < N; ++k) sums.w[k] += weights[k];
  for (int k = 0; k < N; ++k) sums.s[k] += weights[k] * squares;
}

template <int N>
inline void filterPixel(const KuwaharaSettings& st, int x, int y, float* out) {
  const PixelBuffer& in = *st.in;
  const float* f = st.flow ? clampedPixel(*st.flow, x, y) : nullptr;
  float tx = f ? f[0] : 0.0f, ty = f ? f[1] : 1.0f;
  const float length = std::sqrt(tx * tx + ty * ty);
  if (length > 1e-6f) tx /= length, ty /= length; else tx = 0, ty = 1;
  const float anisotropy = f ? std::clamp(f[2], 0.0f, 1.0f) : 0.0f;
  const float limit = std::numbers::sqrt2_v<float> * st.radius;
  const float a = std::min(limit, st.radius * std::clamp((st.alpha + anisotropy) / st.alpha, 0.1f, 2.0f));
  const float b = std::min(limit, st.radius * std::clamp(st.alpha / (st.alpha + anisotropy), 0.1f, 2.0f));
  // Offsets (dx, dy) to the unit disc: along the tangent divided by a, across by b.
  const float m00 = tx / a, m01 = ty / a, m10 = -ty / b, m11 = tx / b;
  const int mx = int(std::min(limit, std::sqrt(a * a * tx * tx + b * b * ty * ty)));
  const int my = int(std::min(limit, std::sqrt(a * a * ty * ty + b * b * tx * tx)));
  constexpr float pi = std::numbers::pi_v<float>;
  const float zeta = 2.0f / st.radius;
  const float sinHalf = std::sin(pi / N), eta = (zeta + std::cos(pi / N)) / (sinHalf * sinHalf);
  // Sector k is centred on the direction turned by 2 pi k / N from the disc's +y axis;
  // sector k + N/2 is sector k turned half round.
  static_assert(N % 2 == 0);
  constexpr int Half = N / 2;
  std::array<float, Half> cosK{}, sinK{};
  for (int k = 0; k < Half; ++k) cosK[size_t(k)] = std::cos(2 * pi * k / N), sinK[size_t(k)] = std::sin(2 * pi * k / N);
  SectorSums<N> sums;
  float weights[N], mirrored[N];
  auto sectorWeights = [&](float vx, float vy, float* w, float* wm) {
    float total = 0;
    for (int k = 0; k < Half; ++k) {
      const float rx = cosK[size_t(k)] * vx + sinK[size_t(k)] * vy, ry = -sinK[size_t(k)] * vx + cosK[size_t(k)] * vy;
      const float base = zeta - eta * rx * rx;
      const float zp = std::max(0.0f, base + ry), zm = std::max(0.0f, base - ry);
      w[k] = wm[k + Half] = zp * zp;
      wm[k] = w[k + Half] = zm * zm;
      total += zp * zp + zm * zm;
    }
    return total;
  };
  {
    const float* c = clampedPixel(in, x, y);
    const float total = sectorWeights(0, 0, weights, mirrored);
    for (int k = 0; k < N; ++k) weights[k] /= total;
    addSample(sums, weights, c);
  }
  for (int j = 0; j <= my; ++j)
    for (int i = j == 0 ? 1 : -mx; i <= mx; ++i) {
      const float vx = m00 * float(i) + m01 * float(j), vy = m10 * float(i) + m11 * float(j);
      const float r2 = vx * vx + vy * vy;
      if (r2 > 1.0f) continue;
      const float total = sectorWeights(vx, vy, weights, mirrored);
      if (!(total > 0)) continue;
      const float g = decay(2.13f * r2) / total;
      for (int k = 0; k < N; ++k) weights[k] *= g;
      for (int k = 0; k < N; ++k) mirrored[k] *= g;
      addSample(sums, weights, clampedPixel(in, x + i, y + j));
      addSample(sums, mirrored, clampedPixel(in, x - i, y - j));
    }
  float result[4] = {0, 0, 0, 0}, totalWeight = 0;
  for (int k = 0; k < N; ++k) {
    if (!(sums.w[k] > 0)) continue;
    const float inv = 1.0f / sums.w[k];
    const float mr = sums.r[k] * inv, mg = sums.g[k] * inv, mb = sums.b[k] * inv, ma = sums.a[k] * inv;
    const float variance = std::max(0.0f, sums.s[k] * inv - (mr * mr + mg * mg + mb * mb));
    const float w = 1.0f / (1.0f + std::pow(255.0f * variance, 0.5f * st.q));
    result[0] += w * mr, result[1] += w * mg, result[2] += w * mb, result[3] += w * ma;
    totalWeight += w;
  }
  for (int c = 0; c < 4; ++c) out[c] = totalWeight > 0 ? result[c] / totalWeight : clampedPixel(in, x, y)[c];
}

template <int N>
void filterBand(const KuwaharaSettings& st, PixelBuffer& out, const PixelRect& band) {
  for (int y = band.y; y < band.maxY(); ++y) {
    float* d = outputPixel(out, band.x, y);
    for (int x = band.x; x < band.maxX(); ++x, d += 4) filterPixel<N>(st, x, y, d);
  }
}

VG_VECTOR_CLONES void filterBand2(const KuwaharaSettings& st, PixelBuffer& out, const PixelRect& band) {
  filterBand<2>(st, out, band);
}
VG_VECTOR_CLONES void filterBand4(const KuwaharaSettings& st, PixelBuffer& out, const PixelRect& band) {
  filterBand<4>(st, out, band);
}
VG_VECTOR_CLONES void filterBand6(const KuwaharaSettings& st, PixelBuffer& out, const PixelRect& band) {
  filterBand<6>(st, out, band);
}
VG_VECTOR_CLONES void filterBand8(const KuwaharaSettings& st, PixelBuffer& out, const PixelRect& band) {
  filterBand<8>(st, out, band);
}

}  // namespace

void anisotropicKuwaharaKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band) {
  KuwaharaSettings st{args[0].image, args[2].image,
                      float(std::clamp(args[3].number(), 1.0, StyliseMaximumRadius)),
                      float(std::clamp(args[4].number(), 0.0, 64.0)), float(std::max(args[5].number(), 1e-3))};
  if (!st.in) {
    for (int y = band.y; y < band.maxY(); ++y) std::fill_n(outputPixel(out, band.x, y), size_t(band.width) * 4, 0.0f);
    return;
  }
  // Even sector counts from 2 to 8; others take the nearest even count.
  const int n = int(std::clamp(std::lround(args[6].number()), 1L, 8L));
  switch (n <= 2 ? 2 : n <= 4 ? 4 : n <= 6 ? 6 : 8) {
    case 2: filterBand2(st, out, band); break;
    case 4: filterBand4(st, out, band); break;
    case 6: filterBand6(st, out, band); break;
    default: filterBand8(st, out, band); break;
  }
}

}  // namespace vg
