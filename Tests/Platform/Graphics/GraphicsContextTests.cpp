#include "Platform/Graphics/BitmapContext.h"

#include <gtest/gtest.h>

#include <QImage>
#include <thread>

#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Graphics/RectFunctions.h"

using namespace vg;

namespace {

constexpr PremultipliedPixel kClear{0, 0, 0, 0};
constexpr PremultipliedPixel kRed{255, 0, 0, 255};
constexpr PremultipliedPixel kBlue{0, 0, 255, 255};

Ref<BitmapContext> bitmap(int w = 20, int h = 20) {
  Ref<BitmapContext> context = BitmapContext::create(w, h);
  EXPECT_TRUE(context);
  return context;
}

}  // namespace

TEST(BitmapContext, UserSpaceHasItsOriginAtTheBottomLeft) {
  Ref<BitmapContext> c = bitmap(20, 10);
  c->setFillColor({1, 0, 0, 1});
  c->fillRect(makeRect(0, 0, 5, 2));  // bottom-left corner of the image
  EXPECT_EQ(c->pixelAt(0, 0), kRed);
  EXPECT_EQ(c->pixelAt(4, 1), kRed);
  EXPECT_EQ(c->pixelAt(5, 0), kClear);
  EXPECT_EQ(c->pixelAt(0, 2), kClear);
  // Memory holds the top row first: user y = 0 is the last row.
  const uint8_t* rows = c->data();
  uint32_t lastRowFirstPixel = *reinterpret_cast<const uint32_t*>(rows + 9 * c->bytesPerRow());
  EXPECT_EQ(lastRowFirstPixel, 0xFFFF0000u);
  EXPECT_EQ(c->pixelAt(-1, 0), kClear);  // outside the image
  EXPECT_EQ(c->pixelAt(0, 10), kClear);
}

// A fresh bitmap is clear at every size (large ones come straight from the system);
// taking its pixels hands over exactly what was drawn, and drawing afterwards does
// nothing to them.
TEST(BitmapContext, StartsClearAndHandsItsPixelsOver) {
  for (QSize size : {QSize(20, 20), QSize(1500, 1200)}) {
    Ref<BitmapContext> context = bitmap(size.width(), size.height());
    EXPECT_EQ(context->pixelAt(0, 0), kClear);
    EXPECT_EQ(context->pixelAt(size.width() - 1, size.height() - 1), kClear);
    context->setFillColor({1, 0, 0, 1});
    context->fillRect(makeRect(0, 0, 10, 10));
    Ref<BitmapImage> taken = context->takeImage();
    ASSERT_TRUE(taken);
    EXPECT_EQ(QSize(taken->width(), taken->height()), size);
    const QImage& pixels = taken->image();
    EXPECT_EQ(pixels.pixel(5, size.height() - 5), qRgb(255, 0, 0));  // rows top first
    EXPECT_EQ(qAlpha(pixels.pixel(15, size.height() - 15)), 0);
    context->setFillColor({0, 0, 1, 1});
    context->fillRect(makeRect(0, 0, 20, 20));
    EXPECT_EQ(pixels.pixel(5, size.height() - 5), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(pixels.pixel(15, size.height() - 15)), 0);
  }
}

TEST(BitmapContext, RefusesUnusableSizes) {
  EXPECT_FALSE(BitmapContext::create(0, 10));
  EXPECT_FALSE(BitmapContext::create(10, -1));
  EXPECT_FALSE(BitmapContext::create(100000, 10));
}

TEST(BitmapContext, FillRulesAndEdges) {
  GraphicsPath ring;
  ring.addRect(makeRect(2, 2, 16, 16));
  ring.addRect(makeRect(6, 6, 8, 8));
  for (FillRule rule : {FillRule::Winding, FillRule::EvenOdd}) {
    Ref<BitmapContext> c = bitmap();
    c->setFillColor({0, 0, 1, 1});
    c->addPath(ring);
    c->fillPath(rule);
    EXPECT_EQ(c->pixelAt(3, 3), kBlue);
    EXPECT_EQ(c->pixelAt(10, 10), rule == FillRule::Winding ? kBlue : kClear);
    EXPECT_EQ(c->pixelAt(1, 1), kClear);
    EXPECT_TRUE(c->isPathEmpty());  // filling consumes the path
  }
  // A half-covered edge pixel is painted at about half strength.
  Ref<BitmapContext> c = bitmap();
  c->fillRect(makeRect(0, 0, 10.5, 10));
  EXPECT_NEAR(c->pixelAt(10, 5).alpha, 128, 2);
}

TEST(BitmapContext, StrokeWidthCapsAndDashes) {
  Ref<BitmapContext> c = bitmap(40, 20);
  c->setStrokeColor({1, 0, 0, 1});
  c->setLineWidth(4);
  c->moveToPoint({5, 10});
  c->addLineToPoint({35, 10});
  c->strokePath();
  EXPECT_EQ(c->pixelAt(20, 8), kRed);   // within 2 of the line
  EXPECT_EQ(c->pixelAt(20, 12), kClear);
  EXPECT_EQ(c->pixelAt(3, 10), kClear);  // butt cap

  Ref<BitmapContext> dashed = bitmap(40, 20);
  double dash[] = {5, 5};
  dashed->setLineDash(0, dash, 2);
  dashed->setLineWidth(2);
  dashed->setLineCap(LineCap::Square);
  dashed->moveToPoint({0, 10});
  dashed->addLineToPoint({40, 10});
  dashed->strokePath();
  EXPECT_EQ(dashed->pixelAt(2, 9).alpha, 255);   // in the first dash
  EXPECT_EQ(dashed->pixelAt(8, 9).alpha, 0);     // in the first gap, beyond the square cap
  EXPECT_EQ(dashed->pixelAt(12, 9).alpha, 255);  // second dash

  double bad[] = {0, 0};
  dashed->setLineDash(0, bad, 2);  // refused: draws solid, and the context stays usable
  EXPECT_TRUE(dashed->lineDash().empty());
}

TEST(BitmapContext, SaveAndRestoreStateAndClip) {
  Ref<BitmapContext> c = bitmap();
  c->setFillColor({1, 0, 0, 1});
  c->saveGState();
  c->setFillColor({0, 0, 1, 1});
  c->translateCTM(10, 0);
  c->clipToRect(makeRect(0, 0, 5, 5));
  EXPECT_EQ(c->gStateDepth(), 1);
  c->fillRect(makeRect(0, 0, 20, 20));
  c->restoreGState();
  EXPECT_EQ(c->pixelAt(12, 2), kBlue);   // clipped fill, translated
  EXPECT_EQ(c->pixelAt(16, 2), kClear);  // outside the clip
  EXPECT_EQ(c->fillColor(), (RGBAColor{1, 0, 0, 1}));
  EXPECT_EQ(c->getCTM(), AffineTransformIdentity);
  c->restoreGState();  // unbalanced: ignored
  c->fillRect(makeRect(0, 10, 20, 10));  // the clip is gone
  EXPECT_EQ(c->pixelAt(18, 18), kRed);
}

TEST(BitmapContext, TransformsApplyAsPathsAreBuilt) {
  Ref<BitmapContext> c = bitmap();
  c->scaleCTM(2, 2);
  EXPECT_EQ(c->getCTM(), AffineTransformMakeScale(2, 2));
  c->moveToPoint({1, 1});
  c->addLineToPoint({3, 1});
  c->addLineToPoint({3, 3});
  c->scaleCTM(0.5, 0.5);  // the points added so far stay where they were put
  c->addLineToPoint({2, 6});
  GraphicsPath path = c->copyPath();  // in the current user space
  ASSERT_EQ(path.elementCount(), 4u);
  EXPECT_EQ(path.elementAt(1).points[0], (Point{6, 2}));
  EXPECT_EQ(path.elementAt(3).points[0], (Point{2, 6}));
  c->fillPath();
  EXPECT_EQ(c->pixelAt(5, 3).alpha, 255);

  // A collapsed transform draws nothing and does not break the context.
  c->saveGState();
  c->scaleCTM(0, 1);
  c->fillRect(makeRect(0, 0, 20, 20));
  c->restoreGState();
  EXPECT_EQ(c->pixelAt(15, 15), kClear);
  c->fillRect(makeRect(14, 14, 2, 2));
  EXPECT_EQ(c->pixelAt(15, 15).alpha, 255);
}

TEST(BitmapContext, TransparencyLayerCompositesAsOneGroup) {
  Ref<BitmapContext> c = bitmap();
  c->setAlpha(0.5);
  c->beginTransparencyLayer();
  EXPECT_EQ(c->alpha(), 1);
  c->setFillColor({1, 0, 0, 1});
  c->saveGState();  // a state left open inside the layer ends with it
  c->fillRect(makeRect(0, 0, 10, 10));
  c->fillRect(makeRect(5, 0, 10, 10));  // overlapping: still one coat inside the layer
  c->endTransparencyLayer();
  EXPECT_EQ(c->gStateDepth(), 0);
  EXPECT_EQ(c->alpha(), 0.5);
  EXPECT_NEAR(c->pixelAt(2, 2).alpha, 128, 1);
  EXPECT_NEAR(c->pixelAt(7, 2).alpha, 128, 1);  // not 192, as two separate fills would give
  c->endTransparencyLayer();  // unbalanced: ignored
}

TEST(BitmapContext, BlendModesMapToOperators) {
  Ref<BitmapContext> c = bitmap();
  c->setFillColor({1, 1, 0, 1});
  c->fillRect(makeRect(0, 0, 20, 20));
  c->setBlendMode(BlendMode::Multiply);
  c->setFillColor({0, 1, 1, 1});
  c->fillRect(makeRect(0, 0, 10, 20));
  EXPECT_EQ(c->pixelAt(5, 5), (PremultipliedPixel{0, 255, 0, 255}));
  c->setBlendMode(BlendMode::Copy);
  c->setFillColor({0, 0, 1, 0.5});
  c->fillRect(makeRect(10, 0, 10, 20));
  PremultipliedPixel copied = c->pixelAt(15, 5);  // replaced, not blended
  EXPECT_EQ(copied.red, 0);
  EXPECT_EQ(copied.green, 0);
  EXPECT_NEAR(copied.alpha, 128, 1);
  EXPECT_EQ(copied.blue, copied.alpha);
  c->clearRect(makeRect(0, 0, 5, 5));
  EXPECT_EQ(c->pixelAt(2, 2), kClear);
}

TEST(GraphicsContext, CurrentContextStackIsPerThread) {
  EXPECT_EQ(GraphicsContext::current(), nullptr);
  Ref<BitmapContext> a = bitmap(), b = bitmap();
  {
    CurrentGraphicsContextScope outer(a.get());
    EXPECT_EQ(GraphicsContext::current(), a.get());
    {
      CurrentGraphicsContextScope inner(b.get());
      EXPECT_EQ(GraphicsContext::current(), b.get());
      GraphicsContext* seenElsewhere = a.get();
      std::thread([&] { seenElsewhere = GraphicsContext::current(); }).join();
      EXPECT_EQ(seenElsewhere, nullptr);
    }
    EXPECT_EQ(GraphicsContext::current(), a.get());
  }
  EXPECT_EQ(GraphicsContext::current(), nullptr);
  GraphicsContext::popCurrent();  // popping an empty stack is harmless
  EXPECT_EQ(GraphicsContext::current(), nullptr);
}

// A picture drawn pixel for pixel but for a zoom held in single precision lands on the
// same pixels as one placed exactly, upright or flipped, and covers no pixel more.
TEST(BitmapContext, PicturesDrawnPixelForPixelButForRoundingTakeTheirOwnPixels) {
  QImage pixels(37, 23, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < pixels.height(); ++y)
    for (int x = 0; x < pixels.width(); ++x) pixels.setPixel(x, y, qRgba(x * 6, y * 11, (x * y) % 256, 255));
  Ref<BitmapImage> picture = BitmapImage::create(pixels);
  const float zoom = 1.575f;  // as a view keeps it
  for (bool flipped : {false, true}) {
    SCOPED_TRACE(flipped);
    Ref<BitmapContext> exact = bitmap(120, 90), zoomed = bitmap(120, 90);
    for (BitmapContext* c : {exact.get(), zoomed.get()}) {
      c->setInterpolationQuality(InterpolationQuality::None);
      if (flipped) {
        c->translateCTM(0, 90);
        c->scaleCTM(1, -1);
      }
    }
    exact->drawImage(makeRect(20, 30, 37, 23), picture.get());
    zoomed->scaleCTM(1.575, 1.575);  // the drawing space in double precision
    zoomed->drawImage(makeRect(20 / double(zoom), 30 / double(zoom), 37 / zoom, 23 / zoom), picture.get());
    for (int y = 0; y < 90; ++y)
      for (int x = 0; x < 120; ++x) ASSERT_EQ(zoomed->pixelAt(x, y), exact->pixelAt(x, y)) << x << "," << y;
    // Each pixel of the picture on its own pixel (counted from the bottom row; the
    // flipped space shows the picture upside down).
    for (int y = 0; y < pixels.height(); ++y)
      for (int x = 0; x < pixels.width(); ++x) {
        const QRgb p = pixels.pixel(x, y);
        const PremultipliedPixel expected{uint8_t(qRed(p)), uint8_t(qGreen(p)), uint8_t(qBlue(p)), 255};
        ASSERT_EQ(zoomed->pixelAt(20 + x, flipped ? 37 + y : 52 - y), expected) << x << "," << y;
      }
    EXPECT_EQ(zoomed->pixelAt(19, 45), kClear);
    EXPECT_EQ(zoomed->pixelAt(57, 45), kClear);
  }
}

namespace vg {
namespace {

// Large fills of boxes and large pictures are painted in bands of rows on several
// threads; the pixels are those of the same paints made in pieces too small for bands,
// through a clip with fractional edges, for every operator.
TEST(BitmapContext, LargePaintsInBandsMatchThePaintsInPieces) {
  constexpr int W = 900, H = 760;
  QImage pixels(700, 600, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < pixels.height(); ++y)
    for (int x = 0; x < pixels.width(); ++x)
      pixels.setPixel(x, y, qPremultiply(qRgba(x % 256, y % 256, (x * y) % 256, (x + y) % 3 ? 255 : 120)));
  Ref<BitmapImage> picture = BitmapImage::create(pixels);
  const Rect clip = makeRect(10.25, 7.5, 870.5, 730.75);
  // The pieces: quarters of the clip, cut on whole pixels, each below the size painted
  // in bands.
  const std::vector<Rect> pieces = {makeRect(10.25, 7.5, 434.75, 364.5), makeRect(445, 7.5, 435.75, 364.5),
                                    makeRect(10.25, 372, 434.75, 366.25), makeRect(445, 372, 435.75, 366.25)};
  for (BlendMode mode : {BlendMode::Normal, BlendMode::Multiply, BlendMode::Copy}) {
    SCOPED_TRACE(int(mode));
    Ref<BitmapContext> whole = bitmap(W, H), inPieces = bitmap(W, H);
    auto paint = [&](BitmapContext& c, const Rect& within) {
      c.saveGState();
      c.clipToRect(within);
      c.setBlendMode(mode);
      c.setFillColor({0.2, 0.5, 0.9, 0.8});
      c.beginPath();
      c.addRect(makeRect(30.5, 20.25, 820, 700.5));  // fractional edges: smoothed
      c.addRect(makeRect(100, 40, 50, 650));           // crossing it: one fill of both
      c.fillPath();
      c.setInterpolationQuality(InterpolationQuality::None);
      c.translateCTM(0, H);
      c.scaleCTM(1, -1);  // flipped, as the canvas draws its layers
      c.drawImage(makeRect(120, 80, 700, 600), picture.get());
      // Scaled: sampled nearest, and filtered while reduced by more than a quarter.
      c.drawImage(makeRect(35.5, 60.25, 840.3, 410.7), picture.get());
      c.setInterpolationQuality(InterpolationQuality::High);
      c.drawImage(makeRect(300.5, 200.25, 420.3, 360.7), picture.get());
      c.restoreGState();
    };
    for (BitmapContext* c : {whole.get(), inPieces.get()}) {
      c->setFillColor({1, 0.9, 0.3, 1});
      c->fillRect(makeRect(0, 0, W, H));
    }
    paint(*whole, clip);
    for (const Rect& piece : pieces) paint(*inPieces, piece);
    // Within two levels: Cairo places a filter's samples to a 65,536th of a pixel from
    // where the paint lies, so a paint cut elsewhere, by bands or by the clip, can round
    // a filtered sample the other way (it does so without bands too).
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const PremultipliedPixel a = whole->pixelAt(x, y), b = inPieces->pixelAt(x, y);
        ASSERT_LE(std::max({std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue),
                            std::abs(a.alpha - b.alpha)}),
                  2)
            << x << "," << y;
      }
  }
}

}  // namespace
}  // namespace vg
