// The anisotropic Kuwahara filter: the sector weight table, and the kernel after
// Kyprianidis's polynomial sector weights. Each output pixel looks at the ellipse
// aligned with the flow, splits it into N overlapping sectors, and mixes the sectors'
// means by how little their colours vary. Samples are taken in mirrored pairs: the
// weights of -v are those of v with the sector turned half round. The lanes of a
// vector are neighbouring pixels of a row.
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "Platform/Imaging/Stylise/PixelAccess.h"
#include "Platform/Imaging/Stylise/StyliseKernels.h"

#ifndef VG_ANISOTROPIC_KUWAHARA_SETTINGS
#define VG_ANISOTROPIC_KUWAHARA_SETTINGS
namespace vg::kuwahara {

// What the samples of a band read, channel by channel: PlaneFloats planes of r, g, b,
// a and r^2 + g^2 + b^2.
inline constexpr int PlaneFloats = 5;

struct SamplePlanes {
  PixelRect rect;       // the band grown by the reach, not clipped: edges repeat into it
  ptrdiff_t stride;     // floats a row, with room past the right edge for a whole vector
  ptrdiff_t planeSize;  // floats a plane
  const float* values;  // the planes one after another
};

struct Settings {
  const PixelBuffer* in;
  const PixelBuffer* flow;
  float radius, q, alpha;
  int sectors;  // 2, 4, 6 or 8
  SamplePlanes planes;
  bool opaque;  // every alpha of the planes is 1: the sectors' alpha means are too
};

// The ellipse of one pixel: the map of offsets to the unit disc and the half extents of
// its bounding box.
struct Ellipse {
  float m00, m01, m10, m11;
  int mx, my;
};

inline Ellipse ellipseAt(const Settings& st, int x, int y) {
  const float* f = st.flow ? stylise::clampedPixel(*st.flow, x, y) : nullptr;
  // A vector of no length, or of no finite length, points up.
  float tx = 0, ty = 1;
  if (f) {
    const float length = std::sqrt(f[0] * f[0] + f[1] * f[1]);
    if (length > 1e-6f && length < std::numeric_limits<float>::infinity()) tx = f[0] / length, ty = f[1] / length;
  }
  const float anisotropy = f && std::isfinite(f[2]) ? std::clamp(f[2], 0.0f, 1.0f) : 0.0f;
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

// The lanes hold neighbouring pixels of a row, each with its own ellipse: one offset
// (i, j) at a time for all of them, over the offsets any of their ellipses covers,
// reading straight from channel planes. Each lane keeps only its own samples, exactly
// as one pixel at a time would. Sector k + N/2 is sector k turned half round, so the
// pair (zp^2, zm^2) of sector k gives both: a sample at v weighs zp^2 in sector k and
// zm^2 in sector k + N/2, its mirror image at -v the other way round. This suits few
// sectors (two: the halves of the ellipse, most often a thin one) where lanes of
// sectors would stand idle.
template <int N, bool Opaque>
void KuwaharaPixelLanesBand(const kuwahara::Settings& st, PixelBuffer& out, const PixelRect& band) {
  static_assert(N % 2 == 0);
  constexpr int H = N / 2;
  constexpr int C = Opaque ? 4 : 5;  // sums a sector: r, g, b, r^2 + g^2 + b^2 and a
  const hn::ScalableTag<float> d;
  using V = hn::Vec<decltype(d)>;
  constexpr int MaxLanes = int(HWY_MAX_BYTES / sizeof(float));
  const int L = int(hn::Lanes(d));
  constexpr float pi = std::numbers::pi_v<float>;
  const float zeta = 2.0f / st.radius;
  const float sinHalf = std::sin(pi / N), eta = (zeta + std::cos(pi / N)) / (sinHalf * sinHalf);
  const V zeroV = hn::Zero(d), oneV = hn::Set(d, 1.0f), zetaV = hn::Set(d, zeta), etaV = hn::Set(d, eta);
  const V falloffRate = hn::Set(d, 2.13f / 16.0f), bigV = hn::Set(d, 1e9f), tolerance = hn::Set(d, 1e-3f);
  V cosV[H], sinV[H];
  for (int k = 0; k < H; ++k)
    cosV[k] = hn::Set(d, std::cos(2 * pi * float(k) / N)), sinV[k] = hn::Set(d, std::sin(2 * pi * float(k) / N));
  const kuwahara::SectorPenalty penalty(0.5f * st.q);
  const kuwahara::SamplePlanes& sp = st.planes;
  // The planes in the order the sums keep: r, g, b, r^2 + g^2 + b^2, a.
  const float* planes[5];
  for (int c = 0; c < 5; ++c) planes[c] = sp.values + (c == 3 ? 4 : c == 4 ? 3 : c) * sp.planeSize;
  HWY_ALIGN float m00[MaxLanes], m01[MaxLanes], m10[MaxLanes], m11[MaxLanes], mx[MaxLanes], my[MaxLanes];
  HWY_ALIGN float rowA[MaxLanes], rowAB[MaxLanes], rowC[MaxLanes], rowInverseA[MaxLanes];
  HWY_ALIGN float sums[N * C + H][MaxLanes];
  for (int y = band.y; y < band.maxY(); ++y) {
    for (int x0 = band.x; x0 < band.maxX(); x0 += L) {
      const int active = std::min(L, band.maxX() - x0);
      int reachY = 0;
      for (int l = 0; l < L; ++l) {
        // Lanes past the band repeat its last pixel and are not written.
        const kuwahara::Ellipse e = kuwahara::ellipseAt(st, std::min(x0 + l, band.maxX() - 1), y);
        const kuwahara::EllipseRows rows(e);
        m00[l] = e.m00, m01[l] = e.m01, m10[l] = e.m10, m11[l] = e.m11;
        mx[l] = float(e.mx), my[l] = float(e.my);
        rowA[l] = rows.A, rowAB[l] = rows.AB, rowC[l] = rows.C, rowInverseA[l] = rows.inverseA;
        reachY = std::max(reachY, e.my);
      }
      const V m00V = hn::Load(d, m00), m01V = hn::Load(d, m01), m10V = hn::Load(d, m10), m11V = hn::Load(d, m11);
      const V mxV = hn::Load(d, mx), myV = hn::Load(d, my), AV = hn::Load(d, rowA), ABV = hn::Load(d, rowAB);
      const V CV = hn::Load(d, rowC), inverseAV = hn::Load(d, rowInverseA);
      const ptrdiff_t centreAt = ptrdiff_t(y - sp.rect.y) * sp.stride + (x0 - sp.rect.x);
      // sum[k][c] for sector k, channel c; weights[k] for sectors k and k + N/2 alike.
      V sum[N][C], weights[H];
      for (int k = 0; k < N; ++k)
        for (int c = 0; c < C; ++c) sum[k][c] = zeroV;
      for (int k = 0; k < H; ++k) weights[k] = zeroV;
      for (int j = 0; j <= reachY; ++j) {
        // Each lane's columns of row j as EllipseRows gives them, and the columns any
        // lane needs.
        const V jf = hn::Set(d, float(j));
        const V B = hn::Mul(jf, ABV);
        const V disc = hn::Sub(hn::Mul(B, B), hn::Mul(AV, hn::Sub(hn::Mul(hn::Set(d, float(j * j)), CV), oneV)));
        const V root = hn::Sqrt(hn::Max(disc, zeroV));
        V firstV = hn::Max(hn::Neg(mxV), hn::Ceil(hn::Sub(hn::Mul(hn::Sub(hn::Neg(B), root), inverseAV), tolerance)));
        V lastV = hn::Min(mxV, hn::Floor(hn::Add(hn::Mul(hn::Sub(root, B), inverseAV), tolerance)));
        const auto noA = hn::Not(hn::Gt(AV, zeroV));
        firstV = hn::IfThenElse(noA, hn::Neg(mxV), firstV), lastV = hn::IfThenElse(noA, mxV, lastV);
        if (j == 0) firstV = hn::Max(firstV, oneV);
        const auto rowOf =
            hn::And(hn::And(hn::Le(jf, myV), hn::Or(noA, hn::Ge(disc, zeroV))), hn::Le(firstV, lastV));
        firstV = hn::IfThenElse(rowOf, firstV, bigV), lastV = hn::IfThenElse(rowOf, lastV, hn::Neg(bigV));
        const float fromF = hn::GetLane(hn::MinOfLanes(d, firstV)), toF = hn::GetLane(hn::MaxOfLanes(d, lastV));
        if (!(fromF <= toF)) continue;
        const int from = int(fromF), to = int(toF);
        const V jx = hn::Mul(m01V, jf), jy = hn::Mul(m11V, jf);
        const ptrdiff_t rowAt = centreAt + ptrdiff_t(j) * sp.stride, mirrorAt = centreAt - ptrdiff_t(j) * sp.stride;
        for (int i = from; i <= to; ++i) {
          const V iV = hn::Set(d, float(i));
          const V vx = hn::MulAdd(m00V, iV, jx), vy = hn::MulAdd(m10V, iV, jy);
          const V r2 = hn::MulAdd(vx, vx, hn::Mul(vy, vy));
          V wp[H], wm[H], total = zeroV;
          for (int k = 0; k < H; ++k) {
            const V rx = hn::MulAdd(cosV[k], vx, hn::Mul(sinV[k], vy));
            const V ry = hn::NegMulAdd(sinV[k], vx, hn::Mul(cosV[k], vy));
            const V base = hn::NegMulAdd(etaV, hn::Mul(rx, rx), zetaV);
            const V zp = hn::Max(zeroV, hn::Add(base, ry)), zm = hn::Max(zeroV, hn::Sub(base, ry));
            wp[k] = hn::Mul(zp, zp), wm[k] = hn::Mul(zm, zm);
            total = hn::Add(total, hn::Add(wp[k], wm[k]));
          }
          // Each sample's weights divided by their sum, times decay(2.13 r2), decay(t)
          // being (1 + t / 16)^-16; samples outside the disc weigh nothing.
          V falloff = hn::MulAdd(falloffRate, r2, oneV);
          falloff = hn::Mul(falloff, falloff), falloff = hn::Mul(falloff, falloff);
          falloff = hn::Mul(falloff, falloff), falloff = hn::Mul(falloff, falloff);
          const auto counts = hn::And(hn::And(hn::Le(r2, oneV), hn::Gt(total, zeroV)),
                                      hn::And(hn::Le(firstV, iV), hn::Le(iV, lastV)));
          const V g = hn::IfThenElseZero(counts, hn::Div(oneV, hn::Mul(falloff, hn::IfThenElse(counts, total, oneV))));
          V p[C], q[C];
          for (int c = 0; c < C; ++c)
            p[c] = hn::LoadU(d, planes[c] + rowAt + i), q[c] = hn::LoadU(d, planes[c] + mirrorAt - i);
          for (int k = 0; k < H; ++k) {
            const V a = hn::Mul(wp[k], g), b = hn::Mul(wm[k], g);
            for (int c = 0; c < C; ++c) {
              sum[k][c] = hn::MulAdd(a, p[c], hn::MulAdd(b, q[c], sum[k][c]));
              sum[k + H][c] = hn::MulAdd(b, p[c], hn::MulAdd(a, q[c], sum[k + H][c]));
            }
            // A pair adds a + b to both sectors.
            weights[k] = hn::Add(weights[k], hn::Add(a, b));
          }
        }
      }
      for (int k = 0; k < N; ++k)
        for (int c = 0; c < C; ++c) hn::Store(sum[k][c], d, sums[k * C + c]);
      for (int k = 0; k < H; ++k) hn::Store(weights[k], d, sums[N * C + k]);
      float* dst = stylise::outputPixel(out, x0, y);
      for (int l = 0; l < active; ++l, dst += 4) {
        // The centre weighs zeta^2 in every sector: 1 / N each.
        float centre[5];
        for (int c = 0; c < 5; ++c) centre[c] = planes[c][centreAt + l];
        float result[4] = {0, 0, 0, 0}, totalWeight = 0;
        for (int k = 0; k < N; ++k) {
          const float weight = sums[N * C + k % H][l] + 1.0f / N;
          if (!(weight > 0)) continue;
          const float inv = 1.0f / weight;
          auto mean = [&](int c) { return (sums[k * C + c][l] + centre[c] / N) * inv; };
          const float mr = mean(0), mg = mean(1), mb = mean(2), ma = Opaque ? 1.0f : mean(4);
          const float variance = std::max(0.0f, mean(3) - (mr * mr + mg * mg + mb * mb));
          const float w = penalty(255.0f * variance);
          result[0] += w * mr, result[1] += w * mg, result[2] += w * mb, result[3] += w * ma;
          totalWeight += w;
        }
        for (int c = 0; c < 4; ++c) dst[c] = totalWeight > 0 ? result[c] / totalWeight : centre[c == 3 ? 4 : c];
      }
    }
  }
}

template <bool Opaque>
void KuwaharaBandWithSectors(const kuwahara::Settings& st, PixelBuffer& out, const PixelRect& band) {
  switch (st.sectors) {
    case 2: KuwaharaPixelLanesBand<2, Opaque>(st, out, band); break;
    case 4: KuwaharaPixelLanesBand<4, Opaque>(st, out, band); break;
    case 6: KuwaharaPixelLanesBand<6, Opaque>(st, out, band); break;
    default: KuwaharaPixelLanesBand<8, Opaque>(st, out, band); break;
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

// The planes of a band's samples over `rect` in the calling thread's scratch; `rect`
// may reach past the input, whose edges repeat there. Each row has room for a whole
// vector past its end. A grey buffer gives grey opaque pixels; `opaque` tells whether
// every alpha is 1.
kuwahara::SamplePlanes kuwaharaSamplePlanes(const PixelBuffer& in, const PixelRect& rect, bool& opaque) {
  constexpr int Room = 32;
  thread_local std::vector<float> planes;
  const ptrdiff_t stride = ptrdiff_t(rect.width) + Room, size = stride * rect.height;
  planes.resize(size_t(size) * kuwahara::PlaneFloats);
  const int step = in.channels();
  const PixelRect& source = in.rect();
  bool allOpaque = true;
  for (int y = 0; y < rect.height; ++y) {
    const float* row = in.row(std::clamp(rect.y + y, source.y, source.maxY() - 1));
    float* o = planes.data() + ptrdiff_t(y) * stride;
    for (int x = 0; x < rect.width; ++x) {
      const float* p = row + size_t(std::clamp(rect.x + x, source.x, source.maxX() - 1) - source.x) * size_t(step);
      const float red = p[0], green = step == 4 ? p[1] : p[0], blue = step == 4 ? p[2] : p[0];
      const float alpha = step == 4 ? p[3] : 1.0f;
      o[x] = red, o[x + size] = green, o[x + 2 * size] = blue, o[x + 3 * size] = alpha;
      o[x + 4 * size] = red * red + green * green + blue * blue;
      allOpaque &= alpha == 1.0f;
    }
    for (int c = 0; c < kuwahara::PlaneFloats; ++c) std::fill_n(o + c * size + rect.width, Room, 0.0f);
  }
  opaque = allOpaque;
  return {rect, stride, size, planes.data()};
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
                        {}, false};
  if (!st.in || st.in->rect().isEmpty()) {
    for (int y = band.y; y < band.maxY(); ++y) std::fill_n(stylise::outputPixel(out, band.x, y), size_t(band.width) * 4, 0.0f);
    return;
  }
  // Even sector counts from 2 to 8; others take the nearest even count.
  const int n = int(std::clamp(std::lround(args[6].number()), 1L, 8L));
  st.sectors = n <= 2 ? 2 : n <= 4 ? 4 : n <= 6 ? 6 : 8;
  const int reach = int(std::ceil(std::numbers::sqrt2_v<float> * st.radius)) + 1;
  st.planes = kuwaharaSamplePlanes(*st.in, inset(band, -reach, -reach), st.opaque);
  HWY_DYNAMIC_DISPATCH(KuwaharaBandForTarget)(st, out, band);
}

}  // namespace vg
#endif
