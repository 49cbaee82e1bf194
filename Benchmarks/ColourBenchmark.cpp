// Context shadows beside OpenCV's Gaussian blur of the same pixels, and RGB to CMYK
// conversion through a cached colour transform.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdint>
#include <vector>

#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/ColorTransform.h"
#include "Platform/Graphics/ShadowBlur.h"

using namespace vg;

namespace {

// Times one shadow at three levels: a filled square drawn through a bitmap context, the box blur
// on its own, and OpenCV's blur as the peer. Both blurs start from the same alpha plane and count
// the same items, so their rates compare directly. The two conversion benchmarks stand apart: they
// push byte and double colours through a transform obtained before timing starts.
constexpr int Element = 1000;
constexpr double Blur = 8;
// The element with room for its blurred shadow on every side.
constexpr int Canvas = Element + 64;

// A whole drawing operation under a shadow: group, alpha, blur, shadow, content.
void ContextShadowFill(benchmark::State& state) {
  Ref<BitmapContext> c = BitmapContext::create(Canvas, Canvas);
  c->setShadow({4, -4}, Blur);
  c->setFillColor({0.2, 0.4, 0.8, 1});
  for (auto _ : state) {
    c->fillRect(makeRect(32, 32, Element, Element));
    benchmark::DoNotOptimize(c->data());
  }
  // Items are the element's 1,000,000 pixels, not the 1064 x 1064 canvas that is worked on.
  state.SetItemsProcessed(state.iterations() * int64_t(Element) * Element);
}
BENCHMARK(ContextShadowFill)->Unit(benchmark::kMillisecond);

// One byte of alpha per pixel with no row padding, so the stride equals Canvas. The opaque square
// covers 32 to 1031 on both axes, leaving 32 clear pixels on each side for the blur to spread
// into.
std::vector<uint8_t> elementAlpha() {
  std::vector<uint8_t> pixels(size_t(Canvas) * Canvas, 0);
  for (int y = 32; y < 32 + Element; ++y)
    for (int x = 32; x < 32 + Element; ++x) pixels[size_t(y) * Canvas + size_t(x)] = 255;
  return pixels;
}

// The blur alone, three box passes on the alpha.
void ShadowBlurOurs(benchmark::State& state) {
  const std::vector<uint8_t> source = elementAlpha();
  std::vector<uint8_t> pixels;
  for (auto _ : state) {
    // The blur overwrites its input, so each iteration starts from a new copy; otherwise it would
    // blur the last result again. The copy is timed here and in the peer alike.
    pixels = source;
    boxBlurAlpha(pixels.data(), Canvas, Canvas, Canvas, shadowBoxRadius(Blur));
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(Element) * Element);
}
BENCHMARK(ShadowBlurOurs)->Unit(benchmark::kMillisecond);

// The peer: OpenCV's Gaussian blur (sigma = blur / 2) of the same alpha, one thread.
void ShadowBlurOpenCVGaussian(benchmark::State& state) {
  cv::setNumThreads(1);
  const std::vector<uint8_t> source = elementAlpha();
  std::vector<uint8_t> pixels;
  for (auto _ : state) {
    pixels = source;
    // The matrix wraps the vector's memory without copying it, so the result lands in pixels. The
    // zero size below makes OpenCV derive the kernel from sigma, here 4.
    cv::Mat m(Canvas, Canvas, CV_8UC1, pixels.data());
    cv::GaussianBlur(m, m, cv::Size(0, 0), Blur / 2);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(Element) * Element);
}
BENCHMARK(ShadowBlurOpenCVGaussian)->Unit(benchmark::kMillisecond);

constexpr size_t Colours = 1 << 20;

void RGBToCMYKBytes(benchmark::State& state) {
  auto transform = ColorTransform::cached(*ColorSpace::genericRGB(), *ColorSpace::genericCMYK(),
                                          RenderingIntent::Default, ColorTransform::Format::Byte);
  std::vector<uint8_t> in(Colours * 3), out(Colours * 4);
  // Repeatable, scattered bytes: i = 1 gives 158 and i = 2 gives 60.
  for (size_t i = 0; i < in.size(); ++i) in[i] = uint8_t(i * 2654435761u >> 24);
  for (auto _ : state) {
    transform->convert(in.data(), out.data(), Colours);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(Colours));
}
BENCHMARK(RGBToCMYKBytes)->Unit(benchmark::kMillisecond);

void RGBToCMYKDoubles(benchmark::State& state) {
  auto transform = ColorTransform::cached(*ColorSpace::genericRGB(), *ColorSpace::genericCMYK(),
                                          RenderingIntent::Default, ColorTransform::Format::Double);
  // A sixteenth of the byte run: 65,536 colours, so 196,608 doubles in and 262,144 out.
  std::vector<double> in(Colours * 3 / 16), out(Colours * 4 / 16);
  // Components run from 0 to 1 with both ends included: i = 996 gives 1 and i = 997 starts again
  // at 0.
  for (size_t i = 0; i < in.size(); ++i) in[i] = double(i % 997) / 996;
  for (auto _ : state) {
    transform->convert(in.data(), out.data(), Colours / 16);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(Colours / 16));
}
BENCHMARK(RGBToCMYKDoubles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
