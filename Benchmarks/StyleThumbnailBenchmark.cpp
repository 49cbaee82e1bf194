// Style thumbnails for a stylesheet of 40 balloon styles, each of another bubble type,
// fill and stroke: the main thread asks for the type's thumbnails (and goes on), the
// workers draw them. Timed from the request to the last picture stored, against the
// goal of 200 ms; beside it, the main thread's own share and the same 40 pictures drawn
// one after the other on the main thread.
#include <benchmark/benchmark.h>

#include <chrono>

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Styles/ZCKAppKitStyleThumbnailCache.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/Model/ModelClasses.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDef.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"
#include "InterfaceBenchmarkMain.h"
#include "Platform/Graphics/Color.h"

using namespace vg;

namespace {

const QString BalloonType = QStringLiteral("Balloon");

Ref<Comic> comicWith40BalloonStyles() {
  registerModelClasses();
  Ref<Comic> comic = Comic::createWithPageFormat(PageFormat::pageFormatWithName(QStringLiteral("US Letter")).get());
  Stylesheet* sheet = comic->stylesheet();
  for (int i = 1; i < 40; ++i) {
    Ref<StyleDef> style = sheet->newUserDefinedStyleForType(BalloonType);
    style->setName(QStringLiteral("Style %1").arg(i, 2, 10, QLatin1Char('0')));
    style->changeIntValueForKey(i % 9, StyleBalloonBubbleType);
    style->changeValueForKey(Value(ZVGradient::gradientWithSingleColor(Color::calibratedRGB(i / 40.0, 0.5, 1 - i / 40.0))),
                             StyleFillGradient);
    style->changeFloatValueForKey(float(1 + i % 4), StyleStrokeWidth);
    sheet->addStyleType(style.get(), BalloonType);
  }
  return comic;
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void StyleThumbnailsFor40Styles(benchmark::State& state) {
  Ref<Comic> comic = comicWith40BalloonStyles();
  double mainThread = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    Ref<ZCKAppKitStyleThumbnailCache> cache = ZCKAppKitStyleThumbnailCache::createForComic(comic.get());
    const auto start = std::chrono::steady_clock::now();
    const size_t count = cache->countOfThumbnailsForType(BalloonType, comic->stylesheet());
    mainThread += millisecondsSince(start);
    cache->waitUntilThumbnailsAreDrawn();
    if (count != 40 || !cache->thumbnailAtIndex(39, BalloonType, comic->stylesheet()).thumbnail)
      state.SkipWithError("not every thumbnail was drawn");
    ++runs;
    state.PauseTiming();
    cache->close();
    cache = nullptr;
    state.ResumeTiming();
  }
  state.counters["goal_ms"] = 200;
  state.counters["main_thread_ms"] = runs ? mainThread / double(runs) : 0;
}
BENCHMARK(StyleThumbnailsFor40Styles)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same pictures drawn one after the other on the calling thread.
void SerialDrawingOf40Thumbnails(benchmark::State& state) {
  Ref<Comic> comic = comicWith40BalloonStyles();
  Ref<ZCKAppKitStyleThumbnailCache> cache = ZCKAppKitStyleThumbnailCache::createForComic(comic.get());
  ArrayPtr styles = comic->stylesheet()->stylesForType(BalloonType);
  for (auto _ : state) {
    for (const Value& v : *styles) {
      auto* style = v.as<StyleDef>();
      cache->removeThumbnailForStyle(style->name(), BalloonType, comic->stylesheet());
      benchmark::DoNotOptimize(cache->createThumbnailForStyle(style->name(), BalloonType, comic->stylesheet()));
    }
  }
  state.counters["goal_ms"] = 200;
  cache->close();
}
BENCHMARK(SerialDrawingOf40Thumbnails)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::runInterfaceBenchmarks(argc, argv); }
