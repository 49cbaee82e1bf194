// The halftone fill: stored size, sampling of the brightness gradient, the dot grid
// (rows half a step apart, staggered or not), translucent dots painted once, and
// huge paths that must stay cheap.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"
#include "Dozoruzidov/ZVGraphics2DKit/Fills/ZVHalftone.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/Color.h"
#include "TestSupport.h"

using namespace vg;

namespace {

Ref<ZVGradient> grey(double white, double alpha = 1) {
  return ZVGradient::gradientWithSingleColor(Color::calibratedRGB(white, white, white, alpha));
}

// A white bitmap with the halftone of `path` drawn in black (or `dots`).
Ref<BitmapContext> draw(int side, ZVHalftone& halftone, const ZVBezierPath& path, Ref<ZVGradient> dots = grey(0)) {
  Ref<BitmapContext> bitmap = BitmapContext::create(side, side);
  CurrentGraphicsContextScope scope(bitmap.get());
  bitmap->setFillColor({1, 1, 1, 1});
  bitmap->fillRect(makeRect(0, 0, side, side));
  halftone.fillPathWithGradient(&path, dots.get());
  return bitmap;
}

bool isDark(BitmapContext& bitmap, int x, int y) { return bitmap.pixelAt(x, y).red < 100; }

}  // namespace

TEST(ZVHalftone, SizeIsAtLeastFive) {
  struct Case { double requested, stored; };
  for (Case c : {Case{2, 5}, Case{5, 5}, Case{12.5, 12.5}, Case{NAN, 5}, Case{-3, 5}})
    EXPECT_EQ(ZVHalftone::halftoneWithGradientSizeStagger(grey(0), c.requested, false)->size(), c.stored) << c.requested;
}

TEST(ZVHalftone, BrightnessDecidesWhetherADotIsDrawn) {
  Ref<ZVBezierPath> rect = ZVBezierPath::bezierPathWithRect(makeRect(10, 10, 80, 80));
  // At size 10 a brightness of 0.96 gives a 0.4 dot (left out), 0.9 a 1-point dot.
  for (auto [brightness, drawn] : {std::pair{0.96, false}, std::pair{0.9, true}, std::pair{1.0, false}}) {
    Ref<ZVHalftone> halftone = ZVHalftone::halftoneWithGradientSizeStagger(grey(brightness), 10, false);
    halftone->prepareSampleImageForPath(rect.get());
    EXPECT_NEAR(halftone->brightnessAtPointWithinBounds({50, 50}, rect->bounds()), brightness, 0.003);
    halftone->cleanup();
    Ref<BitmapContext> bitmap = draw(100, *halftone, *rect);
    int touched = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) touched += bitmap->pixelAt(x, y).red < 250;
    EXPECT_EQ(touched > 0, drawn) << brightness;
  }
}

TEST(ZVHalftone, SampleRowsRunWithThePathsY) {
  Ref<ZVGradient> ramp = ZVGradient::gradientWithStartingColorEndingColor(Color::calibratedRGB(0, 0, 0, 1),
                                                                          Color::calibratedRGB(1, 1, 1, 1));
  ramp->setAngle(90);  // black at the bottom (minimum y), white at the top
  Ref<ZVBezierPath> rect = ZVBezierPath::bezierPathWithRect(makeRect(100, 200, 50, 300));
  Ref<ZVHalftone> halftone = ZVHalftone::halftoneWithGradientSizeStagger(ramp, 10, false);
  halftone->prepareSampleImageForPath(rect.get());
  Rect b = rect->bounds();
  EXPECT_LT(halftone->brightnessAtPointWithinBounds({120, 201}, b), 0.05);
  EXPECT_GT(halftone->brightnessAtPointWithinBounds({120, 499}, b), 0.95);
  EXPECT_NEAR(halftone->brightnessAtPointWithinBounds({120, 350}, b), 0.5, 0.05);
  // Points outside the bounds are clamped onto the edge.
  EXPECT_GT(halftone->brightnessAtPointWithinBounds({0, 9000}, b), 0.95);
  // Bounds thinner than a unit give 0.
  EXPECT_EQ(halftone->brightnessAtPointWithinBounds({120, 300}, makeRect(100, 200, 0.5, 300)), 0);
}

TEST(ZVHalftone, DotGridWithAndWithoutStagger) {
  // Size 20 and brightness 0.5: dots of diameter 10 at x = 100 + 20k on rows y = -20 + 10i,
  // odd rows shifted right by 10 when staggered.
  Ref<ZVBezierPath> rect = ZVBezierPath::bezierPathWithRect(makeRect(0, 0, 200, 200));
  Ref<ZVHalftone> staggered = ZVHalftone::halftoneWithGradientSizeStagger(grey(0.5), 20, true);
  Ref<BitmapContext> a = draw(200, *staggered, *rect);
  EXPECT_TRUE(isDark(*a, 100, 20));   // row 4
  EXPECT_FALSE(isDark(*a, 110, 20));
  EXPECT_TRUE(isDark(*a, 110, 30));   // row 5, shifted
  EXPECT_FALSE(isDark(*a, 100, 30));
  EXPECT_TRUE(isDark(*a, 0, 100));    // a dot centred on the edge is clipped, not missing
  Ref<ZVHalftone> straight = ZVHalftone::halftoneWithGradientSizeStagger(grey(0.5), 20, false);
  Ref<BitmapContext> b = draw(200, *straight, *rect);
  EXPECT_TRUE(isDark(*b, 100, 30));
  EXPECT_TRUE(isDark(*b, 100, 20));
  EXPECT_FALSE(isDark(*b, 110, 30));
}

TEST(ZVHalftone, TranslucentDotsArePaintedOnce) {
  // Full-size dots overlap; a half-transparent black paints each point once, so
  // the page turns mid grey everywhere inside the path, never darker.
  Ref<ZVBezierPath> rect = ZVBezierPath::bezierPathWithRect(makeRect(0, 0, 100, 100));
  Ref<ZVHalftone> halftone = ZVHalftone::halftoneWithGradientSizeStagger(grey(0), 10, true);
  Ref<BitmapContext> bitmap = draw(100, *halftone, *rect, grey(0, 0.5));
  for (Point p : {Point{50, 50}, Point{52, 52}, Point{55, 47}, Point{12, 80}})
    EXPECT_NEAR(bitmap->pixelAt(int(p.x), int(p.y)).red, 128, 3) << p.x << "," << p.y;
}

TEST(ZVHalftone, HugePathSamplesCoarselyAndDrawsOnlyWhatShows) {
  Ref<ZVBezierPath> huge = ZVBezierPath::bezierPathWithRect(makeRect(-5e6, -5e6, 1e7, 1e7));
  Ref<ZVHalftone> halftone = ZVHalftone::halftoneWithGradientSizeStagger(grey(0.5), 10, false);
  halftone->prepareSampleImageForPath(huge.get());
  EXPECT_GT(halftone->sampleWidth(), 0);
  EXPECT_LE(double(halftone->sampleWidth()) * halftone->sampleHeight(), ZVHalftone::MaximumSamplePixels);
  EXPECT_NEAR(halftone->brightnessAtPointWithinBounds({3, 4}, huge->bounds()), 0.5, 0.01);
  halftone->cleanup();
  Ref<BitmapContext> bitmap = draw(100, *halftone, *huge);
  // midX is 0, so columns sit on multiples of 10 and rows (from -5e6 - 10 in steps of 5) too.
  EXPECT_TRUE(isDark(*bitmap, 50, 50));
  EXPECT_FALSE(isDark(*bitmap, 55, 52));
}

TEST(ZVHalftone, StarPicture) {
  Ref<ZVBezierPath> star = ZVBezierPath::bezierPathWithStarInRectOffsetCount(makeRect(10, 10, 280, 280), 70, 5);
  Ref<ZVGradient> ramp = ZVGradient::gradientWithStartingColorEndingColor(Color::calibratedRGB(0.1, 0.1, 0.1, 1),
                                                                          Color::calibratedRGB(1, 1, 1, 1));
  ramp->setAngle(0);  // dark on the left
  Ref<ZVHalftone> halftone = ZVHalftone::halftoneWithGradientSizeStagger(ramp, 12, true);
  Ref<BitmapContext> bitmap = draw(300, *halftone, *star, grey(0.1));
  QImage(bitmap->data(), 300, 300, bitmap->bytesPerRow(), QImage::Format_ARGB32_Premultiplied)
      .save(QStringLiteral("/tmp/halftone-star.png"));
  EXPECT_TRUE(isDark(*bitmap, 150, 150) || isDark(*bitmap, 144, 150) || isDark(*bitmap, 156, 150));
  EXPECT_FALSE(isDark(*bitmap, 5, 5));        // outside the star
  EXPECT_FALSE(isDark(*bitmap, 260, 150));    // light end: small dots at most
}
