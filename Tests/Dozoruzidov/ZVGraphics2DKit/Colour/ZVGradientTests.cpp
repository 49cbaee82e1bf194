/*
 * Checks gradients and shadows by what they paint and by what they store. The drawing tests fill a
 * new bitmap and read single pixels back; pixels the fill leaves alone keep alpha 0, which is how
 * a test sees that nothing was drawn. Row 0 is the bottom of the picture, so pixelAt takes the
 * same coordinates as the drawing. The other tests compare the stops with the shading built from
 * them, equality with hash, and a gradient with its dictionary and file forms.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>

#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVShadow.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Graphics/BitmapContext.h"
#include "TestSupport.h"

using namespace vg;

namespace {

Ref<Color> red() { return Color::calibratedRGB(1, 0, 0, 1); }
Ref<Color> blue() { return Color::calibratedRGB(0, 0, 1, 1); }

Ref<BitmapContext> fillStrip(const ZVGradient& g, int width = 100, int height = 10) {
  Ref<BitmapContext> c = BitmapContext::create(width, height);
  g.fillRectAngle(makeRect(0, 0, width, height), g.angle(), c.get());
  return c;
}

}  // namespace

TEST(ZVGradient, AxialFillFromLeftToRight) {
  Ref<ZVGradient> g = ZVGradient::gradientWithStartingColorEndingColor(red(), blue());
  Ref<BitmapContext> c = fillStrip(*g);
  // With sampling at pixel centres, column 0 lies at 0.5 / 100 = 0.005 and has red 253.7, while
  // column 50 lies at 0.505 and has red 126.2 and blue 128.8. The tolerance of 2 covers this
  // half-pixel shift.
  EXPECT_NEAR(c->pixelAt(0, 5).red, 255, 2);
  EXPECT_NEAR(c->pixelAt(99, 5).blue, 255, 2);
  PremultipliedPixel mid = c->pixelAt(50, 5);
  EXPECT_NEAR(mid.red, 127.5, 2);
  EXPECT_EQ(mid.green, 0);
  EXPECT_NEAR(mid.blue, 127.5, 2);
  EXPECT_EQ(mid.alpha, 255);

  // Two stops at 0.5: a hard edge.
  Ref<ZVGradient> hard = ZVGradient::gradientWithColorsAndLocations({{red(), 0}, {red(), 0.5}, {blue(), 0.5}, {blue(), 1}});
  Ref<BitmapContext> h = fillStrip(*hard);
  // The centres at 49.5 and 50.5 lie on either side of the edge at x = 50, so neither column mixes
  // the colours and the comparison can be exact.
  EXPECT_EQ(h->pixelAt(49, 5), (PremultipliedPixel{255, 0, 0, 255}));
  EXPECT_EQ(h->pixelAt(50, 5), (PremultipliedPixel{0, 0, 255, 255}));
}

TEST(ZVGradient, AxialAnglesAndRadialCentre) {
  Ref<ZVGradient> g = ZVGradient::gradientWithStartingColorEndingColor(red(), blue());
  g->setAngle(90);  // bottom to top
  Ref<BitmapContext> up = fillStrip(*g, 10, 100);
  EXPECT_GT(up->pixelAt(5, 2).red, 240);
  EXPECT_GT(up->pixelAt(5, 97).blue, 240);
  g->setAngle(45);  // corner to corner of a square
  Ref<BitmapContext> diag = fillStrip(*g, 100, 100);
  EXPECT_GT(diag->pixelAt(0, 0).red, 245);
  EXPECT_GT(diag->pixelAt(99, 99).blue, 245);
  EXPECT_NEAR(diag->pixelAt(99, 0).red, 127, 4);  // the other diagonal is halfway

  g->setType(ZVGradient::Radial);
  g->setOffset({1, 1});  // centred on the corner at (maxX, maxY)
  Ref<BitmapContext> radial = fillStrip(*g, 100, 100);
  EXPECT_GT(radial->pixelAt(99, 99).red, 240);
  EXPECT_GT(radial->pixelAt(0, 0).blue, 250);  // beyond the radius: extended
}

TEST(ZVGradient, StopsAndEngine) {
  Ref<ZVGradient> g = make<ZVGradient>();
  EXPECT_FALSE(g->gradient());  // no stops: no shading and nothing drawn
  EXPECT_EQ(fillStrip(*g)->pixelAt(50, 5).alpha, 0);
  g->addColorStopWithColorAtOffset(blue(), 1);
  g->addColorStopWithColorAtOffset(red(), 0);
  EXPECT_EQ(g->colorStops()[0]->offset(), 1);  // kept in the order added
  Ref<ZVCTGradient> engine = g->gradient();
  ASSERT_TRUE(engine);
  EXPECT_EQ(engine, g->cachedGradient());
  EXPECT_EQ(engine->elements()[0].position, 0);  // evaluated sorted
  // Outside 0 to 1 the nearest end stop decides: -1 gives red and 2 gives blue. In between the
  // components mix linearly, so at 0.25 red is 1 - 0.25 = 0.75 and blue is 0.25. Without stops the
  // result is opaque white.
  EXPECT_EQ(engine->evaluate(-1), (RGBAColor{1, 0, 0, 1}));
  EXPECT_EQ(engine->evaluate(2), (RGBAColor{0, 0, 1, 1}));
  EXPECT_EQ(engine->evaluate(0.25), (RGBAColor{0.75, 0, 0.25, 1}));
  EXPECT_EQ(ZVCTGradient().evaluate(0.5), (RGBAColor{1, 1, 1, 1}));
  // A change of a stop reaches the gradient and drops its shading.
  g->colorStops()[0]->setOffset(0.5f);
  // The variable engine keeps the old shading alive, so its address cannot be reused and a
  // different pointer proves that a new one was built.
  EXPECT_NE(g->gradient(), engine);
  // Type 2 draws nothing.
  g->setType(2);
  EXPECT_EQ(fillStrip(*g)->pixelAt(50, 5).alpha, 0);
}

TEST(ZVGradient, SingleStopFillsWithItsColourTimesAlpha) {
  Ref<ZVGradient> g = ZVGradient::gradientWithSingleColor(Color::calibratedRGB(0, 1, 0, 1));
  Ref<BitmapContext> c = BitmapContext::create(20, 20);
  Ref<ZVBezierPath> path = ZVBezierPath::bezierPathWithRect(makeRect(0, 0, 10, 20));
  g->fillPathAlpha(path.get(), 0.5f, c.get());
  // Alpha 0.5 gives 0.5 × 255 = 127.5, hence 128 give or take 1. Pixels are premultiplied, so full
  // green has the same value as alpha.
  EXPECT_NEAR(c->pixelAt(5, 5).green, 128, 1);
  EXPECT_NEAR(c->pixelAt(5, 5).alpha, 128, 1);
  EXPECT_EQ(c->pixelAt(15, 5).alpha, 0);
}

TEST(ZVGradient, EqualityAndHash) {
  auto make2 = [](int type, float angle, Point offset) {
    Ref<ZVGradient> g = ZVGradient::gradientWithStartingColorEndingColor(Color::calibratedRGB(1, 0, 0, 1),
                                                                         Color::calibratedRGB(0, 0, 1, 1));
    g->setType(type);
    g->setAngle(angle);
    g->setOffset(offset);
    return g;
  };
  EXPECT_TRUE(make2(0, 30, {0, 0})->isEqual(make2(0, 30, {1, 1}).get()));   // linear: by angle
  EXPECT_FALSE(make2(0, 30, {0, 0})->isEqual(make2(0, 31, {0, 0}).get()));
  EXPECT_TRUE(make2(2, 30, {0.5, 0})->isEqual(make2(2, 99, {0.5, 0}).get()));  // other types: by offset
  EXPECT_FALSE(make2(2, 30, {0.5, 0})->isEqual(make2(2, 30, {0, 0.5}).get()));
  // Equal objects must have equal hashes. These two differ only in offset, which isEqual ignores
  // for a linear gradient, so the hash must ignore it as well.
  EXPECT_EQ(make2(0, 30, {0, 0})->hash(), make2(0, 30, {1, 1})->hash());
  // Negative and huge values hash without undefined conversions.
  EXPECT_EQ(make2(0, -1e30f, {0, 0})->hash(), make2(0, -1e30f, {0, 0})->hash());
  EXPECT_EQ(make2(1, 0, {-1e300, -1})->hash(), make2(1, 0, {-1e300, -1})->hash());
  // 0.0f and -0.0f compare equal although their bits differ, so a hash taken from the raw bits
  // would break the rule.
  EXPECT_EQ(make2(0, 0.0f, {})->hash(), make2(0, -0.0f, {})->hash());
  Ref<ZVGradient> copy = dynamicCast<ZVGradient>(make2(1, 10, {0.2, 0.3})->copy());
  EXPECT_TRUE(copy->isEqual(make2(1, 10, {0.2, 0.3}).get()));
  Ref<ZVGradient> faded = make2(0, 0, {})->gradientWithAlphaComponent(0.25f);
  EXPECT_EQ(faded->colorStops()[1]->color()->alpha(), 0.25);
}

TEST(ZVGradient, DictionaryAndPresetFile) {
  // The stops run from 1 down to 0, so a writer that sorted them would put the other one first in
  // the array. 0.333333 fits the six decimals of the text form; 1.0 / 3 would come back changed.
  Ref<ZVGradient> g = ZVGradient::gradientWithColorsAndLocations(
      {{Color::calibratedRGB(0.125, 0.25, 0.5, 1), 1}, {Color::calibratedRGB(1, 0.333333, 0, 0.5), 0}});
  g->setAngle(33.5f);
  DictionaryPtr d = g->dictionary();
  EXPECT_EQ(d->get("GradientOffset").string(), "{0, 0}");
  EXPECT_EQ(d->get("GradientColorStops").array()->at(0).dictionary()->get("ColorStopColor").string(),
            "0.125000 0.250000 0.500000 1.000000");
  EXPECT_TRUE(ZVGradient::gradientWithDictionary(d)->isEqual(g.get()));

  test::TemporaryFolder folder;
  ASSERT_TRUE(g->writeToFile(folder.file("a.gradient")));
  Ref<ZVGradient> read = ZVGradient::gradientWithContentsOfFile(folder.file("a.gradient"));
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->isEqual(g.get()));

  // A preset as another writer produces it: a radial gradient, a missing angle.
  Ref<ZVGradient> preset = ZVGradient::gradientWithContentsOfFile(
      test::sourceDir() + "/Tests/Dozoruzidov/ZVGraphics2DKit/Fixtures/Colour/radial.gradient");
  ASSERT_TRUE(preset);
  EXPECT_EQ(preset->type(), 1);
  EXPECT_EQ(preset->angle(), 0);
  EXPECT_EQ(preset->offset(), (Point{-0.5, 0.25}));
  ASSERT_EQ(preset->countOfColorStops(), 3u);
  EXPECT_EQ(preset->colorStops()[1]->offset(), 0.5f);
  EXPECT_EQ(preset->colorStops()[2]->color()->components(), (std::vector<double>{0, 0, 1, 1}));

  Ref<Error> error;
  EXPECT_FALSE(ZVGradient::gradientWithContentsOfFile(folder.file("missing.gradient"), &error));
  EXPECT_TRUE(error);
  QFile junk(folder.file("junk.gradient"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  // The root is an array where a gradient needs a dictionary, so well-formed markup alone is not
  // enough to be accepted.
  junk.write("<plist><array><string>x</string></array></plist>");
  junk.close();
  EXPECT_FALSE(ZVGradient::gradientWithContentsOfFile(folder.file("junk.gradient")));
  // A link to an endless device is refused unread.
  ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(folder.file("zero.gradient")).constData()), 0);
  EXPECT_FALSE(ZVGradient::gradientWithContentsOfFile(folder.file("zero.gradient")));
}

TEST(ZVShadow, DefaultsCopyAndEquality) {
  Ref<ZVShadow> s = ZVShadow::shadow();
  EXPECT_EQ(s->shadowOffset(), (Size{0, 0}));
  EXPECT_EQ(s->shadowBlurRadius(), 0);
  EXPECT_TRUE(s->shadowColor()->isEqual(Color::calibratedWhite(0, 1).get()));
  s->setShadowOffset({3, -3});
  Ref<ZVShadow> copy = dynamicCast<ZVShadow>(s->copy());
  EXPECT_TRUE(copy->isEqual(s.get()));
  EXPECT_EQ(copy->hash(), s->hash());
  // set applies to the current context; without a colour there is no shadow.
  Ref<BitmapContext> c = BitmapContext::create(4, 4);
  // The call to set() names no context, so the shadow goes to whichever one is current; the scope
  // makes that c.
  CurrentGraphicsContextScope scope(c.get());
  s->set();
  EXPECT_TRUE(c->hasShadow());
  s->setShadowColor(nullptr);
  // The shadow from the first set() is still in place before this call, so a null colour has to
  // remove it and not merely skip setting a new one.
  s->set();
  EXPECT_FALSE(c->hasShadow());
}
