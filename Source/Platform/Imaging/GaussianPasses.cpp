#include "Platform/Imaging/GaussianPasses.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#ifndef VG_GAUSSIAN_PASSES_SHARED
#define VG_GAUSSIAN_PASSES_SHARED
namespace vg {
// Rows of forward results the column filter keeps: the whole column, or a chunk and its
// warm-up. Without room for the three rows of state past a chunk, one chunk does it all.
static int forwardRingRows(int rows, int chunkRows, int warmUpRows) {
  return chunkRows <= 0 || warmUpRows < 3 ? rows : std::min(rows, chunkRows + warmUpRows);
}
}  // namespace vg
#endif

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "Platform/Imaging/GaussianPasses.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/cache_control.h>
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace vg {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Up to four lanes: one RGBA pixel at a time where the target allows.
using PixelTag = hn::CappedTag<float, 4>;
using WideTag = hn::ScalableTag<float>;

// One step of the recursive filter. Only the c1 term waits on the step before, so
// consecutive steps overlap.
template <class D, class V = hn::Vec<D>>
HWY_INLINE V Step(const RecursiveGaussian& g, D d, V x, V w1, V w2, V w3) {
  const V t = hn::MulAdd(hn::Set(d, g.B), x, hn::MulAdd(hn::Set(d, g.c2), w2, hn::Mul(hn::Set(d, g.c3), w3)));
  return hn::MulAdd(hn::Set(d, g.c1), w1, t);
}

// `rows` RGBA rows side by side: position i of row r at packed[i * 4 rows + 4 r], as
// Vectors vectors of D a position. Filtered forward in place, then backward, positions
// [first, first + keptCount) of row r stored at kept[r] (skipped where null). Every lane
// sees the same operations, so a row's result does not depend on its neighbours.
template <int Vectors, class D>
void InterleavedRows(D d, const RecursiveGaussian& g, float* packed, int count, int rows, float* const* kept,
                     int first, int keptCount, bool stream) {
  using V = hn::Vec<D>;
  const size_t N = hn::Lanes(d), L = N * Vectors;
  V w1[Vectors], w2[Vectors], w3[Vectors];
  for (int v = 0; v < Vectors; ++v) w1[v] = w2[v] = w3[v] = hn::LoadU(d, packed + size_t(v) * N);
  for (int i = 0; i < count; ++i) {
    float* p = packed + size_t(i) * L;
    for (int v = 0; v < Vectors; ++v) {
      const V w = Step(g, d, hn::LoadU(d, p + size_t(v) * N), w1[v], w2[v], w3[v]);
      hn::StoreU(w, d, p + size_t(v) * N);
      w3[v] = w2[v], w2[v] = w1[v], w1[v] = w;
    }
  }
  const float* lastPosition = packed + size_t(count - 1) * L;
  for (int v = 0; v < Vectors; ++v) w1[v] = w2[v] = w3[v] = hn::LoadU(d, lastPosition + size_t(v) * N);
  const int last = first + keptCount;
  int i = count - 1;
  for (; i >= last; --i) {
    const float* p = packed + size_t(i) * L;
    for (int v = 0; v < Vectors; ++v) {
      const V w = Step(g, d, hn::LoadU(d, p + size_t(v) * N), w1[v], w2[v], w3[v]);
      w3[v] = w2[v], w2[v] = w1[v], w1[v] = w;
    }
  }
  HWY_ALIGN float result[4 * HWY_MAX_BYTES / sizeof(float)];  // two vectors, or four single lanes
  for (; i >= first; --i) {
    const float* p = packed + size_t(i) * L;
    for (int v = 0; v < Vectors; ++v) {
      const V w = Step(g, d, hn::LoadU(d, p + size_t(v) * N), w1[v], w2[v], w3[v]);
      hn::StoreU(w, d, result + size_t(v) * N);
      w3[v] = w2[v], w2[v] = w1[v], w1[v] = w;
    }
    for (int r = 0; r < rows; ++r) {
      float* to = kept[r] ? kept[r] + 4 * size_t(i - first) : nullptr;
      if (!to) continue;
      if (stream && reinterpret_cast<uintptr_t>(to) % 16 == 0)
        for (size_t c = 0; c < 4; c += hn::Lanes(PixelTag()))
          hn::Stream(hn::Load(PixelTag(), result + 4 * r + c), PixelTag(), to + c);
      else
        std::memcpy(to, result + 4 * r, 4 * sizeof(float));
    }
  }
}

// Rows a call takes at once: a position's lanes fill one or two whole vectors.
void RecursiveRowGroups(int* small, int* large) {
  const int n = int(hn::Lanes(WideTag()));
  *small = std::max(1, n / 4);
  *large = std::max(1, n / 2);
}

bool RecursiveRows(const RecursiveGaussian& g, float* packed, int count, int rows, float* const* kept, int first,
                   int keptCount, bool stream) {
  const WideTag d;
  const PixelTag d4;
  const int n = int(hn::Lanes(d)), n4 = int(hn::Lanes(d4));
  if (rows == 1 && n4 == 4)
    InterleavedRows<1>(d4, g, packed, count, rows, kept, first, keptCount, stream);
  else if (rows == 1 && n4 == 2)
    InterleavedRows<2>(d4, g, packed, count, rows, kept, first, keptCount, stream);
  else if (n >= 4 && rows * 4 == n)
    InterleavedRows<1>(d, g, packed, count, rows, kept, first, keptCount, stream);
  else if (n >= 4 && rows * 4 == 2 * n)
    InterleavedRows<2>(d, g, packed, count, rows, kept, first, keptCount, stream);
  else if (rows == 1 && n < 4)
    InterleavedRows<4>(hn::CappedTag<float, 1>(), g, packed, count, rows, kept, first, keptCount, stream);
  else
    return false;
  if (stream) hwy::FlushStream();
  return true;
}

constexpr int PrefetchRows = 24;

void RecursiveColumns(const RecursiveGaussian& g, const float* const* rowsIn, float* const* rowsOut, int rows,
                      int lanes, float* scratch, int chunkRows, int warmUpRows, bool stream) {
  // Whole vectors, then single pixels: the lanes are independent and see the same operations.
  const WideTag d;
  const PixelTag d4;
  const int step = int(hn::Lanes(d)), step4 = int(hn::Lanes(d4));
  const int wholeLanes = lanes / step * step;
  // dst gets the result; out, where given, a copy (streamed past the cache if asked and aligned).
  auto filterRow = [&](const float* src, float* dst, float* out, const float* p1, const float* p2, const float* p3) {
    const bool streamed = out && stream && reinterpret_cast<uintptr_t>(out) % (size_t(step) * sizeof(float)) == 0;
    int l = 0;
    for (; l < wholeLanes; l += step) {
      auto w = hn::MulAdd(hn::Set(d, g.c1), hn::LoadU(d, p1 + l),
                          hn::MulAdd(hn::Set(d, g.c2), hn::LoadU(d, p2 + l), hn::Mul(hn::Set(d, g.c3), hn::LoadU(d, p3 + l))));
      w = hn::MulAdd(hn::Set(d, g.B), hn::LoadU(d, src + l), w);
      hn::StoreU(w, d, dst + l);
      if (streamed)
        hn::Stream(w, d, out + l);
      else if (out)
        hn::StoreU(w, d, out + l);
    }
    for (; l < lanes; l += step4) {
      auto w = hn::MulAdd(hn::Set(d4, g.c1), hn::LoadU(d4, p1 + l),
                          hn::MulAdd(hn::Set(d4, g.c2), hn::LoadU(d4, p2 + l), hn::Mul(hn::Set(d4, g.c3), hn::LoadU(d4, p3 + l))));
      w = hn::MulAdd(hn::Set(d4, g.B), hn::LoadU(d4, src + l), w);
      hn::StoreU(w, d4, dst + l);
      if (out) hn::StoreU(w, d4, out + l);
    }
  };
  // The forward results live in a ring of scratch rows that stays in cache (rows a
  // picture's width apart share cache sets); the backward pass keeps its last three in a
  // ring of four and writes each kept row once.
  const int ringRows = forwardRingRows(rows, chunkRows, warmUpRows);
  if (ringRows == rows) chunkRows = rows;
  float* backward = scratch;
  float* forward = scratch + 4 * size_t(lanes);
  auto forwardRow = [&](int r) { return forward + size_t(r % ringRows) * size_t(lanes); };
  const float *f1 = rowsIn[0], *f2 = f1, *f3 = f1;
  int forwardDone = 0;
  // A chunk at a time: the forward pass runs on to `warmUpRows` past the chunk, and the
  // backward pass starts there. The last chunk starts at the last row.
  for (int c0 = 0; c0 < rows; c0 += chunkRows) {
    const int c1 = std::min(rows, c0 + chunkRows);
    const int end = c1 == rows ? rows : std::min(rows, c1 + warmUpRows);
    for (; forwardDone < end; ++forwardDone) {
      // Rows a picture's width apart are not prefetched by the processor: ask ahead.
      if (forwardDone + PrefetchRows < rows)
        for (int l = 0; l < lanes; l += 16) hwy::Prefetch(rowsIn[forwardDone + PrefetchRows] + l);
      float* dst = forwardRow(forwardDone);
      filterRow(rowsIn[forwardDone], dst, nullptr, f1, f2, f3);
      f3 = f2, f2 = f1, f1 = dst;
    }
    const float *b1 = forwardRow(end - 1), *b2 = b1, *b3 = b1;
    for (int r = end - 1; r >= c0; --r) {
      float* dst = backward + size_t(r & 3) * size_t(lanes);
      filterRow(forwardRow(r), dst, r < c1 ? rowsOut[r] : nullptr, b1, b2, b3);
      b3 = b2, b2 = b1, b1 = dst;
    }
  }
  if (stream) hwy::FlushStream();
}

void SampledRow(const std::vector<float>& weights, const float* in, float* out, int count) {
  const PixelTag d;
  const int step = int(hn::Lanes(d));
  const size_t taps = weights.size();
  for (int i = 0; i < count; ++i)
    for (int c = 0; c < 4; c += step) {
      auto acc = hn::Zero(d);
      const float* p = in + 4 * i + c;
      for (size_t k = 0; k < taps; ++k) acc = hn::MulAdd(hn::Set(d, weights[k]), hn::LoadU(d, p + 4 * k), acc);
      hn::StoreU(acc, d, out + 4 * i + c);
    }
}

void SampledColumns(const std::vector<float>& weights, const float* const* rows, float* out, int lanes) {
  const PixelTag d;
  const int step = int(hn::Lanes(d));
  for (int l = 0; l < lanes; l += step) {
    auto acc = hn::Zero(d);
    for (size_t k = 0; k < weights.size(); ++k) acc = hn::MulAdd(hn::Set(d, weights[k]), hn::LoadU(d, rows[k] + l), acc);
    hn::StoreU(acc, d, out + l);
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace vg
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vg {

HWY_EXPORT(RecursiveRowGroups);
HWY_EXPORT(RecursiveRows);
HWY_EXPORT(RecursiveColumns);
HWY_EXPORT(SampledRow);
HWY_EXPORT(SampledColumns);

RecursiveGaussian RecursiveGaussian::forSigma(double sigma) {
  const double q = sigma >= 2.5 ? 0.98711 * sigma - 0.96330 : 3.97156 - 4.14554 * std::sqrt(1.0 - 0.26891 * sigma);
  const double b0 = 1.57825 + 2.44413 * q + 1.4281 * q * q + 0.422205 * q * q * q;
  const double b1 = 2.44413 * q + 2.85619 * q * q + 1.26661 * q * q * q;
  const double b2 = -(1.4281 * q * q + 1.26661 * q * q * q);
  const double b3 = 0.422205 * q * q * q;
  RecursiveGaussian g;
  g.c1 = float(b1 / b0), g.c2 = float(b2 / b0), g.c3 = float(b3 / b0);
  g.B = 1.0f - (g.c1 + g.c2 + g.c3);
  return g;
}

void recursiveGaussianRowGroups(int* small, int* large) { HWY_DYNAMIC_DISPATCH(RecursiveRowGroups)(small, large); }

bool recursiveGaussianRows(const RecursiveGaussian& g, float* packed, int count, int rows, float* const* kept,
                           int first, int keptCount, bool stream) {
  if (count <= 0 || rows <= 0 || keptCount <= 0 || first < 0 || first + keptCount > count) return keptCount <= 0;
  return HWY_DYNAMIC_DISPATCH(RecursiveRows)(g, packed, count, rows, kept, first, keptCount, stream);
}

void recursiveGaussianRow(const RecursiveGaussian& g, const float* in, float* out, int count) {
  if (count <= 0) return;
  if (in != out) std::memmove(out, in, size_t(count) * 4 * sizeof(float));
  float* const kept[1] = {out};
  recursiveGaussianRows(g, out, count, 1, kept, 0, count);
}

void recursiveGaussianRowKeeping(const RecursiveGaussian& g, float* row, int count, float* kept, int first,
                                 int keptCount) {
  float* const rows[1] = {kept};
  recursiveGaussianRows(g, row, count, 1, rows, first, keptCount);
}

size_t recursiveGaussianColumnsScratch(int rows, int lanes, int chunkRows, int warmUpRows) {
  return rows > 0 && lanes > 0 ? (size_t(forwardRingRows(rows, chunkRows, warmUpRows)) + 4) * size_t(lanes) : 0;
}

void recursiveGaussianColumns(const RecursiveGaussian& g, const float* const* rowsIn, float* const* rowsOut, int rows,
                              int lanes, float* scratch, int chunkRows, int warmUpRows, bool stream) {
  if (rows > 0 && lanes > 0)
    HWY_DYNAMIC_DISPATCH(RecursiveColumns)(g, rowsIn, rowsOut, rows, lanes, scratch, chunkRows, warmUpRows, stream);
}

void sampledGaussianRow(const std::vector<float>& weights, const float* in, float* out, int count) {
  HWY_DYNAMIC_DISPATCH(SampledRow)(weights, in, out, count);
}

void sampledGaussianColumns(const std::vector<float>& weights, const float* const* rows, float* out, int lanes) {
  HWY_DYNAMIC_DISPATCH(SampledColumns)(weights, rows, out, lanes);
}

}  // namespace vg
#endif
