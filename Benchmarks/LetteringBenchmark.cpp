// Lettering: the 10 glyph outlines rebuilt after an envelope node moves (outlines
// cached, the drag path), and the merged outline of 10 joined glyphs by balanced
// pairwise unions, beside the same outlines merged in one pass and united by
// lib2geom's PathIntersectionGraph (when built with it).
#include <benchmark/benchmark.h>

#include "Dozoruzidov/ZVDarevEro/Model/Lettering/Lettering.h"
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/LetteringMergedOutline.h"
#include "Dozoruzidov/ZVDarevEro/Model/ModelClasses.h"
#include "Dozoruzidov/ZVDarevEro/Model/Path.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDefaults.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierPath+Merge.h"

#ifdef VG_HAVE_LIB2GEOM
#include "Lib2geomPaths.h"
#endif

using namespace vg;

namespace {

// Ten glyphs of the display face pushed together so that neighbours overlap.
Ref<Lettering> joinedLettering() {
  registerModelClasses();
  Ref<StyleDef> style = defaultStyleForType(QStringLiteral("Lettering"));
  Ref<Lettering> l = Lettering::create({400, 90}, style.get(), QStringLiteral("KABOOMBAMZ"));
  l->setSpread(-6.0f);
  // The full rebuild is asked for and carried out here, with its result dropped, so that the timed
  // loops do not start on a lettering that has yet to build its outlines.
  l->setNeedsFullRebuild();
  l->transformedGlyphs();
  return l;
}

// Built on the first call and kept until the process ends, so the merge benchmarks all unite the
// very same outlines.
const std::vector<Ref<ZVBezierPath>>& joinedGlyphs() {
  static const std::vector<Ref<ZVBezierPath>> glyphs = joinedLettering()->transformedGlyphs();
  return glyphs;
}

void BM_GlyphsAfterEnvelopeNodeMoves(benchmark::State& state) {
  Ref<Lettering> l = joinedLettering();
  // Two separate copies of the same envelope: moving a node in the second leaves the first with
  // the original shape.
  Ref<MutablePath> envelopes[2] = {l->path()->mutableCopyPath(), l->path()->mutableCopyPath()};
  auto* corner = dynamic_cast<MutablePathNode*>(envelopes[1]->nodes()[2].get());
  corner->changeLocation({corner->location().x + 15, corner->location().y - 10});
  int i = 0;
  for (auto _ : state) {
    // The increment comes first, so the order is the moved envelope, the original, the moved one
    // and so on. Every pass therefore brings a shape that differs from the current one; the same
    // shape twice would not stand for a drag.
    l->replacePath(envelopes[++i % 2].get());
    benchmark::DoNotOptimize(l->transformedGlyphs());
  }
}
BENCHMARK(BM_GlyphsAfterEnvelopeNodeMoves)->Unit(benchmark::kMicrosecond);

void BM_MergedOutlineBalancedPairs(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(letteringMergedOutline(joinedGlyphs()));
  int overlapping = 0;
  const auto& glyphs = joinedGlyphs();
  // Counted after the timing. Ten glyphs give nine neighbouring pairs, so 9 means that every pair
  // meets. The test is on control point boxes, which can overlap where the outlines do not.
  // Writing i + 1 < size() also keeps an empty list from wrapping the unsigned size.
  for (size_t i = 0; i + 1 < glyphs.size(); ++i)
    overlapping += RectIntersectsRect(glyphs[i]->controlPointBounds(), glyphs[i + 1]->controlPointBounds());
  state.counters["glyphs"] = double(glyphs.size());
  state.counters["overlapping_neighbours"] = overlapping;
}
BENCHMARK(BM_MergedOutlineBalancedPairs)->Unit(benchmark::kMillisecond);

void BM_MergedOutlineOnePass(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(combineBezierPaths(joinedGlyphs()));
}
BENCHMARK(BM_MergedOutlineOnePass)->Unit(benchmark::kMillisecond);

#ifdef VG_HAVE_LIB2GEOM
void BM_MergedOutlineLib2geomBalancedPairs(benchmark::State& state) {
  std::vector<Geom::PathVector> glyphs;
  // Converted once ahead of the loop, so the time is that of the unions and not of toGeom.
  for (const auto& g : joinedGlyphs()) glyphs.push_back(toGeom(*g));
  for (auto _ : state) {
    // Each pass consumes its list, so it starts from a fresh copy.
    std::vector<Geom::PathVector> level = glyphs;
    // Ten outlines shrink to 5, 3, 2 and then 1: four rounds and nine unions.
    while (level.size() > 1) {
      std::vector<Geom::PathVector> next;
      for (size_t i = 0; i + 1 < level.size(); i += 2) next.push_back(Geom::PathIntersectionGraph(level[i], level[i + 1]).getUnion());
      // An odd outline out goes to the next round untouched. Of five, two pairs are united and the
      // fifth follows them, which leaves three.
      if (level.size() % 2) next.push_back(level.back());
      level = std::move(next);
    }
    benchmark::DoNotOptimize(level);
  }
}
BENCHMARK(BM_MergedOutlineLib2geomBalancedPairs)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
