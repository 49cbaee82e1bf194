// The page's shadow is the same all along each edge, however long the page: the edges
// are laid as copies of a short stretch, with the last copy cut to fit.
#include <gtest/gtest.h>

#include <tuple>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Layers/ZCKPageShadow.h"
#include "Platform/Graphics/BitmapContext.h"

namespace vg {
namespace {

constexpr int Side = 700;

// A bitmap whose user space runs downwards, as the canvas's pages do.
Ref<BitmapContext> downwardBitmap() {
  Ref<BitmapContext> c = BitmapContext::create(Side, Side);
  c->translateCTM(0, Side);
  c->scaleCTM(1, -1);
  return c;
}

// The pixel at (x, y) of the downward space.
PremultipliedPixel at(BitmapContext& c, int x, int y) { return c.pixelAt(x, Side - 1 - y); }

TEST(ZCKPageShadow, EdgesAreAlikeAllAlongPagesOfAnyLength) {
  // A page taller than the bitmap: its right edge runs past several stretches and ends
  // in a cut one.
  ZCKPageShadow shadow;
  Ref<BitmapContext> c = downwardBitmap();
  shadow.draw(*c, makeRect(40, 30, 300, 643), 1, 1);
  const PremultipliedPixel beside = at(*c, 341, 300), below = at(*c, 200, 675);
  EXPECT_GT(beside.alpha, 0);
  EXPECT_GT(below.alpha, beside.alpha);  // the shadow falls below the page
  for (int y = 60; y < 640; y += 7) ASSERT_EQ(at(*c, 341, y), beside) << y;
  for (int x = 70; x < 310; x += 5) ASSERT_EQ(at(*c, x, 675), below) << x;
  EXPECT_EQ(at(*c, 200, 300), (PremultipliedPixel{255, 255, 255, 255}));  // the page itself

  // An edge longer than a picture can be (32,767 pixels), seen in part, looks the same.
  ZCKPageShadow longShadow;
  Ref<BitmapContext> tall = downwardBitmap();
  longShadow.draw(*tall, makeRect(40, -30000, 300, 60000), 1, 1);
  for (int y = 0; y < Side; y += 50) ASSERT_EQ(at(*tall, 341, y), beside) << y;
}

// Left without its white inside, for a page whose fill covers it, the shadow keeps every
// pixel the fill does not cover: once the page is filled, the pixels are those of the
// page filled over its white, at fractional places and zooms as well.
TEST(ZCKPageShadow, WithoutTheWhiteInsideOnlyThePageItselfIsLeftOut) {
  for (const auto& [page, zoom, scale] : {std::tuple{makeRect(40, 30, 300, 500), 1.0, 1.0},
                                          std::tuple{makeRect(40.3, 30.6, 299.5, 410.2), 1.575, 1.0},
                                          std::tuple{makeRect(20, 15, 150, 200), 2.0, 2.0}}) {
    SCOPED_TRACE(zoom);
    ZCKPageShadow shadow;
    Ref<BitmapContext> white = downwardBitmap(), covered = downwardBitmap();
    for (BitmapContext* c : {white.get(), covered.get()}) {
      c->setFillColor({0.82, 0.82, 0.84, 1});
      c->fillRect(makeRect(0, 0, Side, Side));
      c->scaleCTM(scale, scale);
    }
    shadow.draw(*white, page, zoom, scale);
    shadow.draw(*covered, page, zoom, scale, false);
    for (BitmapContext* c : {white.get(), covered.get()}) {
      c->setFillColor({0.3, 0.6, 0.9, 1});
      c->fillRect(page);
    }
    for (int y = 0; y < Side; ++y)
      for (int x = 0; x < Side; ++x) ASSERT_EQ(at(*covered, x, y), at(*white, x, y)) << x << "," << y;
  }
}

}  // namespace
}  // namespace vg
