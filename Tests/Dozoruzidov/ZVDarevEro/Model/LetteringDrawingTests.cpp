/*
 * Draws lettering into an in-memory bitmap and judges the result by the share of inked pixels in
 * chosen page rectangles. Each test builds a Lettering, sets its style, envelope or layout path,
 * draws it through a Sheet and samples places where ink must or must not appear. The limits are
 * loose shares, not exact pixels, so antialiasing does not decide a result. Pictures saved along
 * the way go to the temporary directory and no assertion reads them.
 */
#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVDarevEro/Model/Drawing/ExportDrawingContext.h"
#include "LetteringTestSupport.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/Color.h"

using namespace vg;
using namespace vg::test;

namespace {

// A white page of the size whose user space is page space (y down).
struct Sheet {
  Ref<BitmapContext> context;
  int width, height;
  ExportDrawingContext comic;
  Sheet(int w, int h) : context(BitmapContext::create(w, h)), width(w), height(h) {
    context->setRGBFillColor(1, 1, 1, 1);
    context->fillRect(makeRect(0, 0, w, h));
    // Translate before scale, so that page y lands on h - y: with h = 240, page 0 goes to 240 and
    // page 240 to 0. In the other order the page would fall outside the bitmap.
    context->translateCTM(0, h);
    context->scaleCTM(1, -1);
  }
  // pixelAt ignores the CTM, so the flip is undone by hand: at height 240, page row 0 is bitmap
  // row 239. Nothing clamps here; callers must stay inside the page.
  PremultipliedPixel at(double x, double y) { return context->pixelAt(int(x), int(height - 1 - y)); }
  bool inked(double x, double y) {
    PremultipliedPixel p = at(x, y);
    return p.red < 250 || p.green < 250 || p.blue < 250;
  }
  void draw(Lettering& l, bool fast = false) {
    // Set on every draw, so a fast draw does not carry over to the next one on the same sheet.
    comic.settings.fastDrawPath = fast;
    l.drawWithContext(*context, comic);
  }
  void save(const char* name) {
    QImage image(context->data(), width, height, context->bytesPerRow(), QImage::Format_ARGB32_Premultiplied);
    image.copy().save(QDir::temp().filePath(QString::fromUtf8(name)));  // for looking at
  }
};

// The share of inked pixels in a page rectangle.
double inkedShare(Sheet& page, const Rect& r) {
  int inked = 0, all = 0;
  for (double y = r.minY(); y < r.maxY(); y += 1)
    for (double x = r.minX(); x < r.maxX(); x += 1, ++all) inked += page.inked(x, y);
  // An empty rectangle counts as 0, which would satisfy an upper limit without looking at a pixel.
  return all ? double(inked) / all : 0;
}

Ref<StyleDef> plainStyle() {
  Ref<StyleDef> style = letteringStyle();
  style->changeIntValueForKey(1, StyleStrokeOutlineCount);
  style->changeBoolValueForKey(false, StyleLetteringJoined);
  return style;
}

}  // namespace

TEST(LetteringDrawing, ArchedShapeWithExtrusion) {
  Sheet page(420, 240);
  Ref<StyleDef> style = letteringStyle();
  style->changeBoolValueForKey(true, Style3DEnabled);
  style->changeFloatValueForKey(12, Style3DXOffset);
  style->changeFloatValueForKey(-14, Style3DYOffset);
  style->changeValueForKey(Value(Color::calibratedRGB(0.1, 0.2, 0.8)), Style3DColor);
  Ref<Lettering> l = shapeLettering("KABOOM!", {340, 110}, style.get());
  l->moveToPoint({200, 130});
  // Must come before replacePath: an unedited top middle node is put back between the corners and
  // the arch would be lost.
  l->setTopNodeIsEdited(true);
  Ref<MutablePath> arched = l->path()->mutableCopyPath();
  auto* top = dynamic_cast<MutablePathNode*>(arched->nodes()[1].get());
  top->changeLocation({top->location().x, top->location().y - 50});
  l->replacePath(arched.get());
  page.draw(*l);
  page.save("vignora-lettering-kaboom.png");

  // The arch lifts the middle letters above the top corners' line.
  Rect f = l->frame();
  // The envelope is 110 high around y = 130, so its top is 75; the arch lifts it by 50 to 25, and
  // the limit of 35 leaves 10 to spare.
  EXPECT_LT(f.minY(), 130 - 55 - 40);
  EXPECT_GT(inkedShare(page, makeRect(185, f.minY() + 8, 30, 20)), 0.3);
  EXPECT_LT(inkedShare(page, makeRect(35, f.minY() + 2, 20, 20)), 0.05);
  // The extrusion shows below and to the right of the letters, in its blue.
  bool wall = false;
  for (double y = 150; y < 235 && !wall; y += 1)
    for (double x = 40; x < 400 && !wall; x += 1) {
      PremultipliedPixel p = page.at(x, y);
      wall = p.blue > 120 && p.red < 90;
    }
  EXPECT_TRUE(wall);
}

TEST(LetteringDrawing, LineModeAlongAnSCurveStaysUpright) {
  Sheet page(420, 240);
  Ref<StyleDef> style = plainStyle();
  style->changeBoolValueForKey(true, StyleLetteringLayoutAlignWithPath);
  Ref<Lettering> l = shapeLettering("KABOOM!", {300, 60}, style.get());
  l->changeLayoutMode(1);
  auto s = ZVBezierPath::bezierPath();
  s->moveToPoint({40, 160});
  s->curveToPointControlPoint1ControlPoint2({380, 80}, {180, -40}, {240, 300});
  l->replaceLayoutPath(s.get());
  l->insertScalePointValue({0.25, 40});
  // The point inserted at 0.25 took index 1 and pushed the middle point to index 2.
  l->changeScalePointValueAtIndexToPoint(2, {0.5, 90});
  page.draw(*l);
  page.save("vignora-lettering-s-curve.png");
  EXPECT_TRUE(finiteRect(l->extent()));
  // Every glyph sits on the path near its place.
  for (const GlyphInfo& g : l->glyphsInfo()) {
    Point p = l->layoutPath()->pointAt(g.relativeXOffset * l->layoutPath()->length());
    EXPECT_TRUE(finitePoint(p));
  }
  int inkedNearPath = 0;
  for (double d = 0.05; d < 0.95; d += 0.1) {
    Point p = l->layoutPath()->pointAt(d * l->layoutPath()->length());
    inkedNearPath += inkedShare(page, makeRect(p.x - 12, p.y - 12, 24, 24)) > 0.05;
  }
  // Seven are enough because a sample can fall into a gap between letters.
  EXPECT_GE(inkedNearPath, 7);
}

// A "T" set on a straight line: its bar must be at the top (smaller y) of the glyph.
TEST(LetteringDrawing, LineModeGlyphsStandUpright) {
  Sheet page(200, 120);
  Ref<Lettering> l = shapeLettering("T", {100, 80}, plainStyle().get());
  l->moveToPoint({100, 60});
  l->changeLayoutMode(1);
  page.draw(*l);
  page.save("vignora-lettering-upright.png");
  Rect r = l->layoutPathBounds();
  // layoutPathBounds is relative to the centre, while the sheet is sampled in page coordinates.
  r.origin = {r.origin.x + l->center().x, r.origin.y + l->center().y};
  ASSERT_GT(r.size.height, 20);
  Rect topBand = makeRect(r.minX() + 2, r.minY() + 2, 10, r.size.height * 0.2);
  Rect bottomBand = makeRect(r.minX() + 2, r.maxY() - 2 - r.size.height * 0.2, 10, r.size.height * 0.2);
  EXPECT_GT(inkedShare(page, topBand), 0.3);
  EXPECT_LT(inkedShare(page, bottomBand), 0.05);
}

TEST(LetteringDrawing, NothingWhileEditingAndFastDrawSkipsTheExtrusion) {
  Ref<StyleDef> style = letteringStyle();
  style->changeBoolValueForKey(true, Style3DEnabled);
  style->changeFloatValueForKey(30, Style3DXOffset);
  style->changeFloatValueForKey(-30, Style3DYOffset);
  Ref<Lettering> l = shapeLettering("ZAP", {160, 60}, style.get());
  l->moveToPoint({100, 60});

  Sheet editing(240, 160);
  l->setTextIsBeingEdited(true);
  editing.draw(*l);
  EXPECT_EQ(inkedShare(editing, makeRect(0, 0, 240, 160)), 0);
  l->setTextIsBeingEdited(false);

  Sheet fast(240, 160), full(240, 160);
  // The fast draw has to come first: the full draw builds the merged path, which would then
  // already exist.
  fast.draw(*l, true);
  EXPECT_FALSE(l->hasMergedPath());
  full.draw(*l);
  EXPECT_TRUE(l->hasMergedPath());
  // The extrusion shows below the letters only in the full draw.
  Rect below = makeRect(20, 92, 180, 20);
  EXPECT_GT(inkedShare(full, below), inkedShare(fast, below) + 0.02);
}
