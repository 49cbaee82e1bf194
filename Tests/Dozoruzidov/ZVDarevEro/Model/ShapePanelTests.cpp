/*
 * Checks how the model's drawn elements get their geometry: line end points and dashes, preset
 * shapes, user contours, and panels that clip and carry other elements. Each test builds its
 * objects in memory, from a default style, a stylesheet, a template dictionary or a short XML
 * archive, then compares bounds, centres, angles and flags with values worked out by hand. Shapes
 * and panels read their outline from a style or type until a contour of their own takes over, so
 * several tests change the style after creation and look at the outline again.
 */
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Model/Paths/ZVBezierPath+Endpoints.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDefaults.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "ModelTestSupport.h"

using namespace vg;
using namespace vg::test;

namespace {

// The tolerance absorbs rounding from curves and transforms. The checks are EXPECT, so one call
// can report several wrong sides at once, but a failure names a line in here and not the calling
// test.
void expectRect(const Rect& r, double x, double y, double w, double h, double tolerance = 1e-4) {
  EXPECT_NEAR(r.origin.x, x, tolerance);
  EXPECT_NEAR(r.origin.y, y, tolerance);
  EXPECT_NEAR(r.size.width, w, tolerance);
  EXPECT_NEAR(r.size.height, h, tolerance);
}

TEST(Endpoints, PlacedFiguresAndDashes) {
  // Scale works about the given point. Here the box starts 1 left of and 5 above (100, 50) and
  // measures 11 by 10, so at scale 1 it would run from (-0.5, -2.5) with size 5.5 by 5.
  expectRect(bezierPathForEndpointTypeAtPointAngleScale(1, {100, 50}, 0, 2)->bounds(), 99, 45, 11, 10);
  Ref<ZVBezierPath> circle = bezierPathForEndpointTypeAtPointAngleScale(4, {0, 0}, 0, 1);
  // The circle touches the end point with its left edge and is centred on it vertically, so it
  // extends forward from the line instead of covering its end.
  expectRect(circle->bounds(), 0, -2.5, 5, 5);
  EXPECT_FALSE(bezierPathForEndpointType(2)->isClosed());
  EXPECT_FALSE(bezierPathForEndpointType(8)->isClosed());
  // Type 0 and an unknown type both give an empty path, not a null one, so callers may use the
  // result without a check.
  EXPECT_TRUE(bezierPathForEndpointType(0)->isEmpty());
  EXPECT_TRUE(bezierPathForEndpointType(42)->isEmpty());

  auto path = ZVBezierPath::bezierPathWithRect({{0, 0}, {10, 10}});
  // The width comes first because the dash lengths are read back for this width: the expected gap
  // of 12 is three times 4.
  path->setLineWidth(4);
  updateForDashType(*path, 104);
  double dash[4] = {};
  int64_t count = 0;
  double phase = 0;
  path->getLineDashCountPhase(dash, &count, &phase);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(dash[0], 0);
  EXPECT_EQ(dash[1], 12);
  EXPECT_EQ(phase, 1);
  updateForDashType(*path, 0);  // unknown: unchanged
  path->getLineDashCountPhase(dash, &count, &phase);
  EXPECT_EQ(count, 2);
  // Type 1 clears the pattern left by type 104, unlike an unknown type, which keeps it.
  updateForDashType(*path, 1);
  path->getLineDashCountPhase(dash, &count, &phase);
  EXPECT_EQ(count, 0);
}

TEST(Shape, InsetsAreLimitedByTheFrameExceptForStars) {
  auto style = defaultStyleForType(QStringLiteral("Shape"));
  auto rounded = Shape::createWithSizeStyleType({12, 40}, style.get(), Shape::RoundedRectangle);
  // The stored inset stays at 10 even though half of the 12-wide side leaves room for only 6. The
  // limit is applied when the outline is built.
  EXPECT_EQ(rounded->inset().x, 10);
  // A corner radius of 6 reaches the middle of the short side: the outline spans it fully.
  expectRect(rounded->outlinePath()->bounds(), 0, 0, 12, 40);
  auto star = Shape::createWithSizeStyleType({20, 20}, style.get(), Shape::Star);
  // A star keeps an inset of 50 in a 20 by 20 frame, a value far beyond what the frame could hold.
  EXPECT_EQ(star->inset().x, 50);
  EXPECT_EQ(star->count(), 5);
  EXPECT_EQ(Shape::createWithSizeStyleType({5, 5}, style.get(), Shape::Polygon)->count(), 5);
  EXPECT_EQ(Shape::createWithSizeStyleType({40, 40}, style.get(), Shape::Arrow)->inset(), (Point{30, 30}));
  EXPECT_DOUBLE_EQ(rounded->outlinePath()->miterLimit(), 25.0);
}

TEST(Shape, LineShapesHaveEndpointsAndNoFill) {
  auto style = defaultStyleForType(QStringLiteral("Shape"));
  // Line type 1 puts an end point on both ends, while type 0 below puts one on the right end only.
  auto both = Shape::createLineShapeTypeSizeAndStyle(1, {100, 50}, style.get());
  EXPECT_FALSE(both->boolValueForKey(StyleFillEnabled));
  EXPECT_EQ(both->intValueForKey(StyleStrokeLeftEndPoint), 3);
  EXPECT_EQ(both->intValueForKey(StyleStrokeRightEndPoint), 3);
  EXPECT_TRUE(both->hasEndpoints());
  EXPECT_FALSE(both->shouldClipInterior());
  EXPECT_FALSE(both->convertableToPanel());
  ASSERT_TRUE(both->leftEndPointPathOfType(3));
  // The end points widen the stroked extent beyond the line's own.
  Rect withEnds = both->strokedExtent();
  EXPECT_LT(withEnds.origin.x, 0);
  auto one = Shape::createLineShapeTypeSizeAndStyle(0, {100, 50}, style.get());
  EXPECT_EQ(one->intValueForKey(StyleStrokeLeftEndPoint), 0);
  EXPECT_EQ(one->intValueForKey(StyleStrokeRightEndPoint), 3);
  // End point type 0 yields no path object here, so the result has to be tested before it is used.
  EXPECT_FALSE(one->leftEndPointPathOfType(0));
}

TEST(Shape, ArchiveWithoutInsetKeepsZeroAndOvalConvertsToPanel) {
  // The archive gives a frame and a type but no inset. The inset must then read as zero rather
  // than the (30, 30) that a newly created 40 by 40 arrow gets, or old drawings would change their
  // look.
  QByteArray xml =
      "<?xml version=\"1.0\"?><xg:Shape xmlns:xg=\"x\" xmlns:zv=\"z\" xmlns:zva=\"a\" zva:oid=\"1\">"
      "<xg:frame><zv:rect zva:x=\"0\" zva:y=\"0\" zva:w=\"40\" zva:h=\"20\"/></xg:frame>"
      "<xg:type><zv:number zva:number=\"5\" zva:type=\"i\"/></xg:type></xg:Shape>";
  Ref<Shape> read = readXML(xml).asRef<Shape>();
  ASSERT_TRUE(read);
  EXPECT_EQ(read->type(), Shape::Arrow);
  EXPECT_EQ(read->inset(), (Point{0, 0}));

  auto comic = make<RecordingComic>();
  auto sheet = Stylesheet::defaultStylesheetForTypes({QStringLiteral("Panel"), QStringLiteral("Shape")});
  comic->sheet = sheet.get();
  // The panel style's own shape type is set to 0, so the oval can only survive the conversion as a
  // user contour on the panel.
  sheet->styleWithNameType(StyleNameDefault, QStringLiteral("Panel"))->changeIntValueForKey(0, StyleShapeType);
  auto oval = Shape::createWithSizeStyleType({40, 20}, sheet->styleWithNameType(StyleNameDefault, "Shape"), Shape::Oval);
  oval->setComic(comic.get());
  oval->moveToPoint({100, 100});
  oval->rotateByDegrees(15);
  Ref<Panel> panel = oval->convertToPanel();
  ASSERT_TRUE(panel);
  EXPECT_TRUE(panel->hasUserContour());
  EXPECT_TRUE(panel->path()->isClosed());
  EXPECT_EQ(panel->styleDef(), sheet->styleWithNameType(StyleNameDefault, "Panel"));
  EXPECT_FLOAT_EQ(panel->angle(), 15.0f);
  // The box is that of the unturned oval: centre (100, 100) less half of 40 by 20 gives (80, 90).
  // The rotation is carried over as the panel's angle and is not baked into the outline.
  expectRect(panel->outlinePath()->bounds(), 80, 90, 40, 20, 1e-3);
}

TEST(Contour, ReplaceMoveResizeAndCopy) {
  auto c = make<Contour>();
  // The contour takes its centre and size from the path: (10 + 30/2, 20 + 40/2) is (25, 40).
  c->replacePath(ZVBezierPath::bezierPathWithRect({{10, 20}, {30, 40}}).get());
  EXPECT_EQ(c->center(), (Point{25, 40}));
  EXPECT_EQ(c->size(), (Size{30, 40}));
  c->moveToPoint({30, 40});
  expectRect(c->path()->bounds(), 15, 20, 30, 40);
  // Resizing keeps the centre at (30, 40), so halving the width moves the left edge from 15 to 30
  // - 7.5 = 22.5.
  c->resizeToSize({15, 40});
  expectRect(c->path()->bounds(), 22.5, 20, 15, 40);
  // The copy must own its path. If the two shared one, moving the copy would shift the original's
  // bounds too.
  Ref<Contour> copy = dynamicCast<Contour>(c->copy());
  copy->moveToPoint({0, 0});
  expectRect(c->path()->bounds(), 22.5, 20, 15, 40);
  // Dropping the path keeps the last size, so the element does not collapse when its outline is
  // reset.
  c->replacePath(nullptr);
  EXPECT_FALSE(c->hasUserContour());
  EXPECT_EQ(c->size(), (Size{15, 40}));

  auto open = make<Contour>();
  open->makeContourEditable();  // no outline of its own: a rectangle, closed
  EXPECT_TRUE(open->path()->isClosed());
}

TEST(Panel, OutlineFollowsTheStyleUntilEdited) {
  auto style = defaultStyleForType(QStringLiteral("Panel"));
  style->changeIntValueForKey(2, StyleShapeType);
  // Both panels share one style object, so a single style change reaches a and b alike until b
  // gets an editable contour.
  auto a = Panel::panelWithStyleSize(style.get(), {100, 60});
  auto b = Panel::panelWithStyleSize(style.get(), {100, 60});
  Ref<ZVBezierPath> rounded = a->outlinePath();
  style->changeFloatValueForKey(20, StyleShapeFactor);
  EXPECT_FALSE(a->outlinePath()->isEqualTolerance(rounded.get(), 0.01f));
  // From here b's outline is frozen: the change of shape type below must not alter it, and
  // resetContour hands it back to the style.
  b->makeContourEditable();
  Ref<ZVBezierPath> edited = b->outlinePath();
  style->changeIntValueForKey(1, StyleShapeType);
  EXPECT_TRUE(b->outlinePath()->isEqualTolerance(edited.get(), 0.01f));
  b->resetContour();
  EXPECT_FALSE(b->hasUserContour());
  style->changeIntValueForKey(12, StyleShapeType);
  expectRect(a->outlinePath()->bounds(), 0, 0, 100, 60);
}

TEST(Panel, MovingAndRotatingCarryItsElements) {
  auto page = make<Page>();
  auto panel = Panel::panelWithStyleSize(defaultStyleForType(QStringLiteral("Panel")).get(), {100, 100});
  panel->moveToPoint({50, 50});
  auto e = Element::create({10, 10}, nullptr);
  e->moveToPoint({80, 50});
  // The cast gives both entries the type Element*, which the braced list needs to have a single
  // element type.
  for (Element* x : {static_cast<Element*>(panel.get()), e.get()}) {
    page->addElement(x);
    x->setPage(page.get());
  }
  e->setPanel(panel.get());  // clipping off: still carried
  panel->moveToPoint({60, 50});
  EXPECT_EQ(e->center(), (Point{90, 50}));
  auto shift = ZVAffineTransform::transform();
  shift->translateXByYBy(0, 5);
  panel->applyTransform(shift.get());  // the plain form moves the panel alone
  EXPECT_EQ(e->center(), (Point{90, 50}));
  panel->applyTransform(ZVAffineTransform::transformToScaleXByYByAroundPoint(1, 1, {}).get());
  // The panel stood at (60, 55) after the plain shift, so this move is by (0, -5) and takes the
  // element from (90, 50) to (90, 45).
  panel->moveToPoint({60, 50});
  EXPECT_EQ(e->center(), (Point{90, 45}));
  panel->rotateByDegrees(30);
  EXPECT_FLOAT_EQ(e->angle(), 30.0f);
  double c = std::cos(30 * M_PI / 180), s = std::sin(30 * M_PI / 180);
  EXPECT_NEAR(e->center().x, 60 + 30 * c + 5 * s, 1e-4);  // (30, -5) from the centre, turned
  EXPECT_NEAR(e->center().y, 50 + 30 * s - 5 * c, 1e-4);
}

TEST(Panel, TemplatesRoundTripAndOldPointLists) {
  auto sheet = Stylesheet::defaultStylesheetForTypes({QStringLiteral("Panel")});
  auto mine = StyleDef::createWithName(QStringLiteral("Mine"));
  sheet->addStyleType(mine.get(), QStringLiteral("Panel"));
  auto panel = Panel::panelWithStyleSize(mine.get(), {40, 30});
  panel->moveToPoint({100, 200});
  panel->rotateByDegrees(12);
  DictionaryPtr templ = panel->asTemplate();
  // The template names its style, and the sheet resolves that name to the very same object, as the
  // pointer comparison below shows.
  Ref<Panel> back = Panel::panelWithTemplate(*templ, sheet.get());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->frame(), panel->frame());
  EXPECT_FLOAT_EQ(back->angle(), 12.0f);
  EXPECT_EQ(back->styleDef(), mine.get());

  auto points = makeArray();
  const char* texts[] = {"{0, 0}", "{5, 0}", "{10, 0}", "{10, 5}", "{10, 10}", "{5, 10}", "{0, 10}", "{0, 5}"};
  for (const char* t : texts) points->push_back(Value(t));
  // The old form stores two entries for each point, so NumPoints 4 needs a list of 8. The style
  // name is not in the sheet, and the panel falls back to the default style.
  Dictionary old{{QStringLiteral("Irregular"), Value(true)}, {QStringLiteral("Points"), Value(points)},
                 {QStringLiteral("NumPoints"), Value(4)}, {QStringLiteral("Style"), Value("Gone")}};
  Ref<Panel> legacy = Panel::panelWithTemplate(old, sheet.get());
  ASSERT_TRUE(legacy);
  EXPECT_TRUE(legacy->path()->isClosed());
  EXPECT_EQ(legacy->frame(), (Rect{{0, 0}, {10, 10}}));
  EXPECT_EQ(legacy->styleDef()->name(), StyleNameDefault);
  points->resize(5);  // too short: refused, not read past its end
  EXPECT_FALSE(Panel::panelWithTemplate(old, sheet.get()));
  // A frame with a NaN coordinate is refused as well, before it can spread into later geometry.
  EXPECT_FALSE(Panel::panelWithTemplate(Dictionary{{QStringLiteral("Frame"), Value("{{nan, 0}, {1, 1}}")}}, sheet.get()));
}

}  // namespace
