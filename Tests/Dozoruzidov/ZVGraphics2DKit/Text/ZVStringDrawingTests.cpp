/*
 * Measures, outlines and draws short strings, and checks the results mostly against sizes measured
 * in the same font, so that few glyph metrics are hard-coded. The width and height of one
 * unwrapped line serve as the unit for the paragraph, wrapping and clipping checks. The drawing
 * tests flip a 200 by 100 bitmap to a top-down space, draw into it and count pixels with non-zero
 * alpha. Reading a top-down row y back therefore takes bitmap row 99 - y.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVStringDrawing.h"

#include <gtest/gtest.h>

#include <QImage>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/AttributedString.h"

using namespace vg;

TEST(ZVStringDrawing, SizesAreThoseOfOneUnconstrainedLinePerParagraph) {
  Ref<Font> font = Font::fontWithNameSize("ComicNeue-Regular", 20);
  ASSERT_TRUE(font);
  Size one = sizeWithZVFont("Hello there", font.get());
  EXPECT_GT(one.width, 60);
  EXPECT_NEAR(one.height, font->defaultLineHeight(), 1);
  Size twice = sizeWithZVFont("Hello thereHello there", font.get());
  EXPECT_NEAR(twice.width, 2 * one.width, 1);
  EXPECT_NEAR(twice.height, one.height, 0.01);  // no wrapping, however long
  Ref<AttributedString> paragraphs = AttributedString::withString("Hello there\nHello", {{FontAttributeName, font}});
  Size two = sizeForRect(*paragraphs, {{0, 0}, {1, 1}});  // the rect plays no part
  // The second paragraph is shorter, so the widest line is still the first one and the total width
  // does not change.
  EXPECT_NEAR(two.width, one.width, 0.01);
  EXPECT_NEAR(two.height, 2 * one.height, 1);
  EXPECT_EQ(sizeWithZVFont("", font.get()), Size());
  EXPECT_GT(sizeWithZVFont("Hello", nullptr).width, 0);  // the default font
}

TEST(ZVStringDrawing, GlyphOutlinesOfEachRunStartAtTheirPlaceOnTheLine) {
  Ref<Font> small = Font::fontWithNameSize("ComicNeue-Regular", 20), large = Font::fontWithNameSize("ComicNeue-Regular", 40);
  ASSERT_TRUE(small && large);
  Ref<MutableAttributedString> text = MutableAttributedString::withString("H", {{FontAttributeName, small}});
  text->appendAttributedString(*AttributedString::withString("H", {{FontAttributeName, large}}));
  Ref<ZVBezierPath> path = bezierPath(*text);
  ASSERT_GT(path->elementCount(), 2);
  // Room for the three points a curve element returns; the move read here fills one.
  Point first[3];
  EXPECT_EQ(path->elementAtIndexAssociatedPoints(0, first), uint64_t(ZVMoveToBezierPathElement));
  EXPECT_EQ(first[0], Point());
  double smallAdvance = sizeWithZVFont("H", small.get()).width, largeAdvance = sizeWithZVFont("H", large.get()).width;
  Rect bounds = path->bounds();
  // Baseline at 0, y up: the capitals stand on it; the large one ends where the line does.
  EXPECT_NEAR(bounds.minY(), 0, 1);
  EXPECT_NEAR(bounds.maxY(), large->capHeight(), 1.5);
  EXPECT_GE(bounds.minX(), 0);
  EXPECT_LE(bounds.maxX(), smallAdvance + largeAdvance);
  // This bound shows that the second run was moved along the line. The small advance is about half
  // the large one, so the limit is near 1.25 large advances, which a large H starting at 0 could
  // not reach.
  EXPECT_GT(bounds.maxX(), smallAdvance + largeAdvance * 0.75);
  // Empty text still gives one path element, not an empty path.
  EXPECT_EQ(bezierPath(*AttributedString::withString(""))->elementCount(), 1);
}

TEST(ZVStringDrawing, TextInAWidthWrapsAndIsDrawnFromItsTopLeftCorner) {
  Ref<Font> font = Font::fontWithNameSize("ComicNeue-Regular", 20);
  ASSERT_TRUE(font);
  Ref<AttributedString> text = AttributedString::withString("Hello there", {{FontAttributeName, font}});
  const Size line = sizeWithZVFont("Hello there", font.get());
  EXPECT_NEAR(sizeForWidth(*text, 1000).height, line.height, 0.01);
  // Seven tenths of the line is too narrow for both words but wide enough for either, so the break
  // falls at the space.
  const Size wrapped = sizeForWidth(*text, line.width * 0.7);  // "there" goes to a second line
  EXPECT_NEAR(wrapped.height, 2 * line.height, 1);
  EXPECT_LT(wrapped.width, line.width * 0.7);

  // Drawn in a top-down space: ink below and right of the origin, on two lines.
  Ref<BitmapContext> bitmap = BitmapContext::create(200, 100);
  // Together the two calls map y to 100 - y: the drawing origin at y 10 lands 90 above the
  // bitmap's bottom. Swapping them would move the picture off the bitmap.
  bitmap->translateCTM(0, 100);
  bitmap->scaleCTM(1, -1);
  drawInWidth(*bitmap, *text, {20, 10}, line.width * 0.7);
  // Counts inked pixels in rows top to bottom - 1, from column left to the right border.
  auto inkInRows = [&](int top, int bottom, int left = 0) {
    int ink = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < 200; ++x) ink += bitmap->pixelAt(x, 99 - y).alpha > 0;
    return ink;
  };
  // Antialiasing may reach a pixel past the line's edges.
  EXPECT_EQ(inkInRows(0, 8), 0);
  // The difference of the two counts is the ink in columns 0 to 17. Text starts at 20, so two
  // columns are left for antialiasing.
  EXPECT_EQ(inkInRows(0, 100) - inkInRows(0, 100, 18), 0);
  EXPECT_GT(inkInRows(10, 10 + int(line.height)), 20);
  EXPECT_GT(inkInRows(10 + int(line.height), 10 + int(2 * line.height)), 20);
}

// Text with only a font, in a rectangle: wrapped to its width, nothing past its edges.
TEST(ZVStringDrawing, TextInARectIsWrappedAndCutAtItsEdges) {
  Ref<Font> font = Font::fontWithNameSize("ComicNeue-Regular", 20);
  ASSERT_TRUE(font);
  const Size line = sizeWithFont("Hello there", font.get());
  Ref<BitmapContext> bitmap = BitmapContext::create(200, 100);
  bitmap->translateCTM(0, 100);
  bitmap->scaleCTM(1, -1);
  // Room for one of the two wrapped lines.
  const Rect rect{{20, 10}, {line.width * 0.7, line.height}};
  drawInRectWithFont(*bitmap, "Hello there", rect, font.get());
  // Saves the picture for viewing when the variable is set; the checks below do not depend on it.
  // The image wraps the bitmap's own memory, hence the explicit row stride.
  if (qEnvironmentVariableIsSet("VG_GRAB_DIR"))
    QImage(bitmap->data(), 200, 100, bitmap->bytesPerRow(), QImage::Format_ARGB32_Premultiplied)
        .save(qEnvironmentVariable("VG_GRAB_DIR") + "/string-in-rect.png");
  int inside = 0, outside = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) {
      if (bitmap->pixelAt(x, 99 - y).alpha == 0) continue;
      // One pixel of slack on every side allows for antialiasing; x and y are top-down here, like
      // the rect.
      const bool in = x >= rect.minX() - 1 && x <= rect.maxX() + 1 && y >= rect.minY() - 1 && y <= rect.maxY() + 1;
      (in ? inside : outside) += 1;
    }
  // Without this check a call that draws nothing would also pass the test for ink outside.
  EXPECT_GT(inside, 20);
  EXPECT_EQ(outside, 0);
}
