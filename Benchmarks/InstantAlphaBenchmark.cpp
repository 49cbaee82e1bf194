// One instant-alpha update on a 12-megapixel picture on one thread and on all, and the
// scanline fills (flood fill and instant alpha) beside OpenCV's floodFill on the same mask.
#include <benchmark/benchmark.h>

#include <QImage>
#include <cstring>
#include <opencv2/imgproc.hpp>
#include <tbb/global_control.h>
#include <thread>

#include "Dozoruzidov/ZVImageFilterKit/Processors/ZVFloodFillProcessor.h"
#include "Dozoruzidov/ZVImageFilterKit/Processors/ZVInstantAlphaProcessor.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUImage.h"
#include "Platform/Graphics/BitmapImage.h"

using namespace vg;

namespace {

constexpr int Width = 4000, Height = 3000;

// A sky gradient with dark towers, like a launch-pad photograph.
QImage picture() {
  QImage image(Width, Height, QImage::Format_ARGB32);
  for (int y = 0; y < Height; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < Width; ++x) {
      // Towers are 60 columns wide, start every 700 columns and begin at row 401. The sky runs
      // from (20, 40, 120) at the top to (69, 114, 219) in the last row, so a growing tolerance
      // takes in more rows.
      const bool tower = (x % 700) < 60 && y > 400;
      row[x] = tower ? qRgb(30, 30, 30) : qRgb(20 + y / 60, 40 + y / 40, 120 + y / 30);
    }
  }
  return image;
}

// A maze of walls: every 50th column is a wall with a gap every 200 rows.
bool isWall(int x, int y) { return x % 50 == 49 && y % 200 != 0; }

// The argument is the number of threads.
void BM_InstantAlphaUpdate(benchmark::State& state) {
  // The limit holds only while this object lives, so it must stay in scope for the whole loop, and
  // it ends before the next thread count is run.
  tbb::global_control threads(tbb::global_control::max_allowed_parallelism, size_t(state.range(0)));
  Ref<ZVGPUImage> image = ZVGPUImage::imageWithCGImage(BitmapImage::create(picture()).get(), 1);
  Ref<ZVInstantAlphaProcessor> processor = make<ZVInstantAlphaProcessor>()->initWithZVGPUImage(image);
  // Column 350 at row 100 is sky, above and between the towers.
  processor->beginTransactionAtLocationTolerance({350, 100}, 0);
  float tolerance = 0.05f;
  for (auto _ : state) {
    // Climbs from 0.05 in steps of 0.001 until it passes 0.1, then drops back, so no update
    // repeats the tolerance before it.
    tolerance = tolerance > 0.1f ? 0.05f : tolerance + 0.001f;
    processor->updateTolerance(tolerance);
    benchmark::DoNotOptimize(processor->outputImage());
  }
}
// Wall time is the measure, because the main thread's CPU time would miss the work done on TBB's
// other threads.
BENCHMARK(BM_InstantAlphaUpdate)
    ->Arg(1)
    ->Arg(int(std::thread::hardware_concurrency()))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_FloodFill_Ours(benchmark::State& state) {
  // Sizes are multiplied as size_t; each buffer holds 12,000,000 pixels, or 48 MB at four bytes
  // each.
  std::vector<uint32_t> pattern(size_t(Width) * Height), source, destination(size_t(Width) * Height);
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) pattern[size_t(y) * Width + x] = isWall(x, y) ? 0xFFFFFFFFu : 0xFF0000FFu;
  ZVFloodFillProcessor processor;
  for (auto _ : state) {
    // Both buffers are restored off the clock, so every iteration fills the same untouched maze.
    // Row 0 has no wall, so a fill from (0, 0) can reach every corridor.
    state.PauseTiming();
    source = pattern;
    std::fill(destination.begin(), destination.end(), 0);
    state.ResumeTiming();
    processor.floodfill(nullptr, 0, destination.data(), size_t(Width) * 4, source.data(), Width, Height, 0, 0,
                        0xFFFF0000u, 0xFF0000FFu, nullptr, false, false);
    benchmark::DoNotOptimize(destination.data());
  }
}
BENCHMARK(BM_FloodFill_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FloodFill8_InstantAlpha(benchmark::State& state) {
  std::vector<uint8_t> pattern(size_t(Width) * Height * 4, 0), rgba, mask(size_t(Width) * Height);
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x)
      if (isWall(x, y)) pattern[(size_t(y) * Width + x) * 4] = 255;
  ZVInstantAlphaProcessor processor;
  for (auto _ : state) {
    state.PauseTiming();
    rgba = pattern;
    std::fill(mask.begin(), mask.end(), 0);
    state.ResumeTiming();
    // The picture has four bytes a pixel and the mask one, hence the two different row strides.
    processor.floodfill8(rgba.data(), size_t(Width) * 4, mask.data(), size_t(Width), Width, Height, 0, 0);
    benchmark::DoNotOptimize(mask.data());
  }
}
BENCHMARK(BM_FloodFill8_InstantAlpha)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FloodFill_OpenCV(benchmark::State& state) {
  cv::Mat pattern(Height, Width, CV_8UC1), image;
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) pattern.at<uint8_t>(y, x) = isWall(x, y) ? 255 : 0;
  for (auto _ : state) {
    state.PauseTiming();
    pattern.copyTo(image);
    state.ResumeTiming();
    // The fill is 4-connected, and the zero differences admit only pixels equal to their
    // neighbour. 128 is neither the corridors' 0 nor the walls' 255. OpenCV paints in place, which
    // is why the image is copied afresh each time.
    cv::floodFill(image, cv::Point(0, 0), cv::Scalar(128), nullptr, cv::Scalar(), cv::Scalar(), 4);
    benchmark::DoNotOptimize(image.data);
  }
}
BENCHMARK(BM_FloodFill_OpenCV)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
