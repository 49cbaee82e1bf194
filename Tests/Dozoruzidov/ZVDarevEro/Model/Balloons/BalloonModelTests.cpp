/*
 * Checks the balloon model by building balloons from bubbles and tails, changing one thing, and
 * comparing widths, nodes, outlines and extents with hand-worked numbers. The fixtures add parts
 * in a fixed order, and that order matters: the first bubble is the primary one, the tails start
 * from it, and each later bubble connects to the one before it. Parts are held as raw pointers
 * into the balloon, so the balloon's Ref must outlive them. Geometry taken from the parts is
 * brought up to date with updateGeometryFromSubcomponents where a test adds parts and then needs
 * the balloon's own size or centre.
 */
#include <gtest/gtest.h>

#include <functional>

#include "BalloonFixtures.h"
#include "BalloonTestSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/PathNode.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVShapeTextContainer.h"

using namespace vg;
using namespace vg::test;

namespace {

// The tolerance bounds each axis by itself, not the distance between the points.
void expectPointNear(Point a, Point b, double tolerance = 1e-6) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
}

// The 120 by 60 bubble gives a width of 10 by itself. A limit of 4 lowers that to 4, a limit of 25
// lies above it and changes nothing, and 0 means no limit rather than no width.
TEST(BalloonModel, TailWidthFollowsThePrimaryBubbleAndTheLimit) {
  auto balloon = simpleBalloon(0, {100, 100}, {120, 60}, {20, 200});
  for (auto [limit, width] : {std::pair{0, 10.0f}, {4, 4.0f}, {25, 10.0f}}) {
    balloon->setIntValueForKey(limit, StyleBalloonTailWidth);
    EXPECT_FLOAT_EQ(balloon->tailWidth(), width) << limit;
  }
  // With no bubble there is no primary to measure, so the width is 0 and the outline is an empty
  // path, not a null one.
  auto empty = Balloon::create(0, balloonStyle().get());
  EXPECT_FLOAT_EQ(empty->tailWidth(), 0);
  EXPECT_EQ(empty->primaryBubble(), nullptr);
  EXPECT_TRUE(empty->mainBubbleAndTailOutline()->isEmpty());
}

TEST(BalloonModel, ThoughtTypeSetsTheBubblesTailKind) {
  auto balloon = Balloon::create(1, balloonStyle().get());
  EXPECT_EQ(balloon->tailKind(), 0);  // the initialiser does not apply the rule
  EXPECT_FLOAT_EQ(balloon->variety(), 0.5f);
  // Going through type 2 makes the next setType(1) a real change of type, which is what applies
  // the rule.
  balloon->setType(2);
  EXPECT_EQ(balloon->tailKind(), 0);
  balloon->setType(1);
  EXPECT_EQ(balloon->tailKind(), 1);
}

TEST(BalloonModel, BubbleTypeChangesReachTailsOnlyFromThePrimary) {
  auto balloon = simpleBalloon(0, {100, 100}, {120, 60}, {20, 200});
  Bubble* primary = balloon->primaryBubble();
  Bubble* second = addBubble(balloon.get(), {300, 100}, {100, 50});
  Tail* tail = balloon->tails().front();
  // The level is compared with its value before the call, so an unchanged type must not leave a
  // transaction open.
  int before = balloon->transactionLevel();
  second->changeType(0);  // unchanged: nothing
  EXPECT_EQ(balloon->transactionLevel(), before);
  // Type 1 brings its variety of 0.5 along, but on a secondary bubble the change stays local: the
  // tail's flag and the balloon's type keep their values.
  second->setBalloonType(1);
  EXPECT_EQ(second->type(), 1);
  EXPECT_FLOAT_EQ(second->variety(), 0.5f);
  EXPECT_FALSE(tail->storedThoughtFlag());
  EXPECT_EQ(balloon->type(), 0);
  // The same call on the primary bubble also sets the balloon's type and the flag stored in the
  // tail; leaving type 1 below clears that flag again.
  primary->setBalloonType(1);
  EXPECT_EQ(balloon->type(), 1);
  EXPECT_TRUE(tail->storedThoughtFlag());
  EXPECT_TRUE(tail->isThoughtTail());  // the balloon's kind is now bubbles
  primary->changeType(5);
  EXPECT_FALSE(tail->storedThoughtFlag());
}

// A bubble's type and variety choose its text area: each change lays the text out there at
// once, as a fresh copy of the bubble would.
TEST(BalloonModel, ATypeOrVarietyChangeLaysTheTextOutInTheNewArea) {
  Ref<Balloon> balloon = Balloon::balloonWithTypeStyleAndText(0, balloonStyle().get(), QStringLiteral("Hmm, what now then?"));
  Bubble* bubble = balloon->primaryBubble();
  // Lays the text out once up front, so the first change has a settled area to be compared with.
  bubble->relayoutText();
  auto area = [](Bubble* b) { return b->textContainer()->shape()->bounds(); };
  // The changes build on each other, each starting from the state the last one left, so their
  // order is part of the test.
  const std::function<void()> changes[] = {[&] { bubble->setType(1); }, [&] { bubble->setVariety(1.0f); },
                                           [&] { bubble->setType(2); }, [&] { bubble->setType(0); }};
  for (const auto& change : changes) {
    const Rect before = area(bubble);
    change();
    // The Ref keeps the copy alive while the raw pointer from the cast is used. Only the copy is
    // laid out explicitly; the bubble has to match it through its setter alone.
    Ref<Object> copied = bubble->copy();
    auto* fresh = dynamic_cast<Bubble*>(copied.get());
    fresh->relayoutText();
    // Without this check, the comparison with the copy could pass even if the change had no effect
    // on the area.
    EXPECT_NE(area(bubble), before);
    EXPECT_EQ(area(bubble), area(fresh));
    EXPECT_EQ(bubble->isTooSmall(), fresh->isTooSmall());
  }
}

TEST(BalloonModel, PartsAndPrecedingBubbles) {
  auto balloon = simpleBalloon(0, {100, 100}, {120, 60}, {20, 200});
  Bubble* a = balloon->primaryBubble();
  Bubble* b = addBubble(balloon.get(), {300, 100}, {100, 50});
  Bubble* c = addBubble(balloon.get(), {500, 100}, {100, 50});
  // The primary bubble has nothing before it and gets the zero point. The third bubble starts from
  // the second, its direct predecessor, not from the primary.
  EXPECT_EQ(balloon->tailOriginForBubble(a), (Point{0, 0}));
  EXPECT_EQ(balloon->tailOriginForBubble(c), b->center());
  EXPECT_EQ(balloon->bubblePreceding(b), a);
  EXPECT_EQ(balloon->bubbleUnderPoint({500, 100}), c);
  // The point lies 2 right of and 2 above the tip at 20, 200, just inside the tail.
  EXPECT_EQ(balloon->tailUnderPoint({22, 198}), balloon->tails().front());
  ASSERT_TRUE(c->curvature());
  // The primary bubble never gets a connecting node.
  a->resetControlPoints();
  EXPECT_EQ(a->curvature(), nullptr);

  // Deleting the primary re-attaches the tails to the next bubble.
  balloon->deleteElement(a);
  // Only b is used from here on, as the raw pointer a does not keep the deleted bubble alive.
  EXPECT_EQ(balloon->primaryBubble(), b);
  expectPointNear(balloon->tails().front()->startPoint(), b->center());
}

// The balloon's value is optional: it is set while the parts agree and empty when they differ.
TEST(BalloonModel, AutocurveIsCommonToAllParts) {
  auto balloon = simpleBalloon(0, {100, 100}, {120, 60}, {20, 200});
  addBubble(balloon.get(), {300, 100}, {100, 50});
  ASSERT_TRUE(balloon->autocurve().has_value());
  EXPECT_TRUE(*balloon->autocurve());
  // Only the tail changes; the second bubble still curves automatically, so there is no common
  // value until the balloon's setter writes to all parts.
  balloon->tails().front()->changeAutocurve(false);
  EXPECT_FALSE(balloon->autocurve().has_value());
  balloon->setAutocurve(false);
  // Compared as an optional, because a common false and no common value are different answers.
  EXPECT_EQ(balloon->autocurve(), std::optional<bool>(false));
}

TEST(BalloonModel, FlippingMakesTheLastBubblePrimary) {
  auto balloon = simpleBalloon(0, {100, 100}, {120, 60}, {20, 200});
  Bubble* a = balloon->primaryBubble();
  Bubble* b = addBubble(balloon.get(), {300, 100}, {100, 50});
  Bubble* c = addBubble(balloon.get(), {500, 140}, {100, 50});
  // Marks the link between b and c, so the test can follow where its flag and node go.
  c->setTailIsEdited(true);
  // A secondary bubble owns the node of the link to its predecessor. The Refs keep these nodes
  // alive after the flip hands the bubbles other ones.
  Ref<PathNode> abNode(b->curvature()), bcNode(c->curvature());
  Tail* tail = balloon->tails().front();
  Point tipBefore = tail->endPoint();
  balloon->flipTailConnection();
  // Stops the test here if the count is wrong, since the next lines index up to 3.
  ASSERT_EQ(balloon->elements().size(), 4u);
  EXPECT_EQ(balloon->elements()[0].get(), tail);
  EXPECT_EQ(balloon->elements()[1].get(), c);
  EXPECT_EQ(balloon->elements()[2].get(), b);
  EXPECT_EQ(balloon->elements()[3].get(), a);
  EXPECT_EQ(balloon->primaryBubble(), c);
  // The tip moves by the step from the old primary to the new one: 500 - 100 = 400 across and 140
  // - 100 = 40 down.
  expectPointNear(tail->endPoint(), {tipBefore.x + 400, tipBefore.y + 40});
  // In the new order b follows c, so b now holds their link with its edited flag. The link runs
  // the other way, hence the flipped control points. The link now held by a was never edited.
  EXPECT_TRUE(b->isTailEdited());
  EXPECT_TRUE(b->curvature()->isEqualToPathNode(bcNode->copyWithFlippedControlPoints().get()));
  EXPECT_FALSE(a->isTailEdited());
  EXPECT_EQ(balloon->transactionLevel(), 0);

  // With one bubble there is no order to reverse, and the frame must stay as it was.
  auto single = simpleBalloon(0, {100, 100}, {120, 60}, {20, 200});
  Rect frame = single->frame();
  single->flipTailConnection();
  EXPECT_EQ(single->frame(), frame);
}

TEST(BalloonModel, MovingCarriesEveryPartAlong) {
  auto balloon = simpleBalloon(0, {100, 100}, {120, 60}, {20, 200});
  Bubble* second = addBubble(balloon.get(), {300, 100}, {100, 50});
  addTail(balloon.get(), {200, 220});
  // An edited node is shifted with its bubble, whereas an automatic one is worked out anew, so the
  // flag makes an exact offset the right expectation.
  second->setTailIsEdited(true);
  balloon->updateGeometryFromSubcomponents();
  Size size = balloon->size();
  Point centre = balloon->center();
  std::vector<Point> before;
  for (Tail* t : balloon->tails())
    for (Point p : {t->startPoint(), t->endPoint(), t->curvature()->location()}) before.push_back(p);
  Point node = second->curvature()->location();
  balloon->moveToPoint({centre.x + 15, centre.y - 7});
  std::vector<Point> after;
  for (Tail* t : balloon->tails())
    for (Point p : {t->startPoint(), t->endPoint(), t->curvature()->location()}) after.push_back(p);
  // Points are paired by index, which relies on the move keeping the order of the tails.
  for (size_t i = 0; i < before.size(); ++i) expectPointNear(after[i], {before[i].x + 15, before[i].y - 7}, 1e-9);
  expectPointNear(second->curvature()->location(), {node.x + 15, node.y - 7}, 1e-9);
  expectPointNear(balloon->center(), {centre.x + 15, centre.y - 7}, 1e-6);
  EXPECT_NEAR(balloon->size().width, size.width, 1e-6);
  EXPECT_NEAR(balloon->size().height, size.height, 1e-6);
  EXPECT_EQ(balloon->transactionLevel(), 0);
}

// The argument is the new angle, not an increment. Going from 10 to 30 turns the parts by 20
// around the balloon's centre.
TEST(BalloonModel, RotatingTurnsPartsByTheDifference) {
  auto balloon = simpleBalloon(8, {100, 100}, {120, 60}, {100, 200});
  balloon->rotateByDegrees(10);
  Point centre = balloon->center();
  Point tip = balloon->tails().front()->endPoint();
  balloon->rotateByDegrees(30);
  EXPECT_FLOAT_EQ(balloon->angle(), 30);
  EXPECT_FLOAT_EQ(balloon->primaryBubble()->angle(), 30);
  Point expected = ZVAffineTransform::transformToRotateByDegreesAroundPoint(20, centre)->transformPoint(tip);
  expectPointNear(balloon->tails().front()->endPoint(), expected, 1e-9);
  // A tail has no rotation of its own; it turns by having its points moved.
  EXPECT_EQ(balloon->tails().front()->angle(), 0);
}

TEST(BalloonModel, SimpleOutlineIsInTheBalloonsOwnFrame) {
  auto balloon = simpleBalloon(8, {100, 100}, {200, 60}, {100, 200});
  balloon->updateGeometryFromSubcomponents();
  // Taken before the turn. In page coordinates a quarter turn would swap width and height, so
  // matching this size shows that the outline is given unrotated, around the same centre.
  Size unrotated = balloon->size();
  balloon->rotateByDegrees(90);
  auto simple = balloon->outlinePathSimple(true);
  Rect b = simple->bounds();
  EXPECT_NEAR(b.size.width, unrotated.width, 1e-3);
  EXPECT_NEAR(b.size.height, unrotated.height, 1e-3);
  expectPointNear(ZVCenterOfRect(b), balloon->center(), 1e-3);
}

TEST(BalloonModel, StrokedTailsStayOutOfTheFilledOutline) {
  auto balloon = simpleBalloon(0, {100, 100}, {120, 60}, {20, 220});
  balloon->changeTailKind(kTailKindStroked);
  // The bubble ends at 100 + 30 = 130, so a bottom edge there means that the tail reaching down to
  // 220 is left out.
  Rect main = balloon->mainBubbleAndTailOutline()->bounds();
  EXPECT_GE(main.origin.y + main.size.height, 129.9);
  EXPECT_LE(main.origin.y + main.size.height, 130.1);
  // The simple outline does include the stroked tail, and hit testing near its tip below must
  // still find the balloon.
  Rect simple = balloon->outlinePathSimple(true)->bounds();
  EXPECT_GT(simple.origin.y + simple.size.height, 200);
  balloon->updateGeometryFromSubcomponents();
  EXPECT_TRUE(balloon->containsPoint({22, 215}));
}

TEST(BalloonModel, StyledExtentAddsTheShadow) {
  registerModelClasses();
  auto balloon = Balloon::create(8, balloonStyle().get());
  // The bubble spans 1 to 99 by 1 to 49. Half of the stroke width of 2 falls outside on each side,
  // giving 0 to 100 by 0 to 50.
  addBubble(balloon.get(), {50, 25}, {98, 48});
  balloon->updateGeometryFromSubcomponents();
  balloon->setFloatValueForKey(2, StyleStrokeWidth);
  balloon->setIntValueForKey(0, StyleStrokeJoinStyle);
  expectRectNear(balloon->strokedExtent(), {{0, 0}, {100, 50}}, 1e-3);
  balloon->setBoolValueForKey(true, StyleShadowEnabled);
  balloon->setFloatValueForKey(4, StyleShadowXOffset);
  balloon->setFloatValueForKey(4, StyleShadowYOffset);
  balloon->setFloatValueForKey(3, StyleShadowBlurRadius);
  // Drops the cached extent so that the next call computes it with the shadow values.
  balloon->dirtyCachedStyledExtent();
  // The shadow reaches 100 + 4 + 3 = 107 on the right. A positive y offset goes towards smaller y,
  // so the top is 0 - 4 - 3 = -7. The left and bottom edges stay with the stroke, and the height
  // is 50 + 7 = 57.
  expectRectNear(balloon->styledExtent(), {{0, -7}, {107, 57}}, 1e-3);
}

TEST(BalloonModel, ResizingScalesAlongTheBalloonsOwnAxis) {
  auto balloon = simpleBalloon(8, {100, 100}, {100, 50}, {100, 200});
  addBubble(balloon.get(), {300, 100}, {100, 50});
  balloon->updateGeometryFromSubcomponents();
  balloon->rotateByDegrees(90);
  Point centre = balloon->center();
  std::vector<Point> before;
  // Centres are compared in the balloon's own frame, where its width runs along x even after the
  // quarter turn.
  for (Bubble* b : balloon->bubbles()) before.push_back(balloon->convertPointToElement(b->center()));
  Size size = balloon->size();
  balloon->resizeToSize({size.width * 2, size.height});
  Point localCentre = balloon->convertPointToElement(centre);
  for (size_t i = 0; i < before.size(); ++i) {
    Point now = balloon->convertPointToElement(balloon->bubbles()[i]->center());
    // Doubling the width doubles each bubble's distance from the centre along that axis.
    EXPECT_NEAR(now.x - localCentre.x, 2 * (before[i].x - localCentre.x), 0.5) << i;
  }
  EXPECT_EQ(balloon->transactionLevel(), 0);
}

TEST(BalloonModel, InvalidBubbleTypesHaveNoOutlineAndDoNotCrash) {
  auto balloon = simpleBalloon(0, {100, 100}, {120, 60}, {20, 200});
  Bubble* bubble = balloon->primaryBubble();
  // The smallest int is written as a subtraction because its digits without the sign do not fit an
  // int, and the list needs elements of one type.
  for (int type : {-1, -2147483647 - 1, 12}) {
    bubble->setType(type);
    EXPECT_FALSE(bubble->outlinePath()) << type;
    EXPECT_FALSE(bubble->textOutline()) << type;
    EXPECT_FALSE(balloon->outlinePathSimple(true)->isEmpty()) << type;  // the tail is still there
  }
}

// The tail width belongs to the balloon. A bubble reads it from there and writes it there, so a
// value set on either side is seen on the other.
TEST(BalloonModel, BubbleKeysRouteToTheBalloon) {
  auto balloon = simpleBalloon(0, {100, 100}, {120, 60}, {20, 200});
  Bubble* bubble = balloon->primaryBubble();
  balloon->setIntValueForKey(7, StyleBalloonTailWidth);
  EXPECT_EQ(bubble->intValueForKey(StyleBalloonTailWidth), 7);
  bubble->setIntValueForKey(3, StyleBalloonTailWidth);
  EXPECT_EQ(balloon->intValueForKey(StyleBalloonTailWidth), 3);
  EXPECT_EQ(bubble->mainElement(), balloon.get());
  EXPECT_EQ(balloon->tails().front()->mainElement(), balloon.get());
  EXPECT_EQ(bubble->styleType(), "Balloon");
}

TEST(BalloonModel, SecondaryBubbleMovesItsNodeByTheDeltaOnlyWhenEdited) {
  auto balloon = simpleBalloon(0, {100, 100}, {120, 60}, {20, 200});
  Bubble* second = addBubble(balloon.get(), {300, 200}, {100, 50});
  Point automatic = second->curvature()->location();
  second->moveToPoint({320, 230});
  // The bubble moved by 20, 30, but an unedited node is placed anew between the bubbles and so
  // must not land at that same offset.
  EXPECT_GT(ZVDistanceBetweenPoints(second->curvature()->location(), {automatic.x + 20, automatic.y + 30}), 1);
  second->setTailIsEdited(true);
  Point edited = second->curvature()->location();
  second->moveToPoint({340, 250});
  expectPointNear(second->curvature()->location(), {edited.x + 20, edited.y + 20}, 1e-9);
  // The jagged node of two bubbles 100 apart lies at their midpoint, 2w off the line.
  second->changeAutocurve(true);
  balloon->setIntValueForKey(kTailTypeJagged, StyleBalloonTailType);
  second->moveToPoint({100 + 100, 100});
  Point node = second->curvature()->location();
  expectPointNear(node, {150, 100}, 1e-9);
  // The absolute value accepts a bend to either side of the line.
  EXPECT_NEAR(std::fabs(second->curvature()->controlPoint1().y - 100), 2 * balloon->tailWidth(), 1e-6);
}

TEST(BalloonModel, NewTailsTurnAwayFromTheOthers) {
  auto balloon = simpleBalloon(0, {100, 100}, {120, 60}, {20, 200});
  for (Tail* t : balloon->tails()) balloon->deleteElement(t);
  auto first = Tail::tailForBalloon(balloon.get());
  // The starting point lies 120 to the left of the bubble's centre and is turned by -30 degrees
  // around it.
  Point expected =
      ZVAffineTransform::transformToRotateByDegreesAroundPoint(-30, {100, 100})->transformPoint({-20, 100});
  expectPointNear(first->endPoint(), expected, 1e-9);
  expectPointNear(first->startPoint(), {100, 100});
  // The first tail has to be in the balloon before the second is made, so that the second turns
  // away from it, to +30.
  balloon->addElement(first.get());
  auto second = Tail::tailForBalloon(balloon.get());
  expectPointNear(second->endPoint(),
                  ZVAffineTransform::transformToRotateByDegreesAroundPoint(30, {100, 100})->transformPoint({-20, 100}),
                  1e-9);
}

TEST(BalloonModel, UndoOfATailPointOutsideATransactionRefreshesTheExtent) {
  auto balloon = simpleBalloon(0, {100, 100}, {120, 60}, {20, 200});
  Tail* tail = balloon->tails().front();
  balloon->styledExtent();
  // Makes sure the cache is filled, otherwise finding it empty later would prove nothing.
  ASSERT_FALSE(RectIsEmpty(balloon->cachedStyledExtent()));
  for (const char* key : {"startPoint", "endPoint", "curvature"}) {
    // Fills the cache again for each key, since the previous round emptied it.
    balloon->styledExtent();
    // Calls the change notification directly, as undo would, with empty values: the key alone
    // decides that the extent is dropped.
    tail->keyPathChangedFromValueToValue(QString::fromLatin1(key), Value(), Value());
    EXPECT_TRUE(RectIsEmpty(balloon->cachedStyledExtent())) << key;
  }
  // Inside the balloon's transaction the transaction's end does it.
  balloon->styledExtent();
  balloon->beginTransaction(kZCKElementTransactionExtent);
  // While the balloon's transaction is open the same notification leaves the cache alone.
  tail->keyPathChangedFromValueToValue(QStringLiteral("endPoint"), Value(), Value());
  EXPECT_FALSE(RectIsEmpty(balloon->cachedStyledExtent()));
  balloon->endTransaction();
}

}  // namespace
