// The anisotropic Kuwahara filter: the sector weight table, and the kernel after
// Kyprianidis's polynomial sector weights. Each output pixel looks at the ellipse
// aligned with the flow, splits it into N overlapping sectors, and mixes the sectors'
// means by how little their colours vary. Samples are taken in mirrored pairs: the
// weights of -v are those of v with the sector turned half round. The sectors are the
// lanes of a vector, so each sample updates all of them at once.
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "Platform/Imaging/Stylise/BandPlanes.h"
#include "Platform/Imaging/Stylise/PixelAccess.h"
#include "Platform/Imaging/Stylise/StyliseKernels.h"

#ifndef VG_ANISOTROPIC_KUWAHARA_SETTINGS
#define VG_ANISOTROPIC_KUWAHARA_SETTINGS
namespace vg::kuwahara {

// What the samples of a band read, PlaneFloats floats a pixel: r, g, b, a and
// r^2 + g^2 + b^2.
inline constexpr int PlaneFloats = 5;

struct Settings {
  const PixelBuffer* in;
  const PixelBuffer* flow;
  float radius, q, alpha;
  int sectors;  // 2, 4, 6 or 8
  PixelRect planeRect;  // the band grown by the reach, within the input
  const float* plane;
  bool opaque;  // every alpha of the plane is 1: the sectors' alpha means are too
};

// The ellipse of one pixel: the map of offsets to the unit disc and the half extents of
// its bounding box.
struct Ellipse {
  float m00, m01, m10, m11;
  int mx, my;
};

inline Ellipse ellipseAt(const Settings& st, int x, int y) {
  const float* f = st.flow ? stylise::clampedPixel(*st.flow, x, y) : nullptr;
  float tx = f ? f[0] : 0.0f, ty = f ? f[1] : 1.0f;
  const float length = std::sqrt(tx * tx + ty * ty);
  if (length > 1e-6f) tx /= length, ty /= length; else tx = 0, ty = 1;
  const float anisotropy = f ? std::clamp(f[2], 0.0f, 1.0f) : 0.0f;
  const float limit = std::numbers::sqrt2_v<float> * st.radius;
  const float a = std::min(limit, st.radius * std::clamp((st.alpha + anisotropy) / st.alpha, 0.1f, 2.0f));
  const float b = std::min(limit, st.radius * std::clamp(st.alpha / (st.alpha + anisotropy), 0.1f, 2.0f));
  // Offsets (dx, dy) to the unit disc: along the tangent divided by a, across by b.
  Ellipse e{tx / a, ty / a, -ty / b, tx / b, 0, 0};
  e.mx = int(std::min(limit, std::sqrt(a * a * tx * tx + b * b * ty * ty)));
  e.my = int(std::min(limit, std::sqrt(a * a * ty * ty + b * b * tx * tx)));
  return e;
}

// The columns [first, last] of row j whose offsets may fall inside the unit disc (with
// a little room for rounding; callers still test each offset).
struct EllipseRows {
  float A, inverseA, AB, C;  // |offset|^2 = A i^2 + 2 j AB i + j^2 C
  explicit EllipseRows(const Ellipse& e)
      : A(e.m00 * e.m00 + e.m10 * e.m10),
        inverseA(A > 0 ? 1.0f / A : 0.0f),
        AB(e.m00 * e.m01 + e.m10 * e.m11),
        C(e.m01 * e.m01 + e.m11 * e.m11) {}
  bool row(const Ellipse& e, int j, int& first, int& last) const {
    first = -e.mx, last = e.mx;
    if (!(A > 0)) return true;
    const float B = float(j) * AB;
    const float disc = B * B - A * (float(j * j) * C - 1.0f);
    if (!(disc >= 0)) return false;
    const float root = std::sqrt(disc);
    first = std::max(-e.mx, int(std::ceil((-B - root) * inverseA - 1e-3f)));
    last = std::min(e.mx, int(std::floor((-B + root) * inverseA + 1e-3f)));
    return first <= last;
  }
};

// 1 / (1 + x^e) for x >= 0, by repeated squaring where e is a small whole number.
struct SectorPenalty {
  float exponent;
  int whole;  // -1 when the exponent is not a whole number in 0..64
  explicit SectorPenalty(float e)
      : exponent(e), whole(e >= 0 && e <= 64 && e == std::floor(e) ? int(e) : -1) {}
  float operator()(float x) const {
    if (whole < 0) return 1.0f / (1.0f + std::pow(x, exponent));
    float result = 1, base = x;
    for (int k = whole; k > 0; k >>= 1, base *= base)
      if (k & 1) result *= base;
    return 1.0f / (1.0f + result);
  }
};

}  // namespace vg::kuwahara
#endif

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "Platform/Imaging/Stylise/AnisotropicKuwahara.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/aligned_allocator.h>
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace vg {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// N sectors in P lanes (P the power of two at or above N); lanes past N weigh nothing.
// Each row of the ellipse runs in three steps: the sectors' weights of its samples,
// their normalisation a vector of samples at a time, then the sums. The long chain
// from offset to weight then does not hold up the sums, and one division serves many
// samples.
template <int N, bool Opaque>
void KuwaharaSectorBand(const kuwahara::Settings& st, PixelBuffer& out, const PixelRect& band) {
  constexpr int P = N <= 2 ? 2 : N <= 4 ? 4 : 8;
  const hn::CappedTag<float, P> d;
  using V = hn::Vec<decltype(d)>;
  constexpr size_t L = hn::MaxLanes(d);
  constexpr size_t Chunks = P / L;
  static_assert(Chunks * L == P);
  constexpr float pi = std::numbers::pi_v<float>;
  constexpr int F = kuwahara::PlaneFloats;
  const float zeta = 2.0f / st.radius;
  const float sinHalf = std::sin(pi / N), eta = (zeta + std::cos(pi / N)) / (sinHalf * sinHalf);
  // Sector k is centred on the direction turned by 2 pi k / N from the disc's +y axis.
  HWY_ALIGN float cosK[P], sinK[P], maskK[P];
  for (int k = 0; k < P; ++k) {
    cosK[k] = std::cos(2 * pi * float(k) / N), sinK[k] = std::sin(2 * pi * float(k) / N);
    maskK[k] = k < N ? 1.0f : 0.0f;
  }
  V cosV[Chunks], sinV[Chunks], maskV[Chunks];
  for (size_t c = 0; c < Chunks; ++c)
    cosV[c] = hn::Load(d, cosK + c * L), sinV[c] = hn::Load(d, sinK + c * L), maskV[c] = hn::Load(d, maskK + c * L);
  const V zero = hn::Zero(d), one = hn::Set(d, 1.0f), zetaV = hn::Set(d, zeta), etaV = hn::Set(d, eta);
  const kuwahara::SectorPenalty penalty(0.5f * st.q);
  const PixelRect r = st.planeRect;
  const ptrdiff_t stride = ptrdiff_t(r.width) * F;
  auto planePixel = [&](int x, int y) {
    x = std::clamp(x, r.x, r.maxX() - 1), y = std::clamp(y, r.y, r.maxY() - 1);
    return st.plane + (ptrdiff_t(y - r.y) * r.width + (x - r.x)) * F;
  };
  // The weights of one row of samples and of their mirror images, and each sample's
  // normalisation (rows are at most 2 mx + 3 wide).
  const hn::ScalableTag<float> ds;
  const size_t Ls = hn::Lanes(ds);
  const size_t widest = (2 * size_t(std::numbers::sqrt2_v<float> * st.radius) + 3 + Ls) / Ls * Ls;
  const auto rowWeights = hwy::AllocateAligned<float>(widest * 2 * P);
  const auto rowScale = hwy::AllocateAligned<float>(widest);
  std::fill_n(rowScale.get(), widest, 0.0f);

  for (int y = band.y; y < band.maxY(); ++y) {
    float* dst = stylise::outputPixel(out, band.x, y);
    for (int x = band.x; x < band.maxX(); ++x, dst += 4) {
      const kuwahara::Ellipse e = kuwahara::ellipseAt(st, x, y);
      const bool inside = x - e.mx >= r.x && x + e.mx < r.maxX() && y - e.my >= r.y && y + e.my < r.maxY();
      const float* centre = planePixel(x, y);
      // Two sets of sums, one for each side of the mirrored pairs, so that their
      // updates do not wait for each other.
      V sr[2 * Chunks], sg[2 * Chunks], sb[2 * Chunks], sa[2 * Chunks], sw[2 * Chunks], ss[2 * Chunks];
      for (size_t c = 0; c < 2 * Chunks; ++c) sr[c] = sg[c] = sb[c] = sa[c] = sw[c] = ss[c] = zero;
      auto accumulate = [&](size_t c, V w, const float* p) {
        sr[c] = hn::MulAdd(w, hn::Set(d, p[0]), sr[c]);
        sg[c] = hn::MulAdd(w, hn::Set(d, p[1]), sg[c]);
        sb[c] = hn::MulAdd(w, hn::Set(d, p[2]), sb[c]);
        if constexpr (!Opaque) sa[c] = hn::MulAdd(w, hn::Set(d, p[3]), sa[c]);
        sw[c] = hn::Add(w, sw[c]);
        ss[c] = hn::MulAdd(w, hn::Set(d, p[4]), ss[c]);
      };
      // The centre weighs zeta^2 in every sector: 1 / N each.
      for (size_t c = 0; c < Chunks; ++c) accumulate(c, hn::Mul(hn::Set(d, 1.0f / N), maskV[c]), centre);
      const kuwahara::EllipseRows rows(e);
      const V m00 = hn::Set(d, e.m00), m10 = hn::Set(d, e.m10);
      for (int j = 0; j <= e.my; ++j) {
        int first, last;
        if (!rows.row(e, j, first, last)) continue;
        if (j == 0) first = std::max(first, 1);
        const int count = last - first + 1;
        const V jx = hn::Set(d, e.m01 * float(j)), jy = hn::Set(d, e.m11 * float(j));
        V iV = hn::Set(d, float(first));
        float* weights = rowWeights.get();
        for (int i = 0; i < count; ++i, iV = hn::Add(iV, one), weights += 2 * P) {
          const V vx = hn::MulAdd(m00, iV, jx), vy = hn::MulAdd(m10, iV, jy);
          V total = zero;
          for (size_t c = 0; c < Chunks; ++c) {
            const V rx = hn::MulAdd(cosV[c], vx, hn::Mul(sinV[c], vy));
            const V ry = hn::NegMulAdd(sinV[c], vx, hn::Mul(cosV[c], vy));
            const V base = hn::NegMulAdd(etaV, hn::Mul(rx, rx), zetaV);
            const V zp = hn::Max(zero, hn::Add(base, ry)), zm = hn::Max(zero, hn::Sub(base, ry));
            V w = hn::Mul(zp, zp), wm = hn::Mul(zm, zm);
            if constexpr (P != N) w = hn::Mul(w, maskV[c]), wm = hn::Mul(wm, maskV[c]);
            hn::Store(w, d, weights + c * L);
            hn::Store(wm, d, weights + P + c * L);
            total = hn::Add(total, w);
          }
          rowScale[size_t(i)] = hn::GetLane(hn::SumOfLanes(d, total));
        }
        // Each sample's weights divided by their sum, times decay(2.13 r2), decay(t)
        // being (1 + t / 16)^-16; samples outside the disc weigh nothing.
        {
          const auto onesS = hn::Set(ds, 1.0f);
          const auto m00S = hn::Set(ds, e.m00), m10S = hn::Set(ds, e.m10);
          const auto jxS = hn::Set(ds, e.m01 * float(j)), jyS = hn::Set(ds, e.m11 * float(j));
          for (int i = 0; i < count; i += int(Ls)) {
            const auto iS = hn::Iota(ds, float(first + i));
            const auto vx = hn::MulAdd(m00S, iS, jxS), vy = hn::MulAdd(m10S, iS, jyS);
            const auto r2 = hn::MulAdd(vx, vx, hn::Mul(vy, vy));
            auto falloff = hn::MulAdd(hn::Set(ds, 2.13f / 16.0f), r2, onesS);
            falloff = hn::Mul(falloff, falloff), falloff = hn::Mul(falloff, falloff);
            falloff = hn::Mul(falloff, falloff), falloff = hn::Mul(falloff, falloff);
            const auto total = hn::Load(ds, rowScale.get() + i);
            const auto counts = hn::And(hn::Le(r2, onesS), hn::Gt(total, hn::Zero(ds)));
            const auto scale = hn::Div(onesS, hn::Mul(falloff, hn::IfThenElse(counts, total, onesS)));
            hn::Store(hn::IfThenElseZero(counts, scale), ds, rowScale.get() + i);
          }
        }
        weights = rowWeights.get();
        for (int i = first; i <= last; ++i, weights += 2 * P) {
          const V g = hn::Set(d, rowScale[size_t(i - first)]);
          const float *p, *q;
          if (inside) {
            const ptrdiff_t offset = ptrdiff_t(j) * stride + ptrdiff_t(i) * F;
            p = centre + offset, q = centre - offset;
          } else {
            p = planePixel(x + i, y + j), q = planePixel(x - i, y - j);
          }
          for (size_t c = 0; c < Chunks; ++c) {
            accumulate(c, hn::Mul(g, hn::Load(d, weights + c * L)), p);
            accumulate(Chunks + c, hn::Mul(g, hn::Load(d, weights + P + c * L)), q);
          }
        }
      }
      HWY_ALIGN float R[P], G[P], B[P], A[P], W[P], S[P];
      for (size_t c = 0; c < Chunks; ++c) {
        const size_t m = Chunks + c;
        hn::Store(hn::Add(sr[c], sr[m]), d, R + c * L), hn::Store(hn::Add(sg[c], sg[m]), d, G + c * L);
        hn::Store(hn::Add(sb[c], sb[m]), d, B + c * L), hn::Store(hn::Add(sa[c], sa[m]), d, A + c * L);
        hn::Store(hn::Add(sw[c], sw[m]), d, W + c * L), hn::Store(hn::Add(ss[c], ss[m]), d, S + c * L);
      }
      float result[4] = {0, 0, 0, 0}, totalWeight = 0;
      for (int k = 0; k < N; ++k) {
        if (!(W[k] > 0)) continue;
        const float inv = 1.0f / W[k];
        const float mr = R[k] * inv, mg = G[k] * inv, mb = B[k] * inv, ma = Opaque ? 1.0f : A[k] * inv;
        const float variance = std::max(0.0f, S[k] * inv - (mr * mr + mg * mg + mb * mb));
        const float w = penalty(255.0f * variance);
        result[0] += w * mr, result[1] += w * mg, result[2] += w * mb, result[3] += w * ma;
        totalWeight += w;
      }
      for (int c = 0; c < 4; ++c) dst[c] = totalWeight > 0 ? result[c] / totalWeight : centre[c];
    }
  }
}

template <bool Opaque>
void KuwaharaBandWithSectors(const kuwahara::Settings& st, PixelBuffer& out, const PixelRect& band) {
  switch (st.sectors) {
    case 2: KuwaharaSectorBand<2, Opaque>(st, out, band); break;
    case 4: KuwaharaSectorBand<4, Opaque>(st, out, band); break;
    case 6: KuwaharaSectorBand<6, Opaque>(st, out, band); break;
    default: KuwaharaSectorBand<8, Opaque>(st, out, band); break;
  }
}

void KuwaharaBandForTarget(const kuwahara::Settings& st, PixelBuffer& out, const PixelRect& band) {
  if (st.opaque)
    KuwaharaBandWithSectors<true>(st, out, band);
  else
    KuwaharaBandWithSectors<false>(st, out, band);
}

}  // namespace HWY_NAMESPACE
}  // namespace vg
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vg {

HWY_EXPORT(KuwaharaBandForTarget);

namespace {

// The plane of a band's samples (see PlaneFloats) in the calling thread's scratch; a
// grey buffer gives grey opaque pixels. `opaque` tells whether every alpha is 1.
const float* kuwaharaSamplePlane(const PixelBuffer& in, const PixelRect& rect, bool& opaque) {
  thread_local std::vector<float> plane;
  plane.resize(size_t(rect.area()) * kuwahara::PlaneFloats);
  const int step = in.channels();
  float* o = plane.data();
  bool allOpaque = true;
  for (int y = rect.y; y < rect.maxY(); ++y) {
    const float* p = in.row(y) + size_t(rect.x - in.rect().x) * size_t(step);
    for (int x = 0; x < rect.width; ++x, p += step, o += kuwahara::PlaneFloats) {
      const float red = p[0], green = step == 4 ? p[1] : p[0], blue = step == 4 ? p[2] : p[0];
      o[0] = red, o[1] = green, o[2] = blue, o[3] = step == 4 ? p[3] : 1.0f;
      o[4] = red * red + green * green + blue * blue;
      allOpaque &= o[3] == 1.0f;
    }
  }
  opaque = allOpaque;
  return plane.data();
}

}  // namespace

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

void anisotropicKuwaharaKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band) {
  kuwahara::Settings st{args[0].image, args[2].image,
                        float(std::clamp(args[3].number(), 1.0, StyliseMaximumRadius)),
                        float(std::clamp(args[4].number(), 0.0, 64.0)), float(std::max(args[5].number(), 1e-3)), 8,
                        {}, nullptr, false};
  if (!st.in || st.in->rect().isEmpty()) {
    for (int y = band.y; y < band.maxY(); ++y) std::fill_n(stylise::outputPixel(out, band.x, y), size_t(band.width) * 4, 0.0f);
    return;
  }
  // Even sector counts from 2 to 8; others take the nearest even count.
  const int n = int(std::clamp(std::lround(args[6].number()), 1L, 8L));
  st.sectors = n <= 2 ? 2 : n <= 4 ? 4 : n <= 6 ? 6 : 8;
  const int reach = int(std::ceil(std::numbers::sqrt2_v<float> * st.radius)) + 1;
  st.planeRect = stylise::coverWithin(inset(band, -reach, -reach), st.in->rect());
  st.plane = kuwaharaSamplePlane(*st.in, st.planeRect, st.opaque);
  HWY_DYNAMIC_DISPATCH(KuwaharaBandForTarget)(st, out, band);
}

}  // namespace vg
#endif
