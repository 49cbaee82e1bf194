/*
 * Checks the way from a string to glyph records, cached outlines and placed glyph paths.
 * regenerateGlyphsFromText fills glyphsInfo with a line, a position and an offset for each glyph;
 * transformedGlyphs places those outlines and mergedPath joins them into one. Placed paths are
 * kept until a rebuild flag is set, so a test that changes an effect through a plain setter sets
 * the flag before reading them.
 */
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVDarevEro/Model/Lettering/GlyphOutlineCache.h"
#include "LetteringTestSupport.h"

using namespace vg;
using namespace vg::test;

TEST(LetteringGlyphs, RecordsPerLineAndOutlinesFromTheOrigin) {
  Ref<Lettering> l = shapeLettering("AB\nCDE");
  l->regenerateGlyphsFromText();
  const auto& info = l->glyphsInfo();
  ASSERT_EQ(info.size(), 5u);  // the line break draws nothing and has no glyph of its own or a NULL one
  const int64_t lines[] = {0, 0, 1, 1, 1};
  const uint64_t positions[] = {0, 1, 0, 1, 2};
  // Starts from the null rectangle, which adds nothing to a union; a zero rectangle at the origin
  // would hide a gap between the origin and the outlines.
  Rect all = RectNull;
  for (size_t i = 0; i < info.size(); ++i) {
    EXPECT_EQ(info[i].lineIndex, lines[i]) << i;
    EXPECT_EQ(info[i].glyphLineIndex, positions[i]) << i;
    EXPECT_GE(info[i].relativeXOffset, 0) << i;
    EXPECT_LT(info[i].relativeXOffset, 1) << i;
    all = RectUnion(all, info[i].glyphPath->bounds());
  }
  EXPECT_EQ(l->numberOfLines(), 2u);
  EXPECT_NEAR(all.origin.x, 0, 1e-9);
  EXPECT_NEAR(all.origin.y, 0, 1e-9);
  // The second line lies below the first and glyphs stand upright: the top of "A" is its apex.
  EXPECT_GT(info[2].glyphPath->bounds().origin.y, info[0].glyphPath->bounds().maxY() - 5);
  EXPECT_NEAR(info[2].relativeXOffset, 0, 0.05);  // the longest line starts the text
  EXPECT_GT(info[0].relativeXOffset, 0.05);        // the shorter line is centred
  EXPECT_GT(l->maxUsedRect().size.width, 0);
  // This length counts glyphs, not width; info[2] is the first record of the longer line, "CDE".
  EXPECT_EQ(l->maxLineLength(), info[2].lineGlyphRange.length);
}

TEST(LetteringGlyphs, LigaturesOnlyWhenJoined) {
  for (bool joined : {true, false}) {
    Ref<StyleDef> style = letteringStyleWithFont("DejaVuSerif", 40);
    style->changeBoolValueForKey(joined, StyleLetteringJoined);
    Ref<Lettering> l = shapeLettering("fi", {80, 40}, style.get());
    l->regenerateGlyphsFromText();
    EXPECT_EQ(l->glyphsInfo().size(), joined ? 1u : 2u) << joined;
  }
}

TEST(LetteringGlyphs, AbsentOrBlankStringsLeaveNoNaN) {
  Ref<Lettering> absent = shapeLettering(QString());
  absent->regenerateGlyphsFromText();
  // Without a string there is nothing to lay out, so the rebuild stays due; blank text below does
  // complete its layout, with one line.
  EXPECT_TRUE(absent->needsGlyphRebuild());
  EXPECT_TRUE(absent->glyphsInfo().empty());

  for (int mode : {0, 1}) {
    Ref<Lettering> spaces = shapeLettering("    ");
    if (mode == 1) spaces->changeLayoutMode(1);
    EXPECT_TRUE(spaces->transformedGlyphs().empty()) << mode;
    EXPECT_EQ(spaces->numberOfLines(), 1u);
    EXPECT_TRUE(RectIsNull(spaces->glyphsBounds()));
    for (const GlyphInfo& g : spaces->glyphsInfo()) EXPECT_TRUE(std::isfinite(g.relativeXOffset));
    EXPECT_TRUE(finiteRect(spaces->extent())) << mode;
    EXPECT_TRUE(finiteRect(spaces->strokedExtent())) << mode;
    EXPECT_TRUE(finitePath(spaces->mergedPath().get()));
    EXPECT_TRUE(finitePath(spaces->glyphOutlinePath().get()));
    EXPECT_TRUE(finitePoint(spaces->deformPoint({3, 4})));
    EXPECT_TRUE(finitePath(spaces->combinedLayoutPath().get()));
    spaces->resizeToSize({0, 0});
    // The previous resize left a size of zero, so a plain new-over-old factor would be 50 / 0.
    spaces->resizeToSize({50, 20});
    EXPECT_TRUE(finiteRect(spaces->frame())) << mode;
    EXPECT_FALSE(spaces->containsPoint({1e6, 1e6}));
  }
}

TEST(LetteringGlyphs, EffectOffsetsPerPositionInTheLine) {
  Ref<Lettering> l = shapeLettering("ABCDE");
  l->setMaxLineLength(10);
  l->setMaxUsedRect(makeRect(0, 0, 100, 50));
  auto glyph = [](int64_t j, int64_t line = 0) {
    GlyphInfo g;
    g.glyphIndex = j;
    g.lineGlyphRange = {0, 5};
    g.lineIndex = line;
    g.usedRect = makeRect(0, 0, 50, 50);
    return g;
  };
  l->setStagger(3);
  EXPECT_FLOAT_EQ(float(l->_deviationForGlyphInShape(glyph(0)).y), 3.0f);
  // The sign alternates with the position, and each position adds 0.0001 to the amount: -(3 +
  // 0.0001) at 1, +(3 + 0.0002) at 2.
  EXPECT_FLOAT_EQ(float(l->_deviationForGlyphInShape(glyph(1)).y), -3.0001f);
  EXPECT_FLOAT_EQ(float(l->_deviationForGlyphInShape(glyph(2)).y), 3.0002f);
  EXPECT_FLOAT_EQ(float(l->_deviationForGlyphOnLine(glyph(1)).y), -3.0001f);

  l->setStagger(0);
  l->setSkew(1);
  // Both results fit (2.5 - j) * 0.5: position 0 gives 1.25, position 4 gives -0.75 plus the small
  // 0.0004.
  EXPECT_NEAR(l->_deviationForGlyphInShape(glyph(0)).y, 1.25, 1e-6);
  EXPECT_NEAR(l->_deviationForGlyphInShape(glyph(4)).y, -0.7496, 1e-6);
  // Skew does not act on the line.
  EXPECT_NEAR(l->_deviationForGlyphOnLine(glyph(4)).y, 0.0004, 1e-6);

  l->setSkew(0);
  l->setVerticalSpread(5);
  l->setSpread(2);
  Point d = l->_deviationForGlyphInShape(glyph(4, 2));
  EXPECT_NEAR(d.y, 0.0004 - 10, 1e-5);
  // Spread acts from the middle of the line and is scaled by the line's share of the widest width:
  // 2 * 1.5 * 0.5 = 1.5.
  EXPECT_NEAR(d.x, 2 * (4 - 2.5) * 50 / 100, 1e-6);
  // A zero-width widest line leaves the spread out instead of dividing by zero.
  l->setMaxUsedRect(makeRect(0, 0, 0, 0));
  EXPECT_EQ(l->_deviationForGlyphInShape(glyph(4)).x, 0);
}

TEST(LetteringGlyphs, OutlinesComeFromTheCacheAfterTheFirstLayout) {
  Ref<StyleDef> style = letteringStyleWithFont("ComicNeue-Bold", 47.5);
  Ref<Lettering> l = shapeLettering("QUAKE", {200, 80}, style.get());
  l->regenerateGlyphsFromText();
  // Counted after the first layout, so it does not matter whether earlier tests had already filled
  // the cache.
  uint64_t made = glyphOutlinesMade();
  Ref<Lettering> again = shapeLettering("QUAKE", {200, 80}, style.get());
  again->regenerateGlyphsFromText();
  EXPECT_EQ(glyphOutlinesMade(), made);
  ASSERT_EQ(again->glyphsInfo().size(), l->glyphsInfo().size());
  EXPECT_TRUE(again->glyphsInfo()[2].glyphPath->isEqual(l->glyphsInfo()[2].glyphPath.get()));
  // A cached outline is never handed out itself.
  EXPECT_NE(again->glyphsInfo()[2].glyphPath.get(), l->glyphsInfo()[2].glyphPath.get());
}

TEST(LetteringGlyphs, CachedPathIsReusedUntilAFlagIsSet) {
  Ref<Lettering> l = shapeLettering("BAM");
  const auto* first = &l->transformedGlyphs();
  // Holding the reference keeps the old glyph alive; otherwise a rebuilt one could get the same
  // address and the inequality below would fail by chance.
  Ref<ZVBezierPath> glyph = l->transformedGlyphs().front();
  l->transformedGlyphs();
  EXPECT_EQ(l->transformedGlyphs().front().get(), glyph.get());
  Ref<ZVBezierPath> merged = l->mergedPath();
  EXPECT_EQ(l->mergedPath().get(), merged.get());
  l->setNeedsCachedPathRebuild();
  EXPECT_NE(l->transformedGlyphs().front().get(), glyph.get());
  EXPECT_FALSE(l->hasMergedPath());
  // The container itself stays in place over a rebuild; only its contents are replaced.
  EXPECT_EQ(first, &l->transformedGlyphs());
}

// The merged outline covers exactly what the glyphs cover, holes included, also where
// pushed-together glyphs overlap.
TEST(LetteringGlyphs, MergedOutlineCoversTheGlyphsAndKeepsHoles) {
  Ref<Lettering> l = shapeLettering("KABOOMBAMZ", {400, 90});
  // A negative spread pushes the glyphs into each other, and the full rebuild flag makes the next
  // read lay them out with it.
  l->setSpread(-6);
  l->setNeedsFullRebuild();
  const auto& glyphs = l->transformedGlyphs();
  ASSERT_EQ(glyphs.size(), 10u);
  Ref<ZVBezierPath> merged = l->mergedPath();
  int checked = 0, inside = 0;
  // The grid stays inside the 400 by 90 envelope around the centre, in steps of 3: 30 rows of 133
  // points, 3990 in all.
  for (double y = -44; y < 45; y += 3)
    for (double x = -199; x < 200; x += 3) {
      bool inGlyph = false;
      for (const auto& g : glyphs) inGlyph = inGlyph || g->containsPoint({x, y});
      bool inMerged = merged->containsPoint({x, y});
      EXPECT_EQ(inMerged, inGlyph) << x << ", " << y;
      ++checked;
      inside += inGlyph;
      // Stops at the first mismatch, so that one wrong outline does not report thousands of
      // points.
      if (inMerged != inGlyph) return;
    }
  // Guards against agreement on nothing: more than 798 points must lie inside a glyph.
  EXPECT_GT(inside, checked / 5);
}
