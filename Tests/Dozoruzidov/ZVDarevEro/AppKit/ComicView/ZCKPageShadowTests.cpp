// The page's shadow is the same all along each edge, however long the page: the edges
// are laid as copies of a short stretch, with the last copy cut to fit.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vg
