// The drawn and painted looks beside OpenCV in the same run: the bilateral blur at
// windows of 7 and 11 (cv::bilateralFilter on 8-bit RGB), the flow-based DoG and the
// anisotropic Kuwahara filter (R 8, N 8) in pixels a second, Ink on 2048 x 1536 beside
// OpenCV's Gaussian sigma 8 on 8-bit RGBA, watercolour at 1 MP, the three painted looks at
// 12 MP on eight threads, and every named look on
// one thread and on eight (argument: threads; oneTBB arenas of that many), with each
// look's speed-up from one thread to eight. Pictures: the shared coffee photograph
// scaled to size.
#include <benchmark/benchmark.h>
#include <tbb/task_arena.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

#include <QImage>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "Dozoruzidov/ZVGraphKit/Graph/ZGKGraphNode.h"
#include "Dozoruzidov/ZVGraphKit/Recipes/FilterFactory.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVImageFilterKitRegistration.h"
#include "Platform/Imaging/Filter.h"
#include "Platform/Imaging/FilterContext.h"

namespace {

using namespace vg;

// The photograph at exactly the size asked for, stretched if its proportions differ, because the
// pixel counts given to the benchmarks assume that size. If the photograph cannot be loaded, a
// generated pattern takes its place, and timings from the two are not comparable.
std::shared_ptr<PixelBuffer> picture(int width, int height) {
  QImage photo(QStringLiteral("/work/shared/photos/coffee.png"));
  if (photo.isNull()) {
    // Coordinates run from 0 to 63, and so does their exclusive or, so each channel stays between
    // 0 and 252.
    photo = QImage(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) photo.setPixel(x, y, qRgb(x * 4, y * 4, (x ^ y) * 4));
  }
  QImage image = photo.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
  return bufferFromRGBA8(image.constBits(), width, height, size_t(image.bytesPerLine()));
}

// The picture as 8-bit pixels for OpenCV, with 1.0 becoming 255. The cast rounds and clamps, so
// 1.2, which scales to 306, is stored as 255. Only CV_8UC4 keeps the alpha channel; another type
// gives three-channel RGB.
cv::Mat mat8(const PixelBuffer& buffer, int type) {
  const PixelRect& r = buffer.rect();
  cv::Mat rgba(r.height, r.width, CV_8UC4);
  for (int y = 0; y < r.height; ++y) {
    // The buffer's rectangle need not start at row zero, so its own origin is added, while the
    // matrix counts from zero.
    const float* p = buffer.row(r.y + y);
    for (int x = 0; x < r.width * 4; ++x) rgba.ptr<uint8_t>(y)[x] = cv::saturate_cast<uint8_t>(p[x] * 255.0f);
  }
  if (type == CV_8UC4) return rgba;
  // cv::bilateralFilter takes one or three channels, not four, so alpha has to go.
  cv::Mat rgb;
  cv::cvtColor(rgba, rgb, cv::COLOR_RGBA2RGB);
  return rgb;
}

// Bounds both sides alike: OpenCV by its global thread count, which stays set after the call, and
// oneTBB work by the arena in which the body runs.
template <class F>
void withThreads(int threads, F&& body) {
  cv::setNumThreads(threads);
  tbb::task_arena(threads).execute(body);
}

// Runs the body once untimed, so that first-run costs such as allocating the output stay out of
// the result, then times it. The benchmark's first argument must be the thread count. Reporting
// pixels as items gives a rate in pixels a second, which can be compared across picture sizes.
template <class F>
void measure(benchmark::State& state, int64_t pixels, F&& body) {
  const int threads = int(state.range(0));
  withThreads(threads, body);
  for (auto _ : state) withThreads(threads, body);
  state.SetItemsProcessed(state.iterations() * pixels);
}

void setUp() {
  // The initializer of a function's static runs once, so each benchmark can call this first and
  // the kits are registered a single time.
  static bool done = [] {
    ZVRegisterImageFilterKit();
    ZGKRegisterClasses();
    return true;
  }();
  (void)done;
}

Ref<FilterImage> filtered(const char* name, const Ref<FilterImage>& image,
                          std::initializer_list<std::pair<QString, Value>> inputs) {
  Ref<Filter> f = Filter::filterWithName(QString::fromLatin1(name));
  f->setInputImage(image);
  for (const auto& [k, v] : inputs) f->setValueForKey(v, k);
  return f->outputImage();
}

// The filter graph arrives already built, so only rendering it is timed. One context serves both
// the warm-up and the timed runs.
void renderBody(benchmark::State& state, const Ref<FilterImage>& result, const Rect& extent, int64_t pixels) {
  FilterContext context;
  measure(state, pixels, [&] { benchmark::DoNotOptimize(context.render(result, extent)); });
}

constexpr int kW = 1024, kH = 1024;

void BM_Bilateral_Ours(benchmark::State& state) {
  setUp();
  auto source = FilterImage::imageWithBuffer(picture(kW, kH));
  // Integer division turns a window into a radius: 7 gives 3 and 11 gives 5, since a window is
  // twice the radius plus the centre pixel.
  const double radius = double(state.range(1) / 2);
  renderBody(state,
             filtered("ZVCIBilateralBlur", source, {{QStringLiteral("inputRadius"), radius}, {QStringLiteral("sr"), 0.1},
                                                   {QStringLiteral("sd"), radius / 2}}),
             source->extent(), kW * kH);
}

void BM_Bilateral_OpenCV8(benchmark::State& state) {
  cv::Mat src = mat8(*picture(kW, kH), CV_8UC3), dst;
  const int d = int(state.range(1));
  // The colour sigma of 25.5 is 0.1 on a scale of 255, to match the 0.1 given to our filter. The
  // spatial sigma is close but not equal: 1.75 against 1.5 for a window of 7.
  measure(state, kW * kH, [&] { cv::bilateralFilter(src, dst, d, 25.5, d / 4.0); });
}

void BM_FlowDoG_Ours(benchmark::State& state) {
  setUp();
  auto source = FilterImage::imageWithBuffer(picture(kW, kH));
  // The filter is given the output of the LAB conversion, not the photograph itself.
  renderBody(state, filtered("ZVCIFDog", filtered("ZVCIRGB2LAB", source, {}), {}), source->extent(), kW * kH);
}

void BM_Kuwahara_R8N8_Ours(benchmark::State& state) {
  setUp();
  // A quarter of the pixels of the 1024 x 1024 cases, so compare the rates and not the times.
  auto source = FilterImage::imageWithBuffer(picture(512, 512));
  renderBody(state,
             filtered("ZVCIAnisotropicKuwahara", source,
                      {{QStringLiteral("inputRadius"), 8.0}, {QStringLiteral("inputN"), Value(int64_t(8))}}),
             source->extent(), 512 * 512);
}

void BM_Look_Ours(benchmark::State& state, const char* look, int width, int height) {
  setUp();
  auto source = FilterImage::imageWithBuffer(picture(width, height));
  renderBody(state, FilterFactory::filterCIImageNamed(QString::fromLatin1(look), source, nullptr), source->extent(),
             int64_t(width) * height);
}

// Thread scaling of a look in one benchmark: each iteration renders it on one thread,
// then on eight, and the counters give both times and their ratio.
void BM_LookScaling(benchmark::State& state, const char* look) {
  setUp();
  auto source = FilterImage::imageWithBuffer(picture(1024, 768));
  const Ref<FilterImage> result = FilterFactory::filterCIImageNamed(QString::fromLatin1(look), source, nullptr);
  FilterContext context;
  auto seconds = [&](int threads) {
    const auto start = std::chrono::steady_clock::now();
    withThreads(threads, [&] { benchmark::DoNotOptimize(context.render(result, source->extent())); });
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  // An untimed first render, so that the one-thread run, which comes first in each pass, does not
  // carry the warm-up cost and flatter the speed-up.
  seconds(8);
  double one = 0, eight = 0;
  for (auto _ : state) {
    // Both runs are made back to back in every pass, so a slow change in the machine's load falls
    // on both about equally.
    const double a = seconds(1), b = seconds(8);
    one += a, eight += b;
    // The time reported for the benchmark is the sum of the two runs; the separate times are in
    // the counters.
    state.SetIterationTime(a + b);
  }
  const double n = double(state.iterations());
  state.counters["one_thread_ms"] = 1000 * one / n;
  state.counters["eight_threads_ms"] = 1000 * eight / n;
  // A ratio of totals: 900 ms on one thread and 150 ms on eight give 6.
  state.counters["speedup"] = eight > 0 ? one / eight : 0;
}

// This clock adds up the time of all the process's threads, so eight threads busy for one second
// count as about eight seconds.
double processCPUSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// A look's CPU time (all threads together) per megapixel of a 12 MP photograph, which a
// busy machine does not inflate as it does the time waited; Abstract's goal is 0.5
// CPU-seconds per MP. The manual time is that CPU time.
void BM_LookCPUPerMP(benchmark::State& state, const char* look) {
  setUp();
  constexpr int width = 4000, height = 3000;
  auto source = FilterImage::imageWithBuffer(picture(width, height));
  const Ref<FilterImage> result = FilterFactory::filterCIImageNamed(QString::fromLatin1(look), source, nullptr);
  FilterContext context;
  // The warm-up render, left out of the CPU time.
  withThreads(8, [&] { benchmark::DoNotOptimize(context.render(result, source->extent())); });
  double cpu = 0;
  for (auto _ : state) {
    const double start = processCPUSeconds();
    withThreads(8, [&] { benchmark::DoNotOptimize(context.render(result, source->extent())); });
    const double used = processCPUSeconds() - start;
    cpu += used;
    state.SetIterationTime(used);
  }
  double load[1] = {0};
  getloadavg(load, 1);
  // The picture is 12 MP, so 18 CPU-seconds over 3 iterations are 6 for each render and 0.5 per
  // MP.
  state.counters["cpu_s_per_MP"] = cpu / double(state.iterations()) / (double(width) * height / 1e6);
  state.counters["load"] = load[0];
}

void BM_GaussianSigma8_OpenCV8RGBA(benchmark::State& state) {
  cv::Mat src = mat8(*picture(2048, 1536), CV_8UC4), dst;
  // An empty kernel size makes OpenCV work out the size from the sigma, here 8.
  measure(state, 2048 * 1536, [&] { cv::GaussianBlur(src, dst, cv::Size(0, 0), 8); });
}

}  // namespace

// The first argument is the thread count and the second the window. Real time is used because by
// default the library goes by the CPU time of the main thread, which misses work done on other
// threads.
BENCHMARK(BM_Bilateral_Ours)->ArgsProduct({{1}, {7, 11}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Bilateral_OpenCV8)->ArgsProduct({{1}, {7, 11}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FlowDoG_Ours)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Kuwahara_R8N8_Ours)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Look_Ours, Ink2048, "Sketch/Ink", 2048, 1536)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GaussianSigma8_OpenCV8RGBA)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Look_Ours, Watercolor1MP, "Paint/Watercolor", 1024, 1024)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
// The slow looks on a 12 MP photograph, the size users wait on.
BENCHMARK_CAPTURE(BM_Look_Ours, Abstract12MP, "Paint/Abstract", 4000, 3000)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Look_Ours, Watercolor12MP, "Paint/Watercolor", 4000, 3000)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Look_Ours, Kuwahara12MP, "Paint/Kuwahara", 4000, 3000)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
// Manual time makes the library use what the benchmark passes to SetIterationTime. The count is
// fixed at 3 because each 12 MP render is slow.
BENCHMARK_CAPTURE(BM_LookCPUPerMP, Abstract, "Paint/Abstract")->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LookCPUPerMP, Watercolor, "Paint/Watercolor")->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LookCPUPerMP, Kuwahara, "Paint/Kuwahara")->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
// Registers two benchmarks for a look: its render on one and on eight threads as separate runs,
// and the scaling benchmark, which takes no arguments because it sets both thread counts itself.
// The expansion ends in a semicolon, so the uses below need none.
#define VG_LOOK(name, look)                                                                              \
  BENCHMARK_CAPTURE(BM_Look_Ours, name, look, 1024, 768)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime(); \
  BENCHMARK_CAPTURE(BM_LookScaling, name, look)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
VG_LOOK(Ink, "Sketch/Ink")
VG_LOOK(Pencil, "Sketch/Pencil")
VG_LOOK(Pen, "Sketch/Pen")
VG_LOOK(Rotoscope, "Cartoon/Rotoscope")
VG_LOOK(Retro, "Cartoon/Retro")
VG_LOOK(Halftone, "Cartoon/Halftone")
VG_LOOK(Watercolor, "Paint/Watercolor")
VG_LOOK(Kuwahara, "Paint/Kuwahara")
VG_LOOK(Abstract, "Paint/Abstract")

BENCHMARK_MAIN();
