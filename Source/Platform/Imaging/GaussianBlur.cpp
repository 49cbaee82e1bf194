// The Gaussian blur: a horizontal and a vertical pass. Small sigmas use a sampled
// kernel; from RecursiveGaussianSigma on, a recursive filter whose cost does not grow
// with sigma.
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

void horizontalPass(const KernelArguments& args, PixelBuffer& out, const PixelRect& band) {
  const PixelBuffer* in = args[0].image;
  const double sigma = args[1].number();
  const int m = marginFor(sigma);
  const int n = band.width + 2 * m;
  std::vector<float> row(size_t(n) * 4), result(size_t(n) * 4);
  const auto weights = isRecursive(sigma) ? std::vector<float>() : sampledWeights(sigma);
  const auto g = RecursiveGaussian::forSigma(std::max(sigma, RecursiveGaussianSigma));
  for (int y = band.y; y < band.maxY(); ++y) {
    readRow(in, band.x - m, y, n, row.data());
    float* dst = out.row(y) + size_t(band.x - out.rect().x) * 4;
    if (isRecursive(sigma)) {
      recursiveGaussianRow(g, row.data(), result.data(), n);
      std::memcpy(dst, result.data() + size_t(m) * 4, size_t(band.width) * 4 * sizeof(float));
    } else {
      sampledGaussianRow(weights, row.data(), dst, band.width);
    }
  }
}

void verticalPass(const KernelArguments& args, PixelBuffer& out, const PixelRect& band) {
  const PixelBuffer* in = args[0].image;
  const double sigma = args[1].number();
  const int m = marginFor(sigma);
  const int rows = band.height + 2 * m;
  const int lanes = band.width * 4;
  std::vector<float> block(size_t(rows) * lanes);
  std::vector<float*> pointers(static_cast<size_t>(rows));
  for (int r = 0; r < rows; ++r) {
    pointers[size_t(r)] = block.data() + size_t(r) * lanes;
    readRow(in, band.x, band.y - m + r, band.width, pointers[size_t(r)]);
  }
  if (isRecursive(sigma)) {
    std::vector<float> scratch(static_cast<size_t>(lanes));
    const auto g = RecursiveGaussian::forSigma(sigma);
    recursiveGaussianColumns(g, pointers.data(), pointers.data(), rows, lanes, scratch.data());
    for (int y = band.y; y < band.maxY(); ++y)
      std::memcpy(out.row(y) + size_t(band.x - out.rect().x) * 4, pointers[size_t(y - band.y + m)],
                  size_t(lanes) * sizeof(float));
  } else {
    const auto weights = sampledWeights(sigma);
    for (int y = band.y; y < band.maxY(); ++y)
      sampledGaussianColumns(weights, pointers.data() + (y - band.y), out.row(y) + size_t(band.x - out.rect().x) * 4,
                             lanes);
  }
}

const KernelDefinition& passDefinition(bool vertical) {
  static const KernelDefinition horizontal = [] {
    KernelDefinition d;
    d.name = QStringLiteral("GaussianBlurHorizontalKernel");
    d.schema = {KernelArgumentType::Image, KernelArgumentType::Number};
    d.general = horizontalPass;
    d.readsGreyImages = true;
    return d;
  }();
  static const KernelDefinition verticalDefinition = [] {
    KernelDefinition d;
    d.name = QStringLiteral("GaussianBlurVerticalKernel");
    d.schema = {KernelArgumentType::Image, KernelArgumentType::Number};
    d.general = verticalPass;
    d.splitColumns = true;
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
