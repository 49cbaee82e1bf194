#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/PDFContext.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/Graphics/ShadowBlur.h"

using namespace vg;

namespace {

Ref<BitmapContext> bitmap(int w, int h) {
  Ref<BitmapContext> context = BitmapContext::create(w, h);
  EXPECT_TRUE(context);
  return context;
}

}  // namespace

TEST(ShadowBlur, SpreadsAPointSymmetricallyAndKeepsItsWeight) {
  constexpr int N = 41;
  std::vector<uint8_t> pixels(N * N, 0);
  for (int y = 18; y < 23; ++y)
    for (int x = 18; x < 23; ++x) pixels[size_t(y * N + x)] = 255;
  boxBlurAlpha(pixels.data(), N, N, N, shadowBoxRadius(6));
  int total = 0;
  for (uint8_t p : pixels) total += p;
  EXPECT_NEAR(total, 25 * 255, 25 * 255 * 0.05);
  EXPECT_EQ(pixels[20 * N + 14], pixels[20 * N + 26]);  // left and right alike
  EXPECT_EQ(pixels[14 * N + 20], pixels[26 * N + 20]);  // above and below alike
  EXPECT_GT(pixels[20 * N + 20], pixels[20 * N + 15]);
  EXPECT_EQ(shadowBoxRadius(0), 0);
  EXPECT_EQ(shadowBoxRadius(NAN), 0);
}

TEST(ShadowBlur, RowsWithPaddingBlurAsTightRowsAndKeepThePadding) {
  // A flat rectangle blurred in rows 7 bytes longer than the picture: the padding stays
  // as it was and the picture comes out as it does in tight rows, for 1 to 3 passes.
  constexpr int W = 61, H = 49, Stride = W + 7;
  for (int passes = 1; passes <= 3; ++passes) {
    SCOPED_TRACE(passes);
    std::vector<uint8_t> tight(W * H, 0), padded(Stride * H, 0x5a);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        uint8_t value = x > 8 && x < 53 && y > 5 && y < 43 ? 255 : 0;
        tight[size_t(y * W + x)] = value;
        padded[size_t(y * Stride + x)] = value;
      }
    boxBlurAlpha(tight.data(), W, H, W, 4, passes);
    boxBlurAlpha(padded.data(), W, H, Stride, 4, passes);
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) ASSERT_EQ(padded[size_t(y * Stride + x)], tight[size_t(y * W + x)]) << x << "," << y;
      for (int x = W; x < Stride; ++x) ASSERT_EQ(padded[size_t(y * Stride + x)], 0x5a);
    }
    EXPECT_EQ(tight[size_t(24 * W + 30)], 255);  // deep inside stays full
    EXPECT_GT(tight[size_t(24 * W + 8)], 0);     // the edge spreads out
    EXPECT_LT(tight[size_t(24 * W + 8)], 255);
  }
}

TEST(ShadowBlur, ShiftingByPartsOfAPixelMatchesCairosBilinearPlacement) {
  // The mask moved in place must equal the mask drawn by Cairo at the same offset.
  constexpr int W = 40, H = 30;
  struct Case {
    double dx, dy;
  } cases[] = {{0.25, 0}, {0, 0.6}, {0.3333, 0.6667}, {0.99, 0.01}, {0.5, 0.5}, {1e-7, 0.999999}, {0.004, 0.3}};
  for (Case c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    cairo_surface_t* source = cairo_image_surface_create(CAIRO_FORMAT_A8, W, H);
    cairo_surface_t* placed = cairo_image_surface_create(CAIRO_FORMAT_A8, W, H);
    const int stride = cairo_image_surface_get_stride(source);
    uint8_t* pixels = cairo_image_surface_get_data(source);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) pixels[y * stride + x] = uint8_t(x > 5 && y > 4 && x < 30 ? (x * 37 + y * 11) % 256 : 0);
    cairo_surface_mark_dirty(source);
    cairo_t* cr = cairo_create(placed);
    cairo_set_source_surface(cr, source, c.dx, c.dy);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(placed);
    cairo_surface_flush(source);
    shiftAlpha(pixels, W, H, size_t(stride), c.dx, c.dy);
    const uint8_t* expected = cairo_image_surface_get_data(placed);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) ASSERT_EQ(pixels[y * stride + x], expected[y * stride + x]) << x << "," << y;
    cairo_surface_destroy(source);
    cairo_surface_destroy(placed);
  }
}

TEST(GraphicsContextShadow, EveryLaterOperationCastsTheShadow) {
  Ref<BitmapContext> c = bitmap(60, 60);
  RGBAColor black{0, 0, 0, 1};
  c->setShadowWithColor({10, -10}, 0, &black);  // right and down in the default space
  c->setFillColor({1, 0, 0, 1});
  c->fillRect(makeRect(10, 30, 20, 20));
  EXPECT_EQ(c->pixelAt(15, 45), (PremultipliedPixel{255, 0, 0, 255}));  // content over its shadow
  EXPECT_EQ(c->pixelAt(35, 25), (PremultipliedPixel{0, 0, 0, 255}));    // shadow only
  EXPECT_EQ(c->pixelAt(15, 25), (PremultipliedPixel{}));                // below the content, left of the shadow
  // No colour switches the shadow off.
  c->setShadowWithColor({10, -10}, 0, nullptr);
  EXPECT_FALSE(c->hasShadow());
  c->fillRect(makeRect(40, 40, 10, 10));
  EXPECT_EQ(c->pixelAt(55, 35), (PremultipliedPixel{}));
}

TEST(GraphicsContextShadow, ShadowIsCastByWhatTheClipLetsThroughAndIsClippedToo) {
  Ref<BitmapContext> c = bitmap(100, 100);
  c->saveGState();
  c->clipToRect(makeRect(0, 30, 100, 70));
  c->setShadowWithColor({0, -20}, 0, std::make_unique<RGBAColor>(RGBAColor{0, 1, 0, 1}).get());
  c->setFillColor({0, 0, 1, 1});
  c->fillRect(makeRect(30, 20, 40, 40));  // y 20 to 60, clipped to 30 to 60
  c->restoreGState();
  EXPECT_EQ(c->pixelAt(50, 25).alpha, 0);                               // clipped away
  EXPECT_EQ(c->pixelAt(50, 45), (PremultipliedPixel{0, 0, 255, 255}));  // content
  // The shadow of y 30..60 falls on y 10..40, of which the clip keeps 30..40,
  // where the content covers it.
  EXPECT_EQ(c->pixelAt(50, 35), (PremultipliedPixel{0, 0, 255, 255}));
  EXPECT_EQ(c->pixelAt(50, 15).alpha, 0);
  EXPECT_FALSE(c->hasShadow());  // restored with the state
}

TEST(GraphicsContextShadow, TransparencyLayerCastsOneShadow) {
  Ref<BitmapContext> c = bitmap(60, 60);
  RGBAColor black{0, 0, 0, 1};
  c->setShadowWithColor({20, 0}, 0, &black);
  c->beginTransparencyLayer();
  EXPECT_FALSE(c->hasShadow());
  c->clipToRect(makeRect(0, 0, 20, 60));
  c->setFillColor({1, 0, 0, 1});
  c->fillRect(makeRect(0, 0, 60, 60));  // clipped to x 0..20 inside the layer
  c->endTransparencyLayer();
  EXPECT_TRUE(c->hasShadow());
  EXPECT_EQ(c->pixelAt(10, 30), (PremultipliedPixel{255, 0, 0, 255}));
  EXPECT_EQ(c->pixelAt(30, 30), (PremultipliedPixel{0, 0, 0, 255}));  // the layer's shadow
  EXPECT_EQ(c->pixelAt(50, 30).alpha, 0);
}

// A layer at full opacity lands where its content was drawn, under a moved and scaled
// space and a clip, and casts the same shadow as that content drawn without a layer.
TEST(GraphicsContextShadow, AnOpaqueLayerCastsTheShadowOfItsContentInPlace) {
  auto draw = [](bool inLayer) {
    Ref<BitmapContext> c = bitmap(120, 100);
    c->translateCTM(17, 9);
    c->scaleCTM(1.5, 1.25);
    c->clipToRect(makeRect(3, 5, 50, 48));
    c->setShadow({6, -4}, 5);
    if (inLayer) c->beginTransparencyLayer();
    c->setFillColor({0.2, 0.6, 0.1, 1});
    c->fillRect(makeRect(10, 12, 30, 25));
    if (inLayer) c->endTransparencyLayer();
    return c;
  };
  Ref<BitmapContext> layered = draw(true), direct = draw(false);
  int shadowed = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 120; ++x) {
      ASSERT_EQ(layered->pixelAt(x, y), direct->pixelAt(x, y)) << x << ", " << y;
      PremultipliedPixel p = direct->pixelAt(x, y);
      if (p.alpha > 0 && p.alpha < 255 && p.red == 0) ++shadowed;
    }
  EXPECT_GT(shadowed, 100);  // a soft shadow was cast
  EXPECT_EQ(layered->pixelAt(50, 40), (PremultipliedPixel{51, 153, 25, 255}));  // content at 17 + 1.5 x 22
}

// The blur works only around the content's own pixels: a clip far larger than the
// content or none at all casts the same shadow, and content the clip hides casts none.
TEST(GraphicsContextShadow, TheShadowDependsOnTheContentNotOnTheRoomAroundIt) {
  auto draw = [](const Rect& clip, const Rect& filled) {
    Ref<BitmapContext> c = bitmap(200, 160);
    if (!RectIsNull(clip)) c->clipToRect(clip);
    c->setShadow({7.4, -5.6}, 9);
    c->setFillColor({0.9, 0.1, 0.1, 1});
    c->fillRect(filled);
    return c;
  };
  const Rect small = makeRect(120, 90, 20, 14);
  Ref<BitmapContext> open = draw(RectNull, small), roomy = draw(makeRect(60, 30, 135, 125), small);
  int soft = 0;
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 200; ++x) {
      ASSERT_EQ(open->pixelAt(x, y), roomy->pixelAt(x, y)) << x << ", " << y;
      soft += open->pixelAt(x, y).alpha > 0 && open->pixelAt(x, y).alpha < 85;
    }
  EXPECT_GT(soft, 200);
  EXPECT_EQ(open->pixelAt(5, 5).alpha, 0);
  Ref<BitmapContext> hidden = draw(makeRect(0, 0, 50, 50), small);
  for (int y = 0; y < 160; y += 3)
    for (int x = 0; x < 200; x += 3) ASSERT_EQ(hidden->pixelAt(x, y).alpha, 0) << x << ", " << y;
}

TEST(GraphicsContextShadow, BlurredEdgeIsSoft) {
  Ref<BitmapContext> c = bitmap(120, 130);
  c->setShadow({0, -70}, 10);
  c->setFillColor({0, 0, 0, 1});
  c->fillRect(makeRect(40, 80, 40, 40));  // the shadow falls on y 10 to 50
  int centre = c->pixelAt(60, 30).alpha, edge = c->pixelAt(40, 30).alpha, outside = c->pixelAt(30, 30).alpha,
      far = c->pixelAt(5, 30).alpha;
  EXPECT_NEAR(centre, 85, 3);  // a third of full alpha
  EXPECT_NEAR(edge, 42, 6);    // half of it on the edge
  EXPECT_GT(edge, outside);
  EXPECT_GT(outside, 0);
  EXPECT_EQ(far, 0);
}

TEST(GraphicsContextBlend, PlusDarkerIsExactOnBitmaps) {
  Ref<BitmapContext> c = bitmap(20, 10);
  c->setFillColor({0.8, 0.6, 0.4, 1});
  c->fillRect(makeRect(0, 0, 20, 10));
  c->setBlendMode(BlendMode::PlusDarker);
  c->setFillColor({0.5, 0.7, 0.2, 1});
  c->fillRect(makeRect(0, 0, 10, 10));
  // R = max(0, D + S - 1) per channel; outside the shape nothing changes.
  PremultipliedPixel inside = c->pixelAt(5, 5), outside = c->pixelAt(15, 5);
  EXPECT_NEAR(inside.red, 0.3 * 255, 1.5);
  EXPECT_NEAR(inside.green, 0.3 * 255, 1.5);
  EXPECT_EQ(inside.blue, 0);
  EXPECT_EQ(inside.alpha, 255);
  EXPECT_NEAR(outside.red, 0.8 * 255, 1);
  EXPECT_NEAR(outside.green, 0.6 * 255, 1);
  // Multiply would have given 0.4 for red: plus-darker is not Multiply.
  EXPECT_LT(inside.red, 0.35 * 255);
}

TEST(GraphicsContextBlend, PlusDarkerOverTranslucentKeepsTheOpaqueSource) {
  // Over clear, an opaque colour stays itself; over half-transparent red, white
  // stays opaque and takes the red's lack of green and blue by half.
  Ref<BitmapContext> c = bitmap(20, 10);
  c->setFillColor({1, 0, 0, 0.5});
  c->fillRect(makeRect(10, 0, 10, 10));
  c->setBlendMode(BlendMode::PlusDarker);
  c->setFillColor({0.4, 0.6, 0.8, 1});
  c->fillRect(makeRect(0, 0, 10, 10));
  c->setFillColor({1, 1, 1, 1});
  c->fillRect(makeRect(10, 0, 10, 10));
  PremultipliedPixel overClear = c->pixelAt(5, 5), overRed = c->pixelAt(15, 5);
  EXPECT_NEAR(overClear.red, 0.4 * 255, 1.5);
  EXPECT_NEAR(overClear.blue, 0.8 * 255, 1.5);
  EXPECT_EQ(overClear.alpha, 255);
  EXPECT_EQ(overRed.alpha, 255);
  EXPECT_GE(overRed.red, 254);
  EXPECT_NEAR(overRed.green, 127.5, 1.5);
}

TEST(GraphicsContextShading, RadialFromANegativeRadiusMapsExactly) {
  // t = (r + 1) / (R + 1) for a circle of radius r; R = 49: t = 0.5 at r = 24.
  Ref<BitmapContext> c = bitmap(100, 100);
  std::vector<GradientStop> stops{{0, {1, 0, 0, 1}}, {1, {0, 0, 1, 1}}};
  c->drawRadialGradient(stops, {50, 50}, -1, {50, 50}, 49, {true, true});
  PremultipliedPixel centre = c->pixelAt(50, 50), half = c->pixelAt(74, 50), corner = c->pixelAt(0, 0);
  // Pixel centres lie half a pixel off: the centre pixel is at r = 0.71, t = 1.71 / 50.
  EXPECT_NEAR(centre.red, 255 * (1 - 1.71 / 50), 2);
  EXPECT_NEAR(half.red, 255 * (1 - 25.5 / 50), 2);  // r = 24.5
  EXPECT_NEAR(half.blue, 255 * 25.5 / 50, 2);
  EXPECT_EQ(corner, (PremultipliedPixel{0, 0, 255, 255}));  // extended past the end
}

TEST(GraphicsContextShading, StopsOutsideTheRangeAndHardEdges) {
  // Axial, not extended; a stop at 1.5 means the colour at t = 1 is halfway.
  Ref<BitmapContext> c = bitmap(101, 4);
  std::vector<GradientStop> stops{{-0.5, {0, 0, 0, 1}}, {0.5, {1, 1, 1, 1}}, {0.5, {1, 0, 0, 1}}, {1.5, {0, 0, 1, 1}}};
  c->drawLinearGradient(stops, {0, 0}, {100, 0}, {});
  EXPECT_NEAR(c->pixelAt(0, 1).red, 128, 4);    // t = 0: halfway from black to white
  EXPECT_NEAR(c->pixelAt(48, 1).green, 250, 6);  // white just before the hard edge
  EXPECT_EQ(c->pixelAt(52, 1).green, 0);        // red just after it
  EXPECT_NEAR(c->pixelAt(52, 1).red, 250, 6);
  EXPECT_NEAR(c->pixelAt(99, 1).blue, 127, 4);  // t near 1: halfway from red to blue
  EXPECT_EQ(c->pixelAt(100, 1).alpha, 0);       // past the end: not extended
}

TEST(GraphicsContextShading, PDFKeepsShadingsAndAcceptsEffects) {
  Ref<PDFContext> pdf = PDFContext::createWithData(makeRect(0, 0, 100, 100));
  ASSERT_TRUE(pdf);
  pdf->beginPage();
  pdf->setShadow({4, -4}, 3);
  pdf->drawLinearGradient({{0, {1, 0, 0, 0.5}}, {1, {0, 0, 1, 1}}}, {0, 0}, {100, 0}, {});
  pdf->setBlendMode(BlendMode::PlusDarker);
  pdf->fillRect(makeRect(10, 10, 20, 20));
  pdf->close();
  EXPECT_TRUE(pdf->data().startsWith("%PDF"));
  EXPECT_TRUE(pdf->data().contains("/ShadingType"));
}

TEST(BitmapFormats, AlphaGreyAndCallerStride) {
  Ref<BitmapContext> alpha = BitmapContext::create(10, 4, BitmapFormat::Alpha8, 16);
  ASSERT_TRUE(alpha);
  EXPECT_EQ(alpha->bytesPerRow(), 16);
  alpha->setFillColor({1, 0, 0, 0.5});
  alpha->fillRect(makeRect(0, 0, 5, 4));
  EXPECT_NEAR(alpha->pixelAt(2, 1).alpha, 128, 1);
  EXPECT_EQ(alpha->pixelAt(7, 1).alpha, 0);

  Ref<BitmapContext> grey = BitmapContext::create(6, 3, BitmapFormat::Gray8, 8);
  ASSERT_TRUE(grey);
  grey->setFillColor({0, 1, 0, 1});
  grey->fillRect(makeRect(0, 0, 3, 3));
  EXPECT_EQ(grey->pixelAt(1, 1), (PremultipliedPixel{150, 150, 150, 255}));  // the luma of green
  EXPECT_EQ(grey->pixelAt(4, 1), (PremultipliedPixel{0, 0, 0, 255}));        // black where nothing is drawn
  EXPECT_EQ(grey->data()[8 * 2 + 1], 150);                                   // rows 8 bytes apart

  Ref<BitmapContext> wide = BitmapContext::create(3, 2, BitmapFormat::PremultipliedARGB, 64);
  ASSERT_TRUE(wide);
  wide->setFillColor({0, 0, 1, 1});
  wide->fillRect(makeRect(0, 0, 3, 1));
  EXPECT_EQ(wide->pixelAt(2, 0), (PremultipliedPixel{0, 0, 255, 255}));
  EXPECT_EQ(wide->bytesPerRow(), 64);

  for (int stride : {-4, 8, 13})  // negative, shorter than a row, not a multiple of 4
    EXPECT_FALSE(BitmapContext::create(3, 2, BitmapFormat::PremultipliedARGB, stride)) << stride;
}
