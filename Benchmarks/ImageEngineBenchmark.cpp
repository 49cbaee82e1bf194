// The image engine beside OpenCV on the same pixels, on one thread and on all:
// the Gaussian blur (sigma 8, 2048 x 1536), the correction processor with every
// setting moved (0.5 MP) and a fused chain of colour kernels against convertTo; a
// colour mask blurred (sigma 8, 2048 x 1536) through a grey and through an RGBA
// intermediate, with the bytes each render allocates.
#include <benchmark/benchmark.h>
#include <tbb/task_arena.h>

#include <cmath>
#include <cstdlib>
#include <functional>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "Dozoruzidov/ZVGraphKit/Processors/ZVImageCorrectionProcessor.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVImageFilterKitRegistration.h"
#include "Platform/Imaging/BuiltinFilters.h"
#include "Platform/Imaging/ColorKernels.h"
#include "Platform/Imaging/FilterContext.h"
#include "Platform/Imaging/FilterValues.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVCIFilter.h"
#include "Platform/Imaging/KernelLibrary.h"
#include "SideBySideTiming.h"

namespace {

using namespace vg;

std::shared_ptr<PixelBuffer> noiseBuffer(int width, int height) {
  auto buffer = PixelBuffer::create({0, 0, width, height});
  for (int y = 0; y < height; ++y) {
    float* p = buffer->row(y);
    for (int x = 0; x < width * 4; ++x) p[x] = float((x * 7919 + y * 104729) % 251) / 251.0f;
  }
  return buffer;
}

cv::Mat matOver(const PixelBuffer& buffer) {
  return cv::Mat(buffer.rect().height, buffer.rect().width, CV_32FC4, const_cast<float*>(buffer.row(buffer.rect().y)),
                 buffer.stride() * sizeof(float));
}

// Runs the body on one thread (threads == 1) or on the whole pool.
template <class F>
void withThreads(int threads, F&& body) {
  cv::setNumThreads(threads == 1 ? 1 : -1);
  if (threads == 1)
    tbb::task_arena(1).execute(body);
  else
    body();
}

int threadsOf(const benchmark::State& state) { return int(state.range(0)); }

// One untimed run first, so that no timing pays for first-touch page faults.
template <class F>
void measure(benchmark::State& state, F&& body) {
  withThreads(threadsOf(state), body);
  for (auto _ : state) withThreads(threadsOf(state), body);
}

void BM_GaussianSigma8_Ours(benchmark::State& state) {
  auto source = FilterImage::imageWithBuffer(noiseBuffer(2048, 1536));
  auto blurred = gaussianBlurredImage(source, 8);
  FilterContext context;
  measure(state, [&] { benchmark::DoNotOptimize(context.render(blurred, source->extent())); });
  state.SetItemsProcessed(state.iterations() * 2048 * 1536);
}

void BM_GaussianSigma8_OpenCVFloat(benchmark::State& state) {
  auto buffer = noiseBuffer(2048, 1536);
  cv::Mat src = matOver(*buffer), dst;
  measure(state, [&] { cv::GaussianBlur(src, dst, cv::Size(0, 0), 8.0); });
  state.SetItemsProcessed(state.iterations() * 2048 * 1536);
}

void BM_GaussianSigma8_OpenCV8Bit(benchmark::State& state) {
  auto buffer = noiseBuffer(2048, 1536);
  cv::Mat src, dst;
  matOver(*buffer).convertTo(src, CV_8UC4, 255.0);
  measure(state, [&] { cv::GaussianBlur(src, dst, cv::Size(0, 0), 8.0); });
  state.SetItemsProcessed(state.iterations() * 2048 * 1536);
}

// The blur on one thread at 3, 12, 48 and 96 MP (4:3), ours beside OpenCV's blur of the
// same pixels as float RGBA (the type ours computes) and as 8-bit RGBA (the user's
// alternative). The three alternate in rounds timed on the thread's CPU clock, so a busy
// machine slows all alike; the counters give CPU nanoseconds per pixel, the ratios and
// the load average. The cost per pixel should not grow with the size. Each size's
// pictures are freed before the next is made.
PixelRect sizeOf(const benchmark::State& state) {
  const int64_t pixels = state.range(0) * 1'000'000;
  const int height = int(std::lround(std::sqrt(double(pixels) * 3 / 4)));
  return {0, 0, int(pixels / height), height};
}

void BM_GaussianSigma8BySize(benchmark::State& state) {
  const PixelRect r = sizeOf(state);
  const double pixels = double(r.width) * r.height;
  auto buffer = noiseBuffer(r.width, r.height);
  auto source = FilterImage::imageWithBuffer(buffer);
  auto blurred = gaussianBlurredImage(source, 8);
  FilterContext context;
  cv::Mat floatSource = matOver(*buffer), floatBlurred, byteSource, byteBlurred;
  floatSource.convertTo(byteSource, CV_8UC4, 255.0);
  cv::setNumThreads(1);
  tbb::task_arena one(1);
  const std::function<void()> ours = [&] {
    one.execute([&] { benchmark::DoNotOptimize(context.render(blurred, source->extent())); });
  };
  const std::function<void()> openCVFloat = [&] { cv::GaussianBlur(floatSource, floatBlurred, cv::Size(0, 0), 8.0); };
  const std::function<void()> openCV8Bit = [&] { cv::GaussianBlur(byteSource, byteBlurred, cv::Size(0, 0), 8.0); };
  ours(), openCVFloat(), openCV8Bit();  // first touches untimed
  std::vector<double> o, f, b;
  for (auto _ : state) {
    for (int round = 0; round < 3; ++round) {
      o.push_back(bench::cpuNanosecondsPerCall(ours));
      f.push_back(bench::cpuNanosecondsPerCall(openCVFloat));
      b.push_back(bench::cpuNanosecondsPerCall(openCV8Bit));
    }
    state.SetIterationTime(bench::median3(o) * 1e-9);
  }
  double load[1] = {0};
  getloadavg(load, 1);
  const double oursNs = bench::median3(o), floatNs = bench::median3(f), byteNs = bench::median3(b);
  state.counters["ours_ns_px"] = oursNs / pixels;
  state.counters["cvfloat_ns_px"] = floatNs / pixels;
  state.counters["cv8_ns_px"] = byteNs / pixels;
  state.counters["vs_float"] = oursNs / floatNs;
  state.counters["vs_8bit"] = oursNs / byteNs;
  state.counters["load"] = load[0];
}

void BM_CorrectionProcessorEverySetting(benchmark::State& state) {
  ZVRegisterImageFilterKit();
  auto source = FilterImage::imageWithBuffer(noiseBuffer(816, 612));
  Ref<ZVImageCorrectionProcessor> p(new ZVImageCorrectionProcessor());
  p->setExposure(0.5), p->setContrast(1.2), p->setSaturation(0.5), p->setBrightness(0.05), p->setHighlights(0.7);
  p->setShadows(0.4), p->setSharpness(0.5), p->setDenoise(0.02), p->setBlur(2), p->setTemperature(0.5), p->setTint(1);
  p->setBlackLevel(0.05), p->setGrayLevel(0.45), p->setWhiteLevel(0.95), p->setEnhance(true);
  FilterContext context;
  measure(state, [&] { benchmark::DoNotOptimize(context.render(p->processImage(source))); });
  state.SetItemsProcessed(state.iterations() * 816 * 612);
}

// The correction graph's own cost: settings onto its inputs and the lazy picture out,
// without rendering.
void BM_CorrectionProcessorGraphOnly(benchmark::State& state) {
  ZVRegisterImageFilterKit();
  auto source = FilterImage::imageWithBuffer(noiseBuffer(816, 612));
  Ref<ZVImageCorrectionProcessor> p(new ZVImageCorrectionProcessor());
  p->setExposure(0.5), p->setContrast(1.2), p->setBlur(2), p->setTemperature(0.5);
  for (auto _ : state) benchmark::DoNotOptimize(p->processImage(source));
}

void BM_FusedColourChain_Ours(benchmark::State& state) {
  auto source = FilterImage::imageWithBuffer(noiseBuffer(2048, 1536));
  auto exposure = Kernel::kernelWithDefinition(colorKernel("E", exposureKernel, {KernelArgumentType::Number}));
  auto invert = Kernel::kernelWithDefinition(colorKernel("I", colorInvertKernel, {}));
  auto a = exposure->applyWithExtent(source->extent(), {Value(source), Value(0.5)});
  auto b = invert->applyWithExtent(source->extent(), {Value(a)});
  auto c = exposure->applyWithExtent(source->extent(), {Value(b), Value(-0.5)});
  FilterContext context;
  measure(state, [&] { benchmark::DoNotOptimize(context.render(c)); });
  state.SetItemsProcessed(state.iterations() * 2048 * 1536);
}

void BM_FusedColourChain_OpenCVConvertTo(benchmark::State& state) {
  auto buffer = noiseBuffer(2048, 1536);
  cv::Mat src = matOver(*buffer), dst;
  measure(state, [&] { src.convertTo(dst, CV_32FC4, 1.5, -0.25); });
  state.SetItemsProcessed(state.iterations() * 2048 * 1536);
}

// The colour mask (an opaque black-and-white intermediate) under a blur.
void colourMaskThenBlur(benchmark::State& state, PixelFormat maskFormat) {
  ZVRegisterImageFilterKit();
  auto source = FilterImage::imageWithBuffer(noiseBuffer(2048, 1536));
  Ref<Kernel> library = ZVCIFilter::kernelCode().kernelWithFunctionName(QStringLiteral("CIColorMaskKernel"),
                                                                       KernelKind::Color, PixelFormat::RGBAf);
  KernelDefinition mask = library->definition();
  mask.outputFormat = maskFormat;
  auto masked = Kernel::kernelWithDefinition(mask)->applyWithExtent(
      source->extent(), {Value(source), Value(0.3), Value(FilterColor::colorWithRGBA(0.5, 0.5, 0.5))});
  auto blurred = gaussianBlurredImage(masked, 8)->imageByCroppingToRect(source->extent());
  FilterContext context;
  RenderStatistics statistics;
  measure(state, [&] { benchmark::DoNotOptimize(context.render(blurred, blurred->extent(), nullptr, &statistics)); });
  state.counters["MB allocated"] = double(statistics.bytesAllocated) / (1 << 20);
  state.counters["grey buffers"] = statistics.greyBuffers;
  state.SetItemsProcessed(state.iterations() * 2048 * 1536);
}

void BM_ColourMaskThenBlur_GreyIntermediate(benchmark::State& state) { colourMaskThenBlur(state, PixelFormat::Rf); }
void BM_ColourMaskThenBlur_RGBAIntermediate(benchmark::State& state) { colourMaskThenBlur(state, PixelFormat::RGBAf); }

#define VG_THREADS ->Arg(1)->Arg(0)->ArgName("threads(1=one,0=all)")->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_GaussianSigma8_Ours) VG_THREADS;
BENCHMARK(BM_GaussianSigma8_OpenCVFloat) VG_THREADS;
BENCHMARK(BM_GaussianSigma8_OpenCV8Bit) VG_THREADS;
BENCHMARK(BM_GaussianSigma8BySize)->Arg(3)->Arg(12)->Arg(48)->Arg(96)->ArgName("MP")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CorrectionProcessorEverySetting) VG_THREADS;
BENCHMARK(BM_CorrectionProcessorGraphOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FusedColourChain_Ours) VG_THREADS;
BENCHMARK(BM_FusedColourChain_OpenCVConvertTo) VG_THREADS;
BENCHMARK(BM_ColourMaskThenBlur_GreyIntermediate) VG_THREADS;
BENCHMARK(BM_ColourMaskThenBlur_RGBAIntermediate) VG_THREADS;

}  // namespace

BENCHMARK_MAIN();
