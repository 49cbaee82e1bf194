// Writing and reading the text form of a path of 100,000 elements, beside the floor in
// the same run: the same coordinates written as shortest round-trip numbers with
// std::to_chars into a string of the same kind, and every number of our text read
// back with std::from_chars.
#include <benchmark/benchmark.h>

#include <charconv>
#include <random>
#include <string>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVPathTextForm.h"

namespace {

// The loop in makePath tests this bound only between subpaths, so a value that is not a multiple
// of 50 would be overshot; 100,000 takes 2,000 subpaths.
constexpr int ElementCount = 100000;

// Subpaths of a move, 48 lines and curves and a close: 50 elements each.
vg::Ref<vg::ZVBezierPath> makePath() {
  // The fixed seed gives every benchmark here the same path, so their times can be compared.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coordinate(-2000, 2000);
  auto next = [&] { return vg::Point{coordinate(random), coordinate(random)}; };
  auto path = vg::ZVBezierPath::bezierPath();
  while (path->elementCount() < ElementCount) {
    path->moveToPoint(next());
    for (int i = 0; i < 48; ++i) {
      // Even i adds a curve and odd i a line, 24 of each, so a subpath holds 2 + 24 × 6 + 24 × 2 =
      // 194 coordinates.
      if (i % 2) path->lineToPoint(next());
      else path->curveToPointControlPoint1ControlPoint2(next(), next(), next());
    }
    path->closePath();
  }
  return path;
}

void writeTextForm(benchmark::State& state) {
  auto path = makePath();
  qsizetype length = 0;
  for (auto _ : state) {
    QString text = vg::NSStringFromZVBezierPath(path.get());
    length = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations() * path->elementCount());
  // QString counts UTF-16 units of two bytes each, hence the factor of 2.
  state.SetBytesProcessed(state.iterations() * length * 2);
}
BENCHMARK(writeTextForm)->Unit(benchmark::kMillisecond);

void readTextForm(benchmark::State& state) {
  auto path = makePath();
  QString text = vg::NSStringFromZVBezierPath(path.get());
  int64_t count = 0;
  for (auto _ : state) {
    auto read = vg::ZVBezierPathFromString(text);
    count = read->elementCount();
    benchmark::DoNotOptimize(read);
  }
  // Compares only the element count of the last read, not the coordinates.
  if (count != path->elementCount()) state.SkipWithError("the text did not read back whole");
  state.SetItemsProcessed(state.iterations() * count);
  state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(readTextForm)->Unit(benchmark::kMillisecond);

void writeTextForm_ToCharsFloor(benchmark::State& state) {
  auto path = makePath();
  std::vector<double> numbers;
  // The numbers are gathered before the timed loop, so the floor pays only for formatting and
  // building the string.
  for (int64_t i = 0; i < path->elementCount(); ++i) {
    vg::Point points[3];
    const uint64_t type = path->elementAtIndexAssociatedPoints(i, points);
    // A close contributes no point and a move or line just one, so entries of points that carry
    // nothing are not copied.
    const int count = type == vg::ZVCurveToBezierPathElement ? 3 : type == vg::ZVClosePathBezierPathElement ? 0 : 1;
    for (int p = 0; p < count; ++p) numbers.insert(numbers.end(), {points[p].x, points[p].y});
  }
  for (auto _ : state) {
    std::string text;
    // The shortest round-trip form of a double needs at most 24 characters, so to_chars cannot run
    // out of room and its error code goes unchecked.
    char number[32];
    for (double value : numbers) {
      text.append(number, std::to_chars(number, number + sizeof number, value).ptr);
      text.push_back(' ');
    }
    // The widening to UTF-16 stays inside the timed loop, because the text form is a QString too.
    QString written = QString::fromLatin1(text.data(), qsizetype(text.size()));
    benchmark::DoNotOptimize(written);
  }
  state.SetItemsProcessed(state.iterations() * path->elementCount());
}
BENCHMARK(writeTextForm_ToCharsFloor)->Unit(benchmark::kMillisecond);

void readTextForm_FromCharsFloor(benchmark::State& state) {
  auto path = makePath();
  const QString text = vg::NSStringFromZVBezierPath(path.get());
  for (auto _ : state) {
    // from_chars reads only char, so narrowing the text is part of the measured cost.
    const QByteArray latin = text.toLatin1();
    const char* at = latin.constData();
    const char* end = at + latin.size();
    double sum = 0;
    while (at < end) {
      double value = 0;
      auto [next, error] = std::from_chars(at, end, value);
      if (error == std::errc()) {
        sum += value;
        at = next;
      } else {
        // Steps over one character that starts no number, separators included, since from_chars
        // does not skip leading spaces; without this step the loop would never end.
        ++at;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * path->elementCount());
}
BENCHMARK(readTextForm_FromCharsFloor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
