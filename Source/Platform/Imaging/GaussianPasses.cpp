#include "Platform/Imaging/GaussianPasses.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "Platform/Imaging/GaussianPasses.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace vg {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Up to four lanes: one RGBA pixel at a time where the target allows.
using PixelTag = hn::CappedTag<float, 4>;

// The forward pass into `output`; the backward pass from there, stopping at `first`,
// with pixels [first, first + keptCount) stored at `kept` (which may be output + first).
void RecursiveRow(const RecursiveGaussian& g, const float* input, float* output, int count, float* kept, int first,
                  int keptCount) {
  const PixelTag d;
  const int step = int(hn::Lanes(d));
  const auto B = hn::Set(d, g.B), c1 = hn::Set(d, g.c1), c2 = hn::Set(d, g.c2), c3 = hn::Set(d, g.c3);
  const int last = first + keptCount;
  for (int channel = 0; channel < 4; channel += step) {
  const float* in = input + channel;
  float* out = output + channel;
  float* keep = kept + channel - 4 * first;
  auto w1 = hn::LoadU(d, in), w2 = w1, w3 = w1;
  for (int i = 0; i < count; ++i) {
    auto w = hn::MulAdd(c1, w1, hn::MulAdd(c2, w2, hn::Mul(c3, w3)));
    w = hn::MulAdd(B, hn::LoadU(d, in + 4 * i), w);
    hn::StoreU(w, d, out + 4 * i);
    w3 = w2, w2 = w1, w1 = w;
  }
  w1 = hn::LoadU(d, out + 4 * (count - 1)), w2 = w1, w3 = w1;
  int i = count - 1;
  for (; i >= last; --i) {
    auto w = hn::MulAdd(c1, w1, hn::MulAdd(c2, w2, hn::Mul(c3, w3)));
    w = hn::MulAdd(B, hn::LoadU(d, out + 4 * i), w);
    w3 = w2, w2 = w1, w1 = w;
  }
  for (; i >= first; --i) {
    auto w = hn::MulAdd(c1, w1, hn::MulAdd(c2, w2, hn::Mul(c3, w3)));
    w = hn::MulAdd(B, hn::LoadU(d, out + 4 * i), w);
    hn::StoreU(w, d, keep + 4 * i);
    w3 = w2, w2 = w1, w1 = w;
  }
  }
}

void RecursiveColumns(const RecursiveGaussian& g, const float* const* rowsIn, float* const* rowsOut, int rows,
                      int lanes, float* scratch, int chunkRows, int warmUpRows) {
  // scratch holds six rows of `lanes` floats: the two edge rows and a ring of four.
  const PixelTag d;
  const int step = int(hn::Lanes(d));
  const auto B = hn::Set(d, g.B), c1 = hn::Set(d, g.c1), c2 = hn::Set(d, g.c2), c3 = hn::Set(d, g.c3);
  auto filterRow = [&](const float* src, float* dst, const float* p1, const float* p2, const float* p3) {
    for (int l = 0; l < lanes; l += step) {
      auto w = hn::MulAdd(c1, hn::LoadU(d, p1 + l), hn::MulAdd(c2, hn::LoadU(d, p2 + l), hn::Mul(c3, hn::LoadU(d, p3 + l))));
      hn::StoreU(hn::MulAdd(B, hn::LoadU(d, src + l), w), d, dst + l);
    }
  };
  float* forwardEdge = scratch;
  float* backwardEdge = scratch + lanes;
  float* ring = scratch + 2 * size_t(lanes);
  // Without room for the three rows of state past a chunk, one chunk does it all.
  if (chunkRows <= 0 || warmUpRows < 3) chunkRows = rows;
  // The forward outputs are read back from the rows already written; before the first
  // row, from the edge row holding its value.
  for (int l = 0; l < lanes; ++l) forwardEdge[l] = rowsIn[0][l];
  const float *f1 = forwardEdge, *f2 = forwardEdge, *f3 = forwardEdge;
  int forwardDone = 0;
  // A chunk at a time, so the rows the backward pass reads are still in cache: the forward
  // pass runs on to `warmUpRows` past the chunk, and the backward pass starts there, its
  // outputs beyond the chunk kept in the ring only. The last chunk starts at the last row.
  for (int c0 = 0; c0 < rows; c0 += chunkRows) {
    const int c1 = std::min(rows, c0 + chunkRows);
    const int end = c1 == rows ? rows : std::min(rows, c1 + warmUpRows);
    for (; forwardDone < end; ++forwardDone) {
      float* dst = rowsOut[forwardDone];
      filterRow(rowsIn[forwardDone], dst, f1, f2, f3);
      f3 = f2, f2 = f1, f1 = dst;
    }
    for (int l = 0; l < lanes; ++l) backwardEdge[l] = rowsOut[end - 1][l];
    const float *b1 = backwardEdge, *b2 = backwardEdge, *b3 = backwardEdge;
    for (int r = end - 1; r >= c0; --r) {
      float* dst = r >= c1 ? ring + size_t(r & 3) * size_t(lanes) : rowsOut[r];
      filterRow(rowsOut[r], dst, b1, b2, b3);
      b3 = b2, b2 = b1, b1 = dst;
    }
  }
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

HWY_EXPORT(RecursiveRow);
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

void recursiveGaussianRow(const RecursiveGaussian& g, const float* in, float* out, int count) {
  if (count > 0) HWY_DYNAMIC_DISPATCH(RecursiveRow)(g, in, out, count, out, 0, count);
}

void recursiveGaussianRowKeeping(const RecursiveGaussian& g, float* row, int count, float* kept, int first,
                                 int keptCount) {
  if (count > 0 && keptCount > 0 && first >= 0 && first + keptCount <= count)
    HWY_DYNAMIC_DISPATCH(RecursiveRow)(g, row, row, count, kept, first, keptCount);
}

void recursiveGaussianColumns(const RecursiveGaussian& g, const float* const* rowsIn, float* const* rowsOut, int rows,
                              int lanes, float* scratch, int chunkRows, int warmUpRows) {
  if (rows > 0 && lanes > 0)
    HWY_DYNAMIC_DISPATCH(RecursiveColumns)(g, rowsIn, rowsOut, rows, lanes, scratch, chunkRows, warmUpRows);
}

void sampledGaussianRow(const std::vector<float>& weights, const float* in, float* out, int count) {
  HWY_DYNAMIC_DISPATCH(SampledRow)(weights, in, out, count);
}

void sampledGaussianColumns(const std::vector<float>& weights, const float* const* rows, float* out, int lanes) {
  HWY_DYNAMIC_DISPATCH(SampledColumns)(weights, rows, out, lanes);
}

}  // namespace vg
#endif
