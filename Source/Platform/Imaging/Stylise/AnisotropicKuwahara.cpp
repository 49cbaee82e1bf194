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
  // Two sectors read the band's samples channel by channel instead (see SplitPlanes).
  struct SplitPlanes {
    PixelRect rect;       // the band grown by the reach, not clipped: edges repeat into it
    ptrdiff_t stride;     // floats a row, with room past the right edge for a whole vector
    ptrdiff_t planeSize;  // floats a channel
    const float* values;  // r, g, b, a and r^2 + g^2 + b^2, one after another
  } split{};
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

// Two sectors: the halves of the ellipse on either side of its axis, blended near it.
// With only two weights a sample, the lanes hold neighbouring pixels of a row instead,
// each with its own ellipse: one offset (i, j) at a time for all of them, over the
// offsets any of their ellipses covers, reading straight from channel planes. Each
// lane keeps only its own samples, exactly as one pixel at a time would. A sample at v
// weighs (base + vy)^2 in sector 0 and (base - vy)^2 in sector 1; its mirror image at
// -v the other way round.
template <bool Opaque>
void KuwaharaTwoSectorBand(const kuwahara::Settings& st, PixelBuffer& out, const PixelRect& band) {
  const hn::ScalableTag<float> d;
  using V = hn::Vec<decltype(d)>;
  constexpr int MaxLanes = int(HWY_MAX_BYTES / sizeof(float));
  const int L = int(hn::Lanes(d));
  const float zeta = 2.0f / st.radius;
  // With two sectors sin(pi / 2) is 1 and cos(pi / 2) is 0, so eta is zeta.
  const V zeroV = hn::Zero(d), oneV = hn::Set(d, 1.0f), zetaV = hn::Set(d, zeta);
  const V falloffRate = hn::Set(d, 2.13f / 16.0f);
  const kuwahara::SectorPenalty penalty(0.5f * st.q);
  const auto& sp = st.split;
  const float* planes[5];
  for (int c = 0; c < 5; ++c) planes[c] = sp.values + c * sp.planeSize;
  HWY_ALIGN float m00[MaxLanes], m01[MaxLanes], m10[MaxLanes], m11[MaxLanes], mx[MaxLanes], my[MaxLanes];
  HWY_ALIGN float rowA[MaxLanes], rowAB[MaxLanes], rowC[MaxLanes], rowInverseA[MaxLanes];
  HWY_ALIGN float sums[12][MaxLanes];
  const V bigV = hn::Set(d, 1e9f);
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
      V sr0 = zeroV, sg0 = zeroV, sb0 = zeroV, sa0 = zeroV, ss0 = zeroV;
      V sr1 = zeroV, sg1 = zeroV, sb1 = zeroV, sa1 = zeroV, ss1 = zeroV, sw = zeroV;
      for (int j = 0; j <= reachY; ++j) {
        // Each lane's columns of row j as EllipseRows gives them, and the columns any
        // lane needs.
        const V jf = hn::Set(d, float(j));
        const V B = hn::Mul(jf, ABV);
        const V disc = hn::Sub(hn::Mul(B, B), hn::Mul(AV, hn::Sub(hn::Mul(hn::Set(d, float(j * j)), CV), oneV)));
        const V root = hn::Sqrt(hn::Max(disc, zeroV));
        const V tolerance = hn::Set(d, 1e-3f);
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
          const V base = hn::NegMulAdd(zetaV, hn::Mul(vx, vx), zetaV);
          const V zp = hn::Max(zeroV, hn::Add(base, vy)), zm = hn::Max(zeroV, hn::Sub(base, vy));
          const V w0 = hn::Mul(zp, zp), w1 = hn::Mul(zm, zm), total = hn::Add(w0, w1);
          // Each sample's weights divided by their sum, times decay(2.13 r2), decay(t)
          // being (1 + t / 16)^-16; samples outside the disc weigh nothing.
          V falloff = hn::MulAdd(falloffRate, r2, oneV);
          falloff = hn::Mul(falloff, falloff), falloff = hn::Mul(falloff, falloff);
          falloff = hn::Mul(falloff, falloff), falloff = hn::Mul(falloff, falloff);
          const auto counts = hn::And(hn::And(hn::Le(r2, oneV), hn::Gt(total, zeroV)),
                                      hn::And(hn::Le(firstV, iV), hn::Le(iV, lastV)));
          const V g = hn::IfThenElseZero(counts, hn::Div(oneV, hn::Mul(falloff, hn::IfThenElse(counts, total, oneV))));
          const V a = hn::Mul(w0, g), b = hn::Mul(w1, g);
          const float* p = planes[0] + rowAt + i;
          const float* q = planes[0] + mirrorAt - i;
          const ptrdiff_t size = sp.planeSize;
          const V pr = hn::LoadU(d, p), pg = hn::LoadU(d, p + size), pb = hn::LoadU(d, p + 2 * size),
                  ps = hn::LoadU(d, p + 4 * size);
          const V qr = hn::LoadU(d, q), qg = hn::LoadU(d, q + size), qb = hn::LoadU(d, q + 2 * size),
                  qs = hn::LoadU(d, q + 4 * size);
          sr0 = hn::MulAdd(a, pr, hn::MulAdd(b, qr, sr0)), sr1 = hn::MulAdd(b, pr, hn::MulAdd(a, qr, sr1));
          sg0 = hn::MulAdd(a, pg, hn::MulAdd(b, qg, sg0)), sg1 = hn::MulAdd(b, pg, hn::MulAdd(a, qg, sg1));
          sb0 = hn::MulAdd(a, pb, hn::MulAdd(b, qb, sb0)), sb1 = hn::MulAdd(b, pb, hn::MulAdd(a, qb, sb1));
          ss0 = hn::MulAdd(a, ps, hn::MulAdd(b, qs, ss0)), ss1 = hn::MulAdd(b, ps, hn::MulAdd(a, qs, ss1));
          // A pair adds a + b to both sectors.
          sw = hn::Add(sw, hn::Add(a, b));
          if constexpr (!Opaque) {
            const V pa = hn::LoadU(d, p + 3 * size), qa = hn::LoadU(d, q + 3 * size);
            sa0 = hn::MulAdd(a, pa, hn::MulAdd(b, qa, sa0)), sa1 = hn::MulAdd(b, pa, hn::MulAdd(a, qa, sa1));
          }
        }
      }
      const V all[11] = {sr0, sg0, sb0, sa0, ss0, sr1, sg1, sb1, sa1, ss1, sw};
      for (int k = 0; k < 11; ++k) hn::Store(all[k], d, sums[k]);
      float* dst = stylise::outputPixel(out, x0, y);
      for (int l = 0; l < active; ++l, dst += 4) {
        // The centre weighs zeta^2 in every sector: 1 / N each.
        float c[5];
        for (int k = 0; k < 5; ++k) c[k] = planes[k][centreAt + l];
        float result[4] = {0, 0, 0, 0}, totalWeight = 0;
        const float weight = sums[10][l] + 0.5f;
        for (int k = 0; k < 2; ++k) {
          if (!(weight > 0)) continue;
          const float inv = 1.0f / weight;
          const float* s = &sums[5 * k][0];
          const float mr = (s[0 * MaxLanes + l] + 0.5f * c[0]) * inv, mg = (s[1 * MaxLanes + l] + 0.5f * c[1]) * inv;
          const float mb = (s[2 * MaxLanes + l] + 0.5f * c[2]) * inv;
          const float ma = Opaque ? 1.0f : (s[3 * MaxLanes + l] + 0.5f * c[3]) * inv;
          const float variance = std::max(0.0f, (s[4 * MaxLanes + l] + 0.5f * c[4]) * inv - (mr * mr + mg * mg + mb * mb));
          const float w = penalty(255.0f * variance);
          result[0] += w * mr, result[1] += w * mg, result[2] += w * mb, result[3] += w * ma;
          totalWeight += w;
        }
        for (int k = 0; k < 4; ++k) dst[k] = totalWeight > 0 ? result[k] / totalWeight : c[k];
      }
    }
  }
}

template <bool Opaque>
void KuwaharaBandWithSectors(const kuwahara::Settings& st, PixelBuffer& out, const PixelRect& band) {
  switch (st.sectors) {
    case 2: KuwaharaTwoSectorBand<Opaque>(st, out, band); break;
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

// The same samples channel by channel over `rect`, which may reach past the input: the
// input's edges repeat there. Each row has room for a whole vector past its end.
kuwahara::Settings::SplitPlanes kuwaharaSplitPlanes(const PixelBuffer& in, const PixelRect& rect, bool& opaque) {
  constexpr int Room = 32;
  thread_local std::vector<float> planes;
  const ptrdiff_t stride = ptrdiff_t(rect.width) + Room, size = stride * rect.height;
  planes.assign(size_t(size) * kuwahara::PlaneFloats, 0.0f);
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
  if (st.sectors == 2)
    st.split = kuwaharaSplitPlanes(*st.in, inset(band, -reach, -reach), st.opaque);
  else
    st.plane = kuwaharaSamplePlane(*st.in, st.planeRect, st.opaque);
  HWY_DYNAMIC_DISPATCH(KuwaharaBandForTarget)(st, out, band);
}

}  // namespace vg
#endif
