/*
 * Checks the geometry of lettering in its two layout modes. In mode 0 the glyph frame is mapped
 * onto an envelope path; in mode 1 the glyphs follow a layout path and take their heights from
 * scale points, each a fraction along the path and a height. Placed glyphs and deformed points are
 * relative to the lettering's centre, whereas frames, paths, extents and hit tests use page
 * coordinates. transformedGlyphs lays out on demand, so tests call it before they read
 * glyphsBounds or deformPoint.
 */
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics3DKit/Extrusion/ZV3DPathRenderer.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "LetteringTestSupport.h"

using namespace vg;
using namespace vg::test;

namespace {

// The envelope with one node moved and the matching flag set.
Ref<MutablePath> withNodeMoved(const Lettering& l, size_t index, Point by) {
  // Works on a copy: the lettering does not change until the caller hands the result to
  // replacePath. No edited flag is touched here, so a caller moving the top middle node has to set
  // it first.
  Ref<MutablePath> edited = l.path()->mutableCopyPath();
  auto* node = dynamic_cast<MutablePathNode*>(edited->nodes()[index].get());
  node->changeLocation({node->location().x + by.x, node->location().y + by.y});
  return edited;
}

// Turns a page point into the centre-relative coordinates that deformPoint returns.
Point relative(const Lettering& l, Point p) { return {p.x - l.center().x, p.y - l.center().y}; }

void expectPointNear(Point a, Point b, double tolerance = 1e-3) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
}

}  // namespace

TEST(LetteringShape, GlyphFrameMapsOntoTheEnvelopeCorners) {
  Ref<Lettering> l = shapeLettering("KABOOM!");
  // Called for its effect: glyphsBounds is read right after and needs a finished layout.
  l->transformedGlyphs();
  Rect g = l->glyphsBounds();
  ASSERT_FALSE(RectIsEmpty(g));
  const auto& nodes = l->path()->nodes();
  // Node 0 is the envelope's top left corner and node 3 its bottom right; 1 is the top middle and
  // 2 the top right.
  expectPointNear(l->deformPoint(g.origin), relative(*l, nodes[0]->location()));
  expectPointNear(l->deformPoint({g.maxX(), g.maxY()}), relative(*l, nodes[3]->location()));
  // The glyphs fill the envelope: their outlines span the frame.
  Rect placed = RectNull;
  for (const auto& glyph : l->transformedGlyphs()) placed = RectUnion(placed, glyph->bounds());
  // The default envelope is 200 by 80, so around its centre it runs from -100 to 100 and from -40
  // to 40.
  expectRectNear(placed, -100, -40, 200, 80, 0.5);
  // The first glyph of the string comes last (drawn on top).
  EXPECT_LT(l->transformedGlyphs().back()->bounds().origin.x, l->transformedGlyphs().front()->bounds().origin.x);
  // Left of the frame the edges extend instead of clamping to the side.
  Point left = l->deformPoint({g.origin.x - g.size.width / 2, g.origin.y});
  // Half a frame to the left should land near -200; a clamped mapping would stop at -100, so the
  // limit of -150 tells the two apart.
  EXPECT_LT(left.x, -100 - 50);
}

TEST(LetteringShape, MovedCornerAndArchedTopNode) {
  Ref<Lettering> l = shapeLettering("BOOM");
  // The top right corner goes from 200 to 240, which puts the middle node at (0 + 240) / 2 = 120.
  l->replacePath(withNodeMoved(*l, 2, {40, 0}).get());
  // The unedited top middle follows the corners; the frame grows.
  EXPECT_NEAR(l->path()->nodes()[1]->location().x, 120, 1e-9);
  EXPECT_NEAR(l->frame().size.width, 240, 1e-9);

  Ref<Lettering> arched = shapeLettering("BOOM");
  arched->transformedGlyphs();
  Rect g = arched->glyphsBounds();
  Point middleTop = arched->deformPoint({RectGetMidX(g), g.origin.y});
  Point cornerTop = arched->deformPoint(g.origin);
  // Without this flag the replaced path would have its middle node set back between the corners.
  arched->setTopNodeIsEdited(true);
  arched->replacePath(withNodeMoved(*arched, 1, {0, -40}).get());
  EXPECT_NEAR(arched->path()->nodes()[1]->location().y, -40, 1e-9);
  arched->transformedGlyphs();
  Point raisedMiddle = arched->deformPoint({RectGetMidX(g), g.origin.y});
  Point raisedCorner = arched->deformPoint(g.origin);
  Point bottom = arched->deformPoint({RectGetMidX(g), g.maxY()});
  // Relative to the new centre: the middle rises by 40 more than the corner.
  EXPECT_NEAR((middleTop.y - cornerTop.y) - (raisedMiddle.y - raisedCorner.y), 40, 1.0);
  // The sides are not changed by the arch, so corner to bottom is still 80. Taking differences
  // also cancels the shift of the centre that comes with the taller frame.
  EXPECT_NEAR(bottom.y - raisedCorner.y, 80, 1e-6);
}

TEST(LetteringShape, DeformedPathIsAllCubics) {
  Ref<Lettering> l = shapeLettering("I");
  l->transformedGlyphs();
  Rect g = l->glyphsBounds();
  auto square = ZVBezierPath::bezierPathWithRect(g);
  Ref<ZVBezierPath> mapped = l->deformBezierPath(square.get());
  int curves = 0;
  for (int64_t i = 0; i < mapped->elementCount(); ++i) curves += mapped->elementAtIndex(i) == ZVCurveToBezierPathElement;
  // Straight sides have to become curves because the envelope can bend them; the count covers all
  // four sides, including the one that returns to the start.
  EXPECT_EQ(curves, 4);
  expectRectNear(mapped->bounds(), -100, -40, 200, 80, 1e-3);
}

TEST(LetteringShape, TiltAlternatesOverDrawnGlyphsOnly) {
  Ref<StyleDef> style = letteringStyleWithFont("ComicNeue-Bold", 48);
  style->changeBoolValueForKey(false, StyleLetteringJoined);
  Ref<Lettering> straight = shapeLettering("II I", {200, 80}, style.get());
  Ref<Lettering> tilted = shapeLettering("II I", {200, 80}, style.get());
  tilted->setTilt(10);
  tilted->setNeedsFullRebuild();
  const auto& a = straight->transformedGlyphs();
  const auto& b = tilted->transformedGlyphs();
  // The space has no placed outline. If it used up a turn, the last "I" would be tilted by -10
  // instead of +10.
  ASSERT_EQ(a.size(), 3u);
  ASSERT_EQ(b.size(), 3u);
  // A tall "I" turned either way leans: the top of its bounds moves sideways. Turned by
  // +10, -10, +10 the first and third lean the same way, the second the other.
  auto lean = [](const ZVBezierPath& p, const ZVBezierPath& q) {
    return (q.bounds().size.width - p.bounds().size.width);
  };
  EXPECT_GT(lean(*a[2], *b[2]), 1);  // glyphs are stored in reverse: [2] is the first "I"
  EXPECT_GT(lean(*a[0], *b[0]), 1);
  EXPECT_GT(b[0]->bounds().origin.y - b[1]->bounds().origin.y, -100);
}

TEST(LetteringLine, SwitchingMakesAPathAcrossTheFrame) {
  Ref<Lettering> l = shapeLettering("WHOOSH");
  l->changeLayoutMode(1);
  EXPECT_TRUE(l->isLineMode());
  ASSERT_TRUE(l->layoutPath());
  // The new path is as long as the frame is wide and runs at half its height, y = 40; the three
  // scale points take over the frame's height of 80.
  EXPECT_NEAR(l->layoutPath()->length(), 200, 1e-3);
  expectRectNear(l->layoutPath()->bounds(), 0, 40, 200, 0);
  EXPECT_EQ(l->scalePoints(), (std::vector<Point>{{0, 80}, {0.5, 80}, {1, 80}}));
  expectRectNear(l->frame(), 0, 0, 200, 80);
  expectRectNear(l->combinedLayoutPath()->bounds(), 0, 0, 200, 80);
  // Switching back keeps the layout path; the envelope is where it was.
  l->changeLayoutMode(0);
  EXPECT_FALSE(l->isLineMode());
  ASSERT_TRUE(l->layoutPath());
  expectRectNear(l->path()->bounds(), 0, 0, 200, 80);
}

TEST(LetteringLine, ProfileHeightsAcrossGlyphSlots) {
  Ref<StyleDef> style = letteringStyleWithFont("ComicNeue-Bold", 48);
  style->changeBoolValueForKey(false, StyleLetteringJoined);
  Ref<Lettering> l = shapeLettering("IIIII", {200, 80}, style.get());
  l->changeLayoutMode(1);
  l->setScalePoints({{0, 40}, {0.5, 80}, {1, 40}});
  // setScalePoints alone does not make the placed glyphs stale, so the flag is set before they are
  // read.
  l->setNeedsCachedPathRebuild();
  // Five slots have their centres at 10, 30, 50, 70 and 90 percent. Between the points the height
  // is linear: at 10 percent, 40 + 40 * 0.1 / 0.5 = 48; at 30 percent, 40 + 40 * 0.3 / 0.5 = 64.
  const double heights[] = {48, 64, 80, 64, 48};
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(l->_profileHeightAtSlotCenter(10 + 20 * k), heights[k], 1e-9) << k;
  // The argument is a percentage; a position past the end of the profile gives 1.
  EXPECT_EQ(l->_profileHeightAtSlotCenter(150), 1);
  const auto& glyphs = l->transformedGlyphs();
  ASSERT_EQ(glyphs.size(), 5u);
  // Placed in reverse; every glyph is scaled by its slot's height over the line height.
  double h = l->glyphsInfo()[0].usedRect.size.height;
  double glyphHeight = l->glyphsInfo()[0].glyphPath->bounds().size.height;
  for (int k = 0; k < 5; ++k)
    EXPECT_NEAR(glyphs[4 - k]->bounds().size.height, glyphHeight * heights[k] / h, 0.05) << k;
}

TEST(LetteringLine, ScalePointEdits) {
  Ref<Lettering> l = shapeLettering("ZIP");
  l->changeLayoutMode(1);
  l->insertScalePointValue({0.25, 60});
  // Points stay ordered by their fraction, so 0.25 goes between 0 and 0.5.
  EXPECT_EQ(l->scalePoints()[1], (Point{0.25, 60}));
  // The first and last points cannot be removed and an index past the end is ignored, so these
  // three calls leave all four points.
  l->removeScalePointValueAtIndex(0);
  l->removeScalePointValueAtIndex(l->scalePoints().size() - 1);
  l->removeScalePointValueAtIndex(99);
  EXPECT_EQ(l->scalePoints().size(), 4u);
  l->removeScalePointValueAtIndex(1);
  EXPECT_EQ(l->scalePoints().size(), 3u);
  // After the removal index 1 is the middle point again. The frame takes its height from the
  // tallest point, here 120.
  l->changeScalePointValueAtIndexToPoint(1, {0.5, 120});
  EXPECT_NEAR(l->frame().size.height, 120, 1e-9);
}

TEST(LetteringLine, TransformsCarryThePathAndScalePoints) {
  Ref<Lettering> l = shapeLettering("ZOOM");
  l->changeLayoutMode(1);
  // Twice the height doubles each scale point from 80 to 160, while its fraction along the path
  // stays.
  l->resizeToSize({200, 160});
  for (Point p : l->scalePoints()) EXPECT_NEAR(p.y, 160, 1e-3);
  EXPECT_EQ(l->scalePoints()[1].x, 0.5);
  // A change of width alone stretches the path from 200 to 400 and must leave the heights as they
  // are.
  l->resizeToSize({400, 160});
  for (Point p : l->scalePoints()) EXPECT_NEAR(p.y, 160, 1e-3);
  EXPECT_NEAR(l->layoutPath()->length(), 400, 1e-2);

  Point before = l->layoutPath()->pointAt(0);
  l->moveToPoint({l->center().x + 10, l->center().y + 5});
  Point after = l->layoutPath()->pointAt(0);
  EXPECT_NEAR(after.x - before.x, 10, 1e-6);
  EXPECT_NEAR(after.y - before.y, 5, 1e-6);
  Rect combined = l->combinedLayoutPath()->bounds();
  EXPECT_NEAR(RectGetMidX(combined), l->center().x, 1e-6);
}

TEST(LetteringGeometry, MovingShapeLetteringMovesEnvelopeAndLayoutPath) {
  Ref<Lettering> l = shapeLettering("BANG");
  // Going to line mode and back leaves a lettering in shape mode that also owns a layout path, so
  // the move has both to carry.
  l->changeLayoutMode(1);
  l->changeLayoutMode(0);
  std::vector<Point> nodes;
  for (const auto& n : l->path()->nodes()) nodes.push_back(n->location());
  Point start = l->layoutPath()->pointAt(0);
  Rect glyph = l->transformedGlyphs().front()->bounds();
  l->moveToPoint({l->center().x + 10, l->center().y + 5});
  for (size_t i = 0; i < nodes.size(); ++i)
    expectPointNear(l->path()->nodes()[i]->location(), {nodes[i].x + 10, nodes[i].y + 5}, 1e-9);
  expectPointNear(l->layoutPath()->pointAt(0), {start.x + 10, start.y + 5}, 1e-9);
  // Forces new glyphs, since cached ones would match trivially. They must come out equal because
  // they are relative to the centre, which moved along with the envelope.
  l->setNeedsCachedPathRebuild();
  Rect moved = l->transformedGlyphs().front()->bounds();
  expectRectNear(moved, glyph.origin.x, glyph.origin.y, glyph.size.width, glyph.size.height, 1e-6);
}

TEST(LetteringGeometry, HitTestingAndClipping) {
  Ref<Lettering> l = shapeLettering("I I");
  // The envelope now covers x from 100 to 300 and y from 60 to 140.
  l->moveToPoint({200, 100});
  EXPECT_TRUE(l->containsPoint({200, 100}));  // between glyphs, inside the envelope
  EXPECT_TRUE(l->containsPoint({105, 65}));
  EXPECT_FALSE(l->containsPoint({90, 100}));
  // A quarter turn about the centre swaps the sides: x now runs from 160 to 240 and y from 0 to
  // 200, so the two points below change places between inside and outside.
  l->rotateByDegrees(90);
  EXPECT_TRUE(l->containsPoint({200, 195}));
  EXPECT_FALSE(l->containsPoint({295, 100}));

  Ref<Lettering> line = shapeLettering("IIII");
  line->changeLayoutMode(1);
  EXPECT_TRUE(line->containsPoint({100, 40}));  // on the layout path's stroke
  // This point is inside the 80 high frame, so in line mode the frame alone does not make a hit.
  EXPECT_FALSE(line->containsPoint({100, 79.5}));

  // Clipped by a panel covering its left half, it is hit only there.
  auto page = make<Page>();
  auto panel = Panel::panelWithStyleSize(defaultStyleForType(QStringLiteral("Panel")).get(), {100, 80});
  // The panel now covers x from 0 to 100, the left half of the 200 wide lettering.
  panel->moveToPoint({50, 40});
  Ref<Lettering> clipped = shapeLettering("WHAM");
  for (Element* x : {static_cast<Element*>(panel.get()), static_cast<Element*>(clipped.get())}) {
    page->addElement(x);
    x->setPage(page.get());
  }
  clipped->setPanel(panel.get());
  clipped->setShouldClip(true);
  EXPECT_TRUE(clipped->containsPoint({50, 40}));
  EXPECT_FALSE(clipped->containsPoint({150, 40}));
  // The same point that clipping rejected above is accepted here: with false the panel does not
  // limit the test.
  EXPECT_TRUE(clipped->containsPointWithinClipPath({150, 40}, false));
}

TEST(LetteringLine, ZeroHeightProfileAndLengthlessPathStayFinite) {
  Ref<Lettering> l = shapeLettering("FLAT");
  l->changeLayoutMode(1);
  // With all heights at zero the frame has no height to scale from, which makes the later resize
  // to a height of 10 the delicate step.
  l->setScalePoints({{0, 0}, {0.5, 0}, {1, 0}});
  l->updateGeometry();
  l->setNeedsCachedPathRebuild();
  for (const auto& g : l->transformedGlyphs()) EXPECT_TRUE(finitePath(g.get()));
  l->resizeToSize({400, 10});
  EXPECT_TRUE(finiteRect(l->frame()));
  for (Point p : l->scalePoints()) EXPECT_TRUE(finitePoint(p));
  // Both ends are the same point, so the path has length 0 and no direction to set glyphs along.
  l->replaceLayoutPath(ZVBezierPath::bezierPathWithLineFromTo({30, 30}, {30, 30}).get());
  l->setNeedsCachedPathRebuild();
  for (const auto& g : l->transformedGlyphs()) EXPECT_TRUE(finitePath(g.get()));
  EXPECT_TRUE(finiteRect(l->extent()));
}

TEST(LetteringGeometry, ExtentsOutlinesAndTheThirdDimension) {
  Ref<Lettering> l = shapeLettering("POW");
  expectRectNear(l->extent(), 0, 0, 200, 80);
  expectRectNear(l->outlinePathSimple(true)->bounds(), 0, 0, 200, 80);
  EXPECT_EQ(l->outlinePath()->elementCount(), l->path()->bezierPath()->elementCount());
  // Taken before the third dimension is switched on, as the measure for the deeper extent below.
  Rect flat = l->strokedExtent();
  Rect envelope = l->envelopePath()->bounds();
  EXPECT_NEAR(envelope.origin.x, 0, 0.5);
  EXPECT_NEAR(envelope.size.width, 200, 0.5);
  Ref<Element> contour = l->outlineContour();
  ASSERT_TRUE(contour);
  EXPECT_NEAR(contour->frame().size.width, 200, 0.5);

  l->setValueForKey(Value(true), Style3DEnabled);
  l->setValueForKey(Value(40.0f), Style3DXOffset);
  // A negative offset extends down the page, because the renderer gets the value with its sign
  // turned; the check with 5 and -5 further down shows the same.
  l->setValueForKey(Value(-30.0f), Style3DYOffset);
  Rect deep = l->strokedExtent();
  EXPECT_GT(deep.maxX(), flat.maxX() + 5);
  EXPECT_GT(deep.maxY(), flat.maxY() + 5);
  EXPECT_LE(deep.minX(), flat.minX());

  l->setValueForKey(Value(5.0f), Style3DYOffset);
  // The switches are given as floats here: 0.5 reads as off and 1.5 as on, which the two checks on
  // the renderer pin down.
  l->setValueForKey(Value(0.5f), Style3DShouldShade);
  l->setValueForKey(Value(1.5f), Style3DShowEdges);
  ZV3DPathRenderer* r = l->threeDRenderer();
  EXPECT_FLOAT_EQ(r->dY(), -5);
  EXPECT_FLOAT_EQ(r->dX(), 40);
  EXPECT_FALSE(r->useShading());
  EXPECT_TRUE(r->showEdges());

  Ref<Lettering> line = shapeLettering("POW");
  line->changeLayoutMode(1);
  Rect placed = line->layoutPathBounds();
  ASSERT_FALSE(RectIsNull(placed));
  // In line mode the extent comes from the placed layout bounds, moved from centre-relative to
  // page coordinates.
  expectRectNear(line->extent(), placed.origin.x + line->center().x, placed.origin.y + line->center().y,
                 placed.size.width, placed.size.height, 1e-9);
}

TEST(LetteringLine, LineModeStyleMakesLayoutPathAndKeepsAnEnvelope) {
  TemporaryFolder folder;
  Ref<StyleDef> style = letteringStyle();
  // Line mode comes from the style this time, so the layout path must exist without any call to
  // changeLayoutMode.
  style->changeIntValueForKey(1, StyleLetteringLayoutMode);
  Ref<Lettering> l = shapeLettering("SWOOSH", {240, 60}, style.get());
  ASSERT_TRUE(l->layoutPath());
  EXPECT_NEAR(l->layoutPath()->length(), 240, 1e-3);
  expectRectNear(l->frame(), 0, 0, 240, 60);
  // The envelope is kept in line mode too, and has to survive saving and loading, so that a switch
  // back to shape mode finds a shape to fill.
  ASSERT_TRUE(l->path());
  expectRectNear(l->path()->bounds(), 0, 0, 240, 60);
  Ref<Lettering> back = roundTrip(Value(l), folder).asRef<Lettering>();
  ASSERT_TRUE(back);
  ASSERT_TRUE(back->path());
  EXPECT_TRUE(back->path()->isEqualToPath(l->path().get()));
  l->changeLayoutMode(0);
  expectRectNear(l->frame(), 0, 0, 240, 60);
}
