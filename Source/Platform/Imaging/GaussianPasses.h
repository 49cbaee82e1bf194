// The inner loops of the Gaussian blur, compiled for every SIMD target and chosen at run
// time: a recursive (Young and van Vliet) filter and a sampled kernel, along rows of RGBA
// pixels and down columns.
#pragma once
#include <vector>

namespace vg {

struct RecursiveGaussian {
  float B = 1, c1 = 0, c2 = 0, c3 = 0;
  static RecursiveGaussian forSigma(double sigma);
};

// Filters `count` RGBA pixels of `in` (in place allowed) along the row.
void recursiveGaussianRow(const RecursiveGaussian& g, const float* in, float* out, int count);
// The same in place on `row`, storing only pixels [first, first + keptCount) of the
// result, at `kept`; `row` is left as scratch.
void recursiveGaussianRowKeeping(const RecursiveGaussian& g, float* row, int count, float* kept, int first,
                                 int keptCount);
// Filters `rows` rows of `lanes` floats each, row r at rowsIn[r], writing rowsOut[r]
// (in place allowed); scratch holds 6 x `lanes` floats. The backward pass runs
// `chunkRows` rows at a time (0: all at once), each started `warmUpRows` further on,
// which moves a result by no more than the filter's response after that many rows.
void recursiveGaussianColumns(const RecursiveGaussian& g, const float* const* rowsIn, float* const* rowsOut, int rows,
                              int lanes, float* scratch, int chunkRows = 0, int warmUpRows = 0);
// out[i] = sum_k weights[k] * in[i + k] over RGBA pixels: `in` holds count + taps - 1 pixels.
void sampledGaussianRow(const std::vector<float>& weights, const float* in, float* out, int count);
// out[lane] = sum_k weights[k] * rows[k][lane].
void sampledGaussianColumns(const std::vector<float>& weights, const float* const* rows, float* out, int lanes);

}  // namespace vg
