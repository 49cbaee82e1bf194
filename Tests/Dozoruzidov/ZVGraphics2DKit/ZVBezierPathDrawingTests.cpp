#include <gtest/gtest.h>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "PathTestSupport.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/Font.h"

using namespace vg;
using namespace vg::test;

namespace {

struct Canvas {
  Ref<BitmapContext> context = BitmapContext::create(40, 40);
  CurrentGraphicsContextScope scope{context.get()};
  uint8_t alphaAt(int x, int y) { return context->pixelAt(x, y).alpha; }
};

Ref<ZVBezierPath> concentricSquares() {
  Ref<ZVBezierPath> p = ZVBezierPath::bezierPathWithRect(makeRect(0, 0, 40, 40));
  p->appendBezierPathWithRect(makeRect(10, 10, 20, 20));
  return p;
}

}  // namespace

TEST(ZVBezierPathDrawing, FillUsesTheWindingRule) {
  Canvas canvas;
  Ref<ZVBezierPath> p = concentricSquares();
  p->fill();  // rule 4: even-odd
  EXPECT_EQ(canvas.alphaAt(5, 5), 255);
  EXPECT_EQ(canvas.alphaAt(20, 20), 0);
  p->setWindingRule(0);
  p->fill();
  EXPECT_EQ(canvas.alphaAt(20, 20), 255);
  // The context keeps its own state and is left with a closed subpath at the origin.
  EXPECT_EQ(canvas.context->gStateDepth(), 0);
  GraphicsPath left = canvas.context->copyPath();
  ASSERT_GE(left.elementCount(), 2u);
  EXPECT_EQ(left.elementAt(0).type, GraphicsPathElementType::MoveToPoint);
  EXPECT_EQ(left.elementAt(0).points[0], (Point{0, 0}));
  EXPECT_EQ(left.elementAt(1).type, GraphicsPathElementType::CloseSubpath);
}

TEST(ZVBezierPathDrawing, StrokeAppliesThePathsStyle) {
  Canvas canvas;
  Ref<ZVBezierPath> line = ZVBezierPath::bezierPathWithLineFromTo({0, 20}, {40, 20});
  line->setLineWidth(6);
  double dash[] = {10, 10};
  line->setLineDashCountPhase(dash, 2, 0);
  canvas.context->setLineWidth(1);
  line->stroke();
  EXPECT_EQ(canvas.alphaAt(5, 22), 255);   // in the first dash, inside the width
  EXPECT_EQ(canvas.alphaAt(15, 20), 0);    // in the gap
  EXPECT_EQ(canvas.alphaAt(5, 24), 0);     // beyond half the width
  EXPECT_EQ(canvas.context->lineWidth(), 1);  // the context's own width is restored

  ZVBezierPath::strokeLineFromPointToPoint({0, 5}, {40, 5});  // default width 1
  EXPECT_EQ(canvas.alphaAt(30, 4), 128);  // the line straddles the pixel rows 4 and 5
}

TEST(ZVBezierPathDrawing, ClipIntersectsAndStays) {
  Canvas canvas;
  concentricSquares()->addClip();  // even-odd: the ring only
  canvas.context->fillRect(makeRect(0, 0, 40, 40));
  EXPECT_EQ(canvas.alphaAt(5, 5), 255);
  EXPECT_EQ(canvas.alphaAt(20, 20), 0);
}

TEST(ZVBezierPathDrawing, NothingHappensWithoutPathOrContext) {
  Canvas canvas;
  ZVBezierPath::bezierPath()->fill();
  ZVBezierPath::bezierPath()->stroke();
  ZVBezierPath::bezierPath()->addClip();
  canvas.context->fillRect(makeRect(0, 0, 40, 40));  // no clip was added
  EXPECT_EQ(canvas.alphaAt(20, 20), 255);
  GraphicsContext::pushCurrent(nullptr);  // no current context
  concentricSquares()->fill();
  concentricSquares()->addClip();
  GraphicsContext::popCurrent();
}

TEST(ZVBezierPathDrawing, GlyphOutlinesAppendAtTheCurrentPoint) {
  Ref<Font> font = Font::fontWithFamilyFaceSize(QStringLiteral("DejaVu Sans"), QString(), 50);
  ASSERT_TRUE(font);
  Glyph glyphs[2] = {font->glyphForCharacter(U'l'), font->glyphForCharacter(U'l')};
  Ref<ZVBezierPath> one = ZVBezierPath::bezierPath();
  one->appendBezierPathWithGlyphInFont(glyphs[0], font.get());
  Ref<ZVBezierPath> moved = pathOf({M(100, 200)});
  moved->appendBezierPathWithCGGlyphsCountInFont(glyphs, 2, font.get());
  Rect a = one->bounds(), b = moved->bounds();
  double advance = font->advanceForGlyph(glyphs[0]).width;
  EXPECT_NEAR(b.minX(), a.minX() + 100, 1e-9);
  EXPECT_NEAR(b.minY(), a.minY() + 200, 1e-9);
  EXPECT_NEAR(b.maxX(), a.maxX() + 100 + advance, 1e-9);  // the second glyph follows by its advance
  EXPECT_EQ(moved->elementAtIndex(1), ZVMoveToBezierPathElement);
  EXPECT_TRUE(moved->isClosed());
  EXPECT_EQ(moved->subpaths().size(), 3u);  // the first move, then one contour per "l"
  moved->appendBezierPathWithCGGlyphsCountInFont(glyphs, 2, nullptr);
  moved->appendBezierPathWithCGGlyphsCountInFont(nullptr, 2, font.get());
  moved->appendBezierPathWithCGGlyphsCountInFont(glyphs, -1, font.get());
  EXPECT_EQ(moved->bounds(), b);
}
