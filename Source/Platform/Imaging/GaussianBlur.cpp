// The Gaussian blur: a horizontal and a vertical pass. Small sigmas use a sampled
// kernel; from RecursiveGaussianSigma on, a recursive filter whose cost does not grow
// with sigma.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/Graphics/RectFunctions.h"
#include "Platform/Imaging/BuiltinFilters.h"
#include "Platform/Imaging/GaussianPasses.h"
#include "Platform/Imaging/Kernel.h"

namespace vg {

namespace {

bool isRecursive(double sigma) { return sigma >= RecursiveGaussianSigma; }
int marginFor(double sigma) { return int(std::ceil((isRecursive(sigma) ? 4.0 : 3.0) * sigma)); }

std::vector<float> sampledWeights(double sigma) {
  const int m = marginFor(sigma);
  std::vector<float> w(static_cast<size_t>(2 * m + 1));
  double sum = 0;
  for (int i = -m; i <= m; ++i) sum += w[size_t(i + m)] = float(std::exp(-0.5 * i * i / (sigma * sigma)));
  for (float& v : w) v = float(v / sum);
  return w;
}

// Copies pixels [x, x + count) of row y (clear outside the buffer) into dst.
void readRow(const PixelBuffer* in, int x, int y, int count, float* dst) {
  if (in)
    in->readRGBARow(x, y, count, dst);
  else
    std::memset(dst, 0, size_t(count) * 4 * sizeof(float));
}

// One row of RGBA pixels along the row: n = band width + 2 margin pixels in `row`, the
// band's pixels out at `dst`.
struct RowFilter {
  double sigma;
  int margin;
  std::vector<float> weights;
  RecursiveGaussian recursive;

  RowFilter(double s)
      : sigma(s),
        margin(marginFor(s)),
        weights(isRecursive(s) ? std::vector<float>() : sampledWeights(s)),
        recursive(RecursiveGaussian::forSigma(std::max(s, RecursiveGaussianSigma))) {}

  // `row` is left as scratch.
  void run(float* row, float* dst, int width) {
    if (isRecursive(sigma))
      recursiveGaussianRowKeeping(recursive, row, width + 2 * margin, dst, margin, width);
    else
      sampledGaussianRow(weights, row, dst, width);
  }
};

// A grey input, whose colour channels are equal and whose alpha is 1 inside its rect:
// four rows travel as the four lanes of one RGBA row, and the alpha of every row inside
// the rect is one filtered row of coverage. The filters work lane by lane, so the result
// is the very one of the RGBA rows, for a quarter of the work.
void horizontalPassOverGrey(const PixelBuffer& in, RowFilter& filter, PixelBuffer& out, const PixelRect& band) {
  const int m = filter.margin, n = band.width + 2 * m;
  const PixelRect r = in.rect();
  std::vector<float> packed(size_t(n) * 4), coverage(size_t(band.width) * 4), lanes(size_t(band.width) * 4);
  for (int i = 0; i < n; ++i) {
    const int x = band.x - m + i;
    std::fill_n(packed.data() + 4 * i, 4, x >= r.x && x < r.maxX() ? 1.0f : 0.0f);
  }
  filter.run(packed.data(), coverage.data(), band.width);
  for (int y0 = band.y; y0 < band.maxY(); y0 += 4) {
    std::fill(packed.begin(), packed.end(), 0.0f);
    for (int c = 0; c < 4 && y0 + c < band.maxY(); ++c) {
      const int y = y0 + c;
      if (y < r.y || y >= r.maxY()) continue;
      const int x0 = std::max(band.x - m, r.x), x1 = std::min(band.x - m + n, r.maxX());
      const float* s = in.row(y) + (x0 - r.x);
      for (int x = x0; x < x1; ++x) packed[size_t(x - (band.x - m)) * 4 + size_t(c)] = *s++;
    }
    filter.run(packed.data(), lanes.data(), band.width);
    for (int c = 0; c < 4 && y0 + c < band.maxY(); ++c) {
      const int y = y0 + c;
      const bool inside = y >= r.y && y < r.maxY();
      float* d = out.row(y) + size_t(band.x - out.rect().x) * 4;
      for (int i = 0; i < band.width; ++i, d += 4) {
        d[0] = d[1] = d[2] = inside ? lanes[size_t(i) * 4 + size_t(c)] : 0.0f;
        d[3] = inside ? coverage[size_t(i) * 4 + 3] : 0.0f;
      }
    }
  }
}

// Outputs larger than the caches are written past them: the next pass reads them from
// memory anyway.
bool streamsOutput(const PixelBuffer& out) {
  return size_t(out.stride()) * size_t(out.rect().height) * sizeof(float) >= (size_t(32) << 20);
}

// Copies pixels [x, x + count) of row y (clear outside the buffer) into lane `lane` of
// `rows` rows side by side.
void readRowInterleaved(const PixelBuffer* in, int x, int y, int count, float* packed, int rows, int lane,
                        std::vector<float>& scratch) {
  const size_t pitch = size_t(rows) * 4;
  float* d = packed + size_t(lane) * 4;
  if (!in || in->format() != PixelFormat::RGBAf) {
    scratch.resize(size_t(count) * 4);
    readRow(in, x, y, count, scratch.data());
    for (int i = 0; i < count; ++i) std::memcpy(d + size_t(i) * pitch, scratch.data() + size_t(i) * 4, 4 * sizeof(float));
    return;
  }
  const PixelRect r = in->rect();
  const bool inside = y >= r.y && y < r.maxY();
  const int x0 = inside ? std::clamp(r.x, x, x + count) : x + count, x1 = inside ? std::clamp(r.maxX(), x0, x + count) : x + count;
  const float* s = inside ? in->row(y) + (ptrdiff_t(x0) - r.x) * 4 : nullptr;
  int i = 0;
  for (; i < x0 - x; ++i) std::memset(d + size_t(i) * pitch, 0, 4 * sizeof(float));
  for (; i < x1 - x; ++i, s += 4) std::memcpy(d + size_t(i) * pitch, s, 4 * sizeof(float));
  for (; i < count; ++i) std::memset(d + size_t(i) * pitch, 0, 4 * sizeof(float));
}

void horizontalPass(const KernelArguments& args, PixelBuffer& out, const PixelRect& band) {
  const PixelBuffer* in = args[0].image;
  RowFilter filter(args[1].number());
  if (in && in->format() == PixelFormat::Rf) {
    horizontalPassOverGrey(*in, filter, out, band);
    return;
  }
  const int m = filter.margin, n = band.width + 2 * m;
  if (!isRecursive(filter.sigma)) {
    std::vector<float> row(size_t(n) * 4);
    for (int y = band.y; y < band.maxY(); ++y) {
      readRow(in, band.x - m, y, n, row.data());
      filter.run(row.data(), out.row(y) + size_t(band.x - out.rect().x) * 4, band.width);
    }
    return;
  }
  // The recursive filter's steps wait on each other: rows side by side fill the vectors.
  int small = 1, large = 1;
  recursiveGaussianRowGroups(&small, &large);
  std::vector<float> packed(size_t(n) * 4 * size_t(large)), scratch;
  std::vector<float*> kept(static_cast<size_t>(large));
  const bool stream = streamsOutput(out);
  for (int y0 = band.y; y0 < band.maxY();) {
    const int left = band.maxY() - y0;
    const int rows = left <= small ? small : large, used = std::min(rows, left);
    for (int r = 0; r < rows; ++r) {
      if (r < used) {
        readRowInterleaved(in, band.x - m, y0 + r, n, packed.data(), rows, r, scratch);
        kept[size_t(r)] = out.row(y0 + r) + size_t(band.x - out.rect().x) * 4;
      } else {
        readRowInterleaved(nullptr, 0, 0, n, packed.data(), rows, r, scratch);
        kept[size_t(r)] = nullptr;
      }
    }
    if (!recursiveGaussianRows(filter.recursive, packed.data(), n, rows, kept.data(), m, band.width, stream)) {
      for (int r = 0; r < used; ++r) {  // one row at a time
        readRow(in, band.x - m, y0 + r, n, packed.data());
        filter.run(packed.data(), kept[size_t(r)], band.width);
      }
    }
    y0 += used;
  }
}

// Columns a strip at a time, narrow enough that the strip's rows stay in cache between
// the recursive filter's two passes. Rows inside the input are read where they are and
// the band's rows written straight into the output; only rows outside the input, and the
// recursive filter's margin rows, live in scratch.
constexpr int VerticalStripPixels = 16;
// Rows of a strip the backward pass takes at once, restarted 12 sigma further down (where
// the filter's response to its start has fallen below 1e-6).
constexpr int VerticalChunkRows = 1024;
constexpr int VerticalBandColumns = 64;

void verticalPass(const KernelArguments& args, PixelBuffer& out, const PixelRect& band) {
  const PixelBuffer* in = args[0].image;
  const double sigma = args[1].number();
  const int m = marginFor(sigma);
  const int rows = band.height + 2 * m;
  const int stripWidth = std::min(band.width, VerticalStripPixels);
  const int stripLanes = stripWidth * 4;
  // Scratch rows: one per row that needs a copy (outside the input, or a strip reaching
  // past its columns), and the recursive filter's own.
  std::vector<float> copies;
  std::vector<const float*> sources(static_cast<size_t>(rows));
  std::vector<float*> targets(static_cast<size_t>(rows), nullptr);
  std::vector<float> scratch(isRecursive(sigma) ? recursiveGaussianColumnsScratch(rows, stripLanes, VerticalChunkRows,
                                                                                  int(std::ceil(12 * sigma)))
                                                : 0);
  const auto g = isRecursive(sigma) ? RecursiveGaussian::forSigma(sigma) : RecursiveGaussian();
  const auto weights = isRecursive(sigma) ? std::vector<float>() : sampledWeights(sigma);
  const bool stream = streamsOutput(out);
  for (int x = band.x; x < band.maxX(); x += stripWidth) {
    const int width = std::min(stripWidth, band.maxX() - x);
    const int lanes = width * 4;
    const bool columnsInside = in && in->format() == PixelFormat::RGBAf && x >= in->rect().x &&
                               x + width <= in->rect().maxX();
    copies.clear();
    for (int r = 0; r < rows; ++r) {
      const int y = band.y - m + r;
      if (!(columnsInside && y >= in->rect().y && y < in->rect().maxY())) copies.resize(copies.size() + size_t(lanes));
    }
    size_t next = 0;
    for (int r = 0; r < rows; ++r) {
      const int y = band.y - m + r;
      if (columnsInside && y >= in->rect().y && y < in->rect().maxY()) {
        sources[size_t(r)] = in->row(y) + size_t(x - in->rect().x) * 4;
      } else {
        float* copy = copies.data() + next;
        next += size_t(lanes);
        readRow(in, x, y, width, copy);
        sources[size_t(r)] = copy;
      }
    }
    float* const firstOut = out.row(band.y) + size_t(x - out.rect().x) * 4;
    if (isRecursive(sigma)) {
      for (int y = band.y; y < band.maxY(); ++y) targets[size_t(y - band.y + m)] = firstOut + size_t(y - band.y) * out.stride();
      recursiveGaussianColumns(g, sources.data(), targets.data(), rows, lanes, scratch.data(), VerticalChunkRows,
                               int(std::ceil(12 * sigma)), stream);
    } else {
      for (int y = band.y; y < band.maxY(); ++y)
        sampledGaussianColumns(weights, sources.data() + (y - band.y), firstOut + size_t(y - band.y) * out.stride(),
                               lanes);
    }
  }
}

const KernelDefinition& passDefinition(bool vertical) {
  static const KernelDefinition horizontal = [] {
    KernelDefinition d;
    d.name = QStringLiteral("GaussianBlurHorizontalKernel");
    d.schema = {KernelArgumentType::Image, KernelArgumentType::Number};
    d.general = horizontalPass;
    d.readsGreyImages = true;
    // Rows go through the recursive filter several at a time.
    d.minimumBandSize = 8;
    return d;
  }();
  static const KernelDefinition verticalDefinition = [] {
    KernelDefinition d;
    d.name = QStringLiteral("GaussianBlurVerticalKernel");
    d.schema = {KernelArgumentType::Image, KernelArgumentType::Number};
    d.general = verticalPass;
    d.splitColumns = true;
    // Bands of whole cache lines and more: bands a few columns wide read each row's
    // line again from memory for every band that shares it.
    d.minimumBandSize = VerticalBandColumns;
    d.readsGreyImages = true;
    return d;
  }();
  return vertical ? verticalDefinition : horizontal;
}

Ref<FilterImage> pass(const Ref<FilterImage>& image, double sigma, bool vertical) {
  const int m = marginFor(sigma);
  Rect extent = image->extent();
  if (!image->isInfinite()) extent = vertical ? RectInset(extent, 0, -m) : RectInset(extent, -m, 0);
  const Ref<Kernel> kernel = Kernel::kernelWithDefinition(passDefinition(vertical));
  return kernel->applyWithExtent(
      extent,
      [m, vertical](int, const Rect& r) { return vertical ? RectInset(r, 0, -m) : RectInset(r, -m, 0); },
      {Value(image), Value(sigma)});
}

}  // namespace

Ref<FilterImage> gaussianBlurredImage(const Ref<FilterImage>& image, double sigma) {
  if (!image || !(sigma >= 0.5) || image->isEmpty()) return image;
  sigma = std::min(sigma, 2000.0);
  Ref<FilterImage> horizontal = pass(image, sigma, false);
  return horizontal ? pass(horizontal, sigma, true) : image;
}

}  // namespace vg
