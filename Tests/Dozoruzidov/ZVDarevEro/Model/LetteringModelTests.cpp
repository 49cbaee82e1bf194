/*
 * Checks a Lettering from creation through text changes, archiving, copying and change tracking,
 * and then the small LetteringArtGuide. The tests build their objects with the support helpers,
 * change them and compare the numbers read back, so the expected values pin rules of the model.
 * Archiving is tested by a real write and read, and also by reading hand-written XML, which lets a
 * test leave keys out or damage them.
 */
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVDarevEro/Model/Lettering/LetteringArtGuide.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVPathTextForm.h"
#include "LetteringTestSupport.h"

using namespace vg;
using namespace vg::test;

// Width is characters times points over two, height is the point size, and both are raised to at
// least 10. KAB at 48 gives 3 x 48 / 2 = 72 by 48; K at 12 gives 6, raised to 10, by 12; an empty
// text at 4 points gives 0 and 4, both raised to 10.
TEST(Lettering, NewLetteringSizeFollowsFontSizeAndLength) {
  struct Case {
    double points;
    QString text;
    Size size;
  } cases[] = {{48, "KAB", {72, 48}}, {12, "K", {10, 12}}, {4, "", {10, 10}}};
  for (const Case& c : cases) {
    Ref<StyleDef> style = letteringStyleWithFont("ComicNeue-Bold", c.points);
    Ref<Lettering> l = Lettering::letteringWithStyleAndText(style.get(), c.text);
    EXPECT_EQ(l->size(), c.size) << c.points;
    EXPECT_EQ(l->string(), c.text);
  }
}

// The envelope runs along the top edge from the left and comes back along the bottom: corner,
// middle, corner, corner, middle, corner. Index 1 is the top middle and index 4 the bottom middle,
// an order that later tests also rely on.
TEST(Lettering, NewShapeLetteringHasSixNodeEnvelopeOnItsFrame) {
  Ref<Lettering> l = shapeLettering("BOOM");
  ASSERT_TRUE(l->path());
  const auto& nodes = l->path()->nodes();
  ASSERT_EQ(nodes.size(), 6u);
  const int32_t types[] = {2, 3, 1, 2, 3, 1};
  const Point places[] = {{0, 0}, {100, 0}, {200, 0}, {200, 80}, {100, 80}, {0, 80}};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(nodes[i]->type(), types[i]) << i;
    EXPECT_NEAR(nodes[i]->location().x, places[i].x, 1e-9) << i;
    EXPECT_NEAR(nodes[i]->location().y, places[i].y, 1e-9) << i;
  }
  EXPECT_TRUE(l->path()->closed());
  expectRectNear(l->frame(), 0, 0, 200, 80);
  // The editor's copy keeps only the middle nodes curved.
  Ref<MutablePath> editing = l->editingPath();
  EXPECT_EQ(editing->nodes()[0]->type(), PathNodeCorner);
  EXPECT_EQ(editing->nodes()[1]->type(), PathNodeFullCurve);
  EXPECT_EQ(editing->nodes()[4]->type(), PathNodeFullCurve);
  EXPECT_EQ(l->path()->nodes()[0]->type(), PathNodeSemiCurveOut);
}

// The new text keeps the width per character: BOOM is 200 wide, 50 for each letter, so KABOOM gets
// 6 x 50 = 300. The height stays.
TEST(Lettering, ChangeStringScalesWidthPerCharacter) {
  Ref<Lettering> l = shapeLettering("BOOM");
  l->changeString("KABOOM");
  EXPECT_NEAR(l->size().width, 300, 1e-3);
  EXPECT_NEAR(l->size().height, 80, 1e-9);
  EXPECT_EQ(l->string(), "KABOOM");

  // An empty string is refused.
  l->changeString(QString());
  EXPECT_EQ(l->string(), "KABOOM");
  EXPECT_NEAR(l->size().width, 300, 1e-3);

  // From an empty string the width is that of a new lettering: n x p / 2 at 48 points.
  Ref<Lettering> empty = shapeLettering(QString());
  // With zero characters there is no width per character to carry over, and a division by zero
  // would spread to the centre. The width becomes 3 x 48 / 2 = 72 instead, while the height stays
  // 80.
  empty->changeString("ZAP");
  EXPECT_NEAR(empty->size().width, 72, 1e-3);
  EXPECT_TRUE(std::isfinite(empty->center().x));
  EXPECT_NEAR(empty->size().height, 80, 1e-9);
}

// The plain fields have to come back unchanged, but the layout path is stored as text with limited
// decimals and so is compared through its text form.
TEST(Lettering, ArchiveRoundTripKeepsFieldsAndLayoutPathToFiveDecimals) {
  TemporaryFolder folder;
  Ref<Lettering> l = shapeLettering("WHAM");
  l->setSkew(1.5f);
  l->setSpread(0.25f);
  l->setStagger(3);
  l->setTilt(7);
  l->setVerticalSpread(2);
  l->setTopNodeIsEdited(true);
  auto layout = ZVBezierPath::bezierPath();
  layout->moveToPoint({1.123456789, 2});
  layout->curveToPointControlPoint1ControlPoint2({200.987654321, 40}, {50, -20}, {150, 100});
  l->setLayoutPath(layout);
  l->setScalePoints({{0, 30}, {0.25, 50}, {1, 30}});

  Ref<Lettering> read = roundTrip(Value(l), folder).asRef<Lettering>();
  ASSERT_TRUE(read);
  EXPECT_EQ(read->string(), "WHAM");
  EXPECT_FLOAT_EQ(read->skew(), 1.5f);
  EXPECT_FLOAT_EQ(read->spread(), 0.25f);
  EXPECT_FLOAT_EQ(read->stagger(), 3);
  EXPECT_FLOAT_EQ(read->tilt(), 7);
  EXPECT_FLOAT_EQ(read->verticalSpread(), 2);
  EXPECT_TRUE(read->topNodeIsEdited());
  EXPECT_FALSE(read->bottomNodeIsEdited());
  EXPECT_TRUE(read->path()->isEqualToPath(l->path().get()));
  EXPECT_EQ(read->scalePoints(), l->scalePoints());
  ASSERT_TRUE(read->layoutPath());
  EXPECT_EQ(NSStringFromZVBezierPath(read->layoutPath().get()), NSStringFromZVBezierPath(layout.get()));
  EXPECT_NEAR(read->layoutPath()->elements()[0].points[0].x, 1.12345, 1e-5);

  // Layout paths differing beyond the third decimal compare equal; a tilt does not.
  Ref<Lettering> near = Value(l->copy()).asRef<Lettering>();
  ASSERT_TRUE(near);
  auto shifted = layout->copyPath();
  shifted->transformUsingAffineTransform(AffineTransformMakeTranslation(0.0001, 0));
  near->setLayoutPath(shifted);
  EXPECT_TRUE(near->isEqualToElement(l.get()));
  near->setTilt(8);
  EXPECT_FALSE(near->isEqualToElement(l.get()));
  Ref<Lettering> nan = Value(l->copy()).asRef<Lettering>();
  // NaN is unequal to itself, so comparing a lettering with itself must fail here. A shortcut that
  // accepts equal pointers would break this.
  nan->setSkew(NAN);
  EXPECT_FALSE(nan->isEqualToElement(nan.get()));
}

namespace {
// Wraps the given elements in a small Lettering archive with a 10 x 10 frame at the origin and the
// string POW. The body supplies the envelope points and optional keys; the points, not this frame,
// decide the frame that is read.
QByteArray letteringXML(const QByteArray& body) {
  return "<?xml version=\"1.0\"?><xg:Lettering xmlns:xg=\"x\" xmlns:zv=\"z\" xmlns:zva=\"a\" zva:oid=\"1\">"
         "<xg:frame><zv:rect zva:x=\"0\" zva:y=\"0\" zva:w=\"10\" zva:h=\"10\"/></xg:frame>"
         "<xg:string><zv:string zva:string=\"POW\"/></xg:string>" +
         body + "</xg:Lettering>";
}

// Writes one envelope point in archive form. The index fills both places of %1, so point(1, 420,
// 200) opens and closes xg:point1.
QByteArray point(int i, double x, double y) {
  return QStringLiteral("<xg:point%1><zv:point zva:x=\"%2\" zva:y=\"%3\"/></xg:point%1>").arg(i).arg(x).arg(y).toUtf8();
}
}  // namespace

// The archive numbers the corners 0 to 3 around the box and puts the top and bottom middles last,
// as 4 and 5. The path wants the middles between the corners, so points 1, 2 and 3 land at nodes
// 2, 3 and 5. The missing tilt reads as 0.
TEST(Lettering, OlderArchiveWithSixPointsAndNoTilt) {
  // Corners of a 120 x 40 box at (300, 200), middles on the edge middles.
  QByteArray points = point(0, 300, 200) + point(1, 420, 200) + point(2, 420, 240) + point(3, 300, 240) +
                      point(4, 360, 200) + point(5, 360, 240) +
                      "<xg:layoutPath><zv:string zva:string=\"M 0 0 L 50.123456 0 \"/></xg:layoutPath>";
  Ref<Lettering> read = readXML(letteringXML(points)).asRef<Lettering>();
  ASSERT_TRUE(read);
  EXPECT_EQ(read->string(), "POW");
  EXPECT_EQ(read->tilt(), 0);
  expectRectNear(read->frame(), 300, 200, 120, 40);
  const auto& nodes = read->path()->nodes();
  ASSERT_EQ(nodes.size(), 6u);
  EXPECT_EQ(nodes[0]->location(), (Point{300, 200}));
  EXPECT_EQ(nodes[2]->location(), (Point{420, 200}));
  EXPECT_EQ(nodes[3]->location(), (Point{420, 240}));
  EXPECT_EQ(nodes[5]->location(), (Point{300, 240}));
  // A layout path in text form without scale points is read; the layout path follows
  // the envelope's centre.
  ASSERT_TRUE(read->layoutPath());
  EXPECT_NEAR(read->layoutPath()->length(), 50.123, 1e-3);
  EXPECT_TRUE(read->scalePoints().empty());

  // Off-middle points come out straight unless the archive sets the node flag.
  QByteArray arched = point(0, 0, 0) + point(1, 100, 0) + point(2, 100, 50) + point(3, 0, 50) + point(4, 50, -30) +
                      point(5, 50, 50);
  Ref<Lettering> straight = readXML(letteringXML(arched)).asRef<Lettering>();
  ASSERT_TRUE(straight);
  // Point 4 lies 30 above the top edge, yet without the flag the top middle is put level with the
  // corner.
  EXPECT_NEAR(straight->path()->nodes()[1]->location().y, straight->path()->nodes()[0]->location().y, 1e-9);
  Ref<Lettering> kept = readXML(letteringXML("<xg:topNodeIsEdited><zv:number zva:number=\"1\" zva:type=\"c\"/>"
                                             "</xg:topNodeIsEdited>" + arched))
                            .asRef<Lettering>();
  ASSERT_TRUE(kept);
  EXPECT_LT(kept->path()->nodes()[1]->location().y, kept->path()->nodes()[0]->location().y - 10);
}

// A string that cannot be parsed as a path gives no layout path, and the scale points then take
// their defaults. A readable path without scale points behaves differently and leaves them empty.
TEST(Lettering, UnreadableLayoutPathFallsBackToDefaultScalePoints) {
  Ref<Lettering> read = readXML(letteringXML(point(0, 0, 0) + point(1, 10, 0) + point(2, 10, 10) + point(3, 0, 10) +
                                             point(4, 5, 0) + point(5, 5, 10) +
                                             "<xg:layoutPath><zv:string zva:string=\"junk\"/></xg:layoutPath>"))
                            .asRef<Lettering>();
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->layoutPath());
  EXPECT_EQ(read->scalePoints(), defaultLetteringScalePoints());
}

TEST(Lettering, CopyIsEqualAndRebuildsItsOwnCaches) {
  Ref<Lettering> l = shapeLettering("ZOK");
  l->setStagger(2);
  ASSERT_FALSE(l->transformedGlyphs().empty());
  Ref<Lettering> c = Value(l->copy()).asRef<Lettering>();
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->isEqualToElement(l.get()));
  // Has to be checked before the glyph counts are compared, because asking the copy for its glyphs
  // makes it build them.
  EXPECT_TRUE(c->needsGlyphRebuild());
  EXPECT_NE(c->path().get(), l->path().get());
  EXPECT_EQ(c->transformedGlyphs().size(), l->transformedGlyphs().size());
}

// A row names a changed key and the mark it sets: text and font touch the glyphs, skew and tilt
// only their bounds, and size, paths and path alignment the cached outlines. Moving the centre
// sets none.
TEST(Lettering, ChangeTrackingMarksTheRightCache) {
  struct Case {
    QString key;
    bool glyphs, bounds, cached;
  } cases[] = {{"string", true, false, false},  {StyleFontFont, true, false, false}, {"size", false, false, true},
               {"path", false, false, true},    {"layoutPath", false, false, true},  {StyleLetteringLayoutAlignWithPath, false, false, true},
               {"skew", false, true, false},    {"tilt", false, true, false},        {"center", false, false, false}};
  for (const Case& c : cases) {
    Ref<Lettering> l = shapeLettering("AB");
    // Builds the glyphs first, which clears the marks; otherwise a mark left from creation would
    // hide the effect of the key.
    l->transformedGlyphs();
    l->keyPathChangedFromValueToValue(c.key, Value(), Value());
    EXPECT_EQ(l->needsGlyphRebuild(), c.glyphs) << c.key.toStdString();
    EXPECT_EQ(l->needsGlyphsBoundsRebuild(), c.bounds) << c.key.toStdString();
    EXPECT_EQ(l->needsCachedPathRebuild(), c.cached) << c.key.toStdString();
  }
  // A replaced style with another font marks the glyphs; the same font does not.
  Ref<Lettering> l = shapeLettering("AB");
  l->transformedGlyphs();
  Ref<StyleDef> same = letteringStyle();
  l->keyPathChangedFromValueToValue("styleDef", Value(same), Value());
  EXPECT_FALSE(l->needsGlyphRebuild());
  Ref<StyleDef> other = letteringStyleWithFont("DejaVuSans", 30);
  l->keyPathChangedFromValueToValue("styleDef", Value(other), Value());
  EXPECT_TRUE(l->needsGlyphRebuild());
  // The end of the path transaction marks the outlines.
  Ref<Lettering> t = shapeLettering("AB");
  t->transformedGlyphs();
  t->transactionDidEnd(kZCKLetteringTransactionPath);
  EXPECT_TRUE(t->needsCachedPathRebuild());
}

TEST(Lettering, EditingFlagPostsAroundTheChange) {
  Ref<Lettering> l = shapeLettering("AB");
  NotificationLog log({ElementWillChangeNotification, ElementDidChangeNotification});
  l->setTextIsBeingEdited(true);
  EXPECT_TRUE(l->textIsBeingEdited());
  ASSERT_EQ(log.entries.size(), 2u);
  EXPECT_EQ(log.entries[0], "ElementWillChangeNotification:textIsBeingEdited");
  // The constant ElementDidChangeNotification has the text ElementChangedNotification, so the
  // logged name differs from the identifier.
  EXPECT_EQ(log.entries[1], "ElementChangedNotification:textIsBeingEdited");
}

// 36.5 differs from the default of 5.0, so a size dropped by the archive or by the copy would
// show.
TEST(LetteringArtGuide, FontSizeArchivedCopiedAndDefaulted) {
  TemporaryFolder folder;
  auto guide = make<LetteringArtGuide>();
  EXPECT_EQ(guide->fontSize(), 5.0);
  guide->setFontSize(36.5);
  guide->setTag(3);
  Ref<LetteringArtGuide> back = roundTrip(Value(guide), folder).asRef<LetteringArtGuide>();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->fontSize(), 36.5);
  EXPECT_EQ(back->tag(), 3);
  Ref<LetteringArtGuide> copy = Value(guide->copy()).asRef<LetteringArtGuide>();
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->fontSize(), 36.5);
  EXPECT_EQ(LetteringArtGuide::undoableProperties().front(), "fontSize");
  // Without the key the guide keeps its default size.
  Ref<LetteringArtGuide> bare = readXML("<?xml version=\"1.0\"?><xg:LetteringArtGuide xmlns:xg=\"x\" xmlns:zv=\"z\" "
                                        "xmlns:zva=\"a\" zva:oid=\"1\"></xg:LetteringArtGuide>")
                                    .asRef<LetteringArtGuide>();
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->fontSize(), 5.0);
}
