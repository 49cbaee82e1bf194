/*
 * Renders a short red string into an off-screen bitmap, with and without a shadow attribute, and
 * compares the pixels. The helper builds storage, layout manager, container and bitmap anew for
 * each call, so two pictures differ only by the shadow passed in. The test takes the plain picture
 * as a mask that tells where glyphs are and where their offset copy must appear.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Shadow.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/LayoutManager.h"
#include "Platform/Text/TextStorage.h"

using namespace vg;

namespace {

constexpr int kWidth = 160, kHeight = 60;

// "HH" in red at 40 points, drawn on white in the container's flipped space;
// answers the bitmap rows top first.
QImage drawText(const Ref<Shadow>& shadow) {
  Attributes attributes{{FontAttributeName, Font::fontWithNameSize("ComicNeue-Bold", 40)},
                        {ForegroundColorAttributeName, Color::deviceRGB(1, 0, 0)}};
  if (shadow) attributes.set(ShadowAttributeName, shadow);
  Ref<TextStorage> storage = TextStorage::withString("HH", attributes);
  Ref<LayoutManager> manager = make<LayoutManager>();
  storage->addLayoutManager(manager);
  Ref<TextContainer> container = TextContainer::withSize({kWidth, kHeight});
  manager->addTextContainer(container);
  Ref<BitmapContext> bitmap = BitmapContext::create(kWidth, kHeight);
  bitmap->setRGBFillColor(1, 1, 1, 1);
  bitmap->fillRect({{0, 0}, {kWidth, kHeight}});
  // A text point is first flipped and then moved up, so y goes to 60 - y and the container's top
  // row lands on the bitmap's top. With the two calls swapped the text would fall outside the
  // bitmap.
  bitmap->translateCTM(0, kHeight);
  bitmap->scaleCTM(1, -1);
  manager->drawGlyphsForGlyphRange(manager->glyphRangeForTextContainer(container.get()), {10, 0}, *bitmap);
  // The QImage only wraps the bitmap's memory, so copy() must detach it before the bitmap is
  // released on return.
  return QImage(bitmap->data(), kWidth, kHeight, int(bitmap->bytesPerRow()), QImage::Format_ARGB32_Premultiplied).copy();
}

bool isRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }
bool isBlue(QRgb c) { return qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60; }

}  // namespace

TEST(TextDrawing, ShadowAttributeCastsAnOffsetCopyBehindTheGlyphs) {
  QImage plain = drawText(nullptr);
  Ref<Shadow> shadow = Shadow::shadow();
  shadow->setShadowOffset({6, -6});  // right and down in the y-up default space
  shadow->setShadowColor(Color::deviceRGB(0, 0, 1));
  QImage shadowed = drawText(shadow);
  size_t red = 0, shadowWhereExpected = 0, blueElsewhere = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      bool glyph = isRed(plain.pixel(x, y));
      red += glyph;
      EXPECT_FALSE(isBlue(plain.pixel(x, y)));
      // The glyphs stay on top; their copy shows 6 pixels right and down where they are not.
      if (glyph) { EXPECT_TRUE(isRed(shadowed.pixel(x, y))) << x << "," << y; }
      // Rows count downwards, so the shadow's -6 in y becomes +6 here. The bounds tests keep
      // pixel() from reading at negative coordinates.
      bool source = x >= 6 && y >= 6 && isRed(plain.pixel(x - 6, y - 6));
      if (source && !glyph && isBlue(shadowed.pixel(x, y))) ++shadowWhereExpected;
      if (!source && isBlue(shadowed.pixel(x, y))) ++blueElsewhere;
    }
  EXPECT_GT(red, 200u);
  EXPECT_GT(shadowWhereExpected, 100u);
  EXPECT_EQ(blueElsewhere, 0u);
  if (const char* keep = std::getenv("VG_KEEP_TEXT_RENDERINGS")) shadowed.save(QString::fromUtf8(keep) + "/text-shadow.png");

  // A blurred shadow spreads; a shadow without colour draws nothing.
  shadow->setShadowBlurRadius(6);
  QImage blurred = drawText(shadow);
  size_t tinted = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) tinted += qBlue(blurred.pixel(x, y)) > qRed(blurred.pixel(x, y)) + 20;
  EXPECT_GT(tinted, shadowWhereExpected);
  shadow->setShadowColor(nullptr);
  EXPECT_EQ(drawText(shadow), plain);
}
