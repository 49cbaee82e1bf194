// The inner loops of the Gaussian blur, compiled for every SIMD target and chosen at run
// time: a recursive (Young and van Vliet) filter and a sampled kernel, along rows of RGBA
// pixels and down columns.
#pragma once
#include <cstddef>
#include <vector>

namespace vg {

struct RecursiveGaussian {
  float B = 1, c1 = 0, c2 = 0, c3 = 0;
  static RecursiveGaussian forSigma(double sigma);
};

// Rows the recursive row filter takes best at once: `large`, or `small` for what is left.
void recursiveGaussianRowGroups(int* small, int* large);
// Filters `rows` RGBA rows (1, or a group size from above) of `count` pixels each, held
// side by side in `packed`: pixel i of row r at packed[4 * (i * rows + r)]. `packed` is
// left as scratch; pixels [first, first + keptCount) of row r are stored at kept[r]
// (none where it is null). Each row's result is the one it gets filtered alone. False
// for a number of rows the processor's vectors do not hold. `stream` writes the kept
// pixels past the cache.
bool recursiveGaussianRows(const RecursiveGaussian& g, float* packed, int count, int rows, float* const* kept,
                           int first, int keptCount, bool stream = false);
// Filters `count` RGBA pixels of `in` (in place allowed) along the row.
void recursiveGaussianRow(const RecursiveGaussian& g, const float* in, float* out, int count);
// The same in place on `row`, storing only pixels [first, first + keptCount) of the
// result, at `kept`; `row` is left as scratch.
void recursiveGaussianRowKeeping(const RecursiveGaussian& g, float* row, int count, float* kept, int first,
                                 int keptCount);
// Filters `rows` rows of `lanes` floats each down the columns, row r at rowsIn[r],
// writing rowsOut[r] where it is not null (in place allowed). The backward pass runs
// `chunkRows` rows at a time (0: all at once), each started `warmUpRows` further on,
// which moves a result by no more than the filter's response after that many rows.
// `scratch` holds recursiveGaussianColumnsScratch(...) floats. `stream` writes the
// output past the cache, for pictures larger than it.
size_t recursiveGaussianColumnsScratch(int rows, int lanes, int chunkRows = 0, int warmUpRows = 0);
void recursiveGaussianColumns(const RecursiveGaussian& g, const float* const* rowsIn, float* const* rowsOut, int rows,
                              int lanes, float* scratch, int chunkRows = 0, int warmUpRows = 0, bool stream = false);
// out[i] = sum_k weights[k] * in[i + k] over RGBA pixels: `in` holds count + taps - 1 pixels.
void sampledGaussianRow(const std::vector<float>& weights, const float* in, float* out, int count);
// out[lane] = sum_k weights[k] * rows[k][lane].
void sampledGaussianColumns(const std::vector<float>& weights, const float* const* rows, float* out, int lanes);

}  // namespace vg
