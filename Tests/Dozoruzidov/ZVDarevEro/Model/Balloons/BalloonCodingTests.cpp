/*
 * Checks how balloons are archived, read and copied. Some tests send a live balloon through a
 * write and a read; others feed the reader XML assembled by two helpers, to cover keys that are
 * absent or out of range. Bubbles and tails hold a link back to their balloon, and both reading
 * and copying have to set it to the right one. The balloon is looked up through its page, which
 * must stay alive while the raw pointer is in use.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "../ModelTestSupport.h"
#include "BalloonFixtures.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/PathNode.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"

using namespace vg;
using namespace vg::test;

namespace {

Ref<Page> pageWith(const Ref<Balloon>& balloon) {
  auto page = make<Page>();
  page->addElement(balloon.get());
  // Adding to the page is followed by telling the balloon which page it is on, so both directions
  // of the link are set before archiving.
  balloon->changePage(page.get());
  return page;
}

Balloon* firstBalloon(const Ref<Page>& page) {
  // Gives null for a missing page, an empty page or a first element of another class, so one
  // assertion covers every way the read can fail. The pointer stays owned by the page.
  return page && !page->elements().empty() ? dynamic_cast<Balloon*>(page->elements()[0].get()) : nullptr;
}

TEST(BalloonCoding, RoundTripKeepsPartsVarietyOverrideAndLinks) {
  TemporaryFolder folder;
  auto balloon = simpleBalloon(2, {100, 100}, {120, 60}, {20, 200});
  Bubble* second = addBubble(balloon.get(), {300, 100}, {100, 50});
  second->setTailIsEdited(true);
  // Stored as a style override on the balloon, which is the value variety() has to report after
  // the read.
  balloon->setFloatValueForKey(0.3f, StyleBalloonBubbleVariety);
  balloon->changeTailKind(kTailKindBubbles);
  Ref<Page> read = roundTrip(Value(pageWith(balloon)), folder).asRef<Page>();
  Balloon* copy = firstBalloon(read);
  ASSERT_TRUE(copy);
  EXPECT_FLOAT_EQ(copy->variety(), 0.3f);
  EXPECT_EQ(copy->type(), 2);
  ASSERT_EQ(copy->bubbles().size(), 2u);
  ASSERT_EQ(copy->tails().size(), 1u);
  // The back links must lead to the balloon just read, not to the one that was written.
  for (Bubble* b : copy->bubbles()) EXPECT_EQ(b->balloon(), copy);
  EXPECT_EQ(copy->tails().front()->balloon(), copy);
  EXPECT_TRUE(copy->bubbles()[1]->isTailEdited());
  EXPECT_TRUE(copy->bubbles()[1]->curvature()->isEqualToPathNode(second->curvature()));
  EXPECT_EQ(copy->tails().front()->endPoint(), balloon->tails().front()->endPoint());
  EXPECT_TRUE(copy->tails().front()->storedThoughtFlag());  // written as reported: the bubbles kind
}

// The page has id 1 and the balloon id 2, so parts passed in need other ids. The keys go between
// the balloon's frame and its elements; tails may be appended to the bubbles, as both sit in one
// array.
QByteArray balloonXML(const QByteArray& balloonKeys, const QByteArray& bubbles) {
  return "<?xml version=\"1.0\"?><xg:Page xmlns:xg=\"x\" xmlns:zv=\"z\" xmlns:zva=\"a\" zva:oid=\"1\">"
         "<xg:frame><zv:rect zva:x=\"0\" zva:y=\"0\" zva:w=\"500\" zva:h=\"800\"/></xg:frame>"
         "<xg:elements><zv:array><xg:Balloon zva:oid=\"2\">"
         "<xg:frame><zv:rect zva:x=\"10\" zva:y=\"10\" zva:w=\"300\" zva:h=\"100\"/></xg:frame>" +
         balloonKeys + "<xg:elements><zv:array>" + bubbles + "</zv:array></xg:elements></xg:Balloon></zv:array></xg:elements></xg:Page>";
}

// The link back to id 2 relies on the balloon id fixed in balloonXML. The extra keys land inside
// the bubble, not in the balloon.
QByteArray bubbleXML(int oid, int x, const QByteArray& extra) {
  return "<xg:Bubble zva:oid=\"" + QByteArray::number(oid) + "\"><xg:frame><zv:rect zva:x=\"" + QByteArray::number(x) +
         "\" zva:y=\"10\" zva:w=\"100\" zva:h=\"50\"/></xg:frame>"
         "<xg:balloon><zv:object-ref zva:oid=\"2\"/></xg:balloon>" +
         extra + "</xg:Bubble>";
}

// Hand-written archives as older writers made them.
TEST(BalloonCoding, TypeAndVarietyAreReadOnlyWhenTheArchiveHoldsThem) {
  QByteArray pinned = "<xg:pinned><zv:number zva:number=\"0\" zva:type=\"c\"/></xg:pinned>"
                      "<xg:type><zv:number zva:number=\"5\" zva:type=\"i\"/></xg:type>"
                      "<xg:styleOverrides><zv:property-map zva:version=\"3\"><zv:property-key zva:value=\"balloon_bubbleVariety\">"
                      "<zv:number zva:number=\"0.3\" zva:type=\"f\"/></zv:property-key></zv:property-map></xg:styleOverrides>";
  Ref<Page> page = readXML(balloonXML(pinned, bubbleXML(3, 10, {}))).asRef<Page>();
  Balloon* balloon = firstBalloon(page);
  ASSERT_TRUE(balloon);
  EXPECT_EQ(balloon->type(), 5);
  EXPECT_FLOAT_EQ(balloon->variety(), 0.3f);  // the override is not reset by a missing "variety"

  // Neither "variety" nor "pinned": the older model; the variety is the type's default
  // and missing connecting nodes are computed.
  QByteArray older = "<xg:type><zv:number zva:number=\"1\" zva:type=\"i\"/></xg:type>";
  Ref<Page> old = readXML(balloonXML(older, bubbleXML(3, 10, {}) + bubbleXML(4, 200, {}))).asRef<Page>();
  Balloon* oldBalloon = firstBalloon(old);
  ASSERT_TRUE(oldBalloon);
  EXPECT_EQ(oldBalloon->type(), 1);
  // Type 1 defaults to 0.5. Nothing in this archive carries that number, so it can only come from
  // the type.
  EXPECT_FLOAT_EQ(oldBalloon->variety(), 0.5f);
  ASSERT_EQ(oldBalloon->bubbles().size(), 2u);
  // The node describes the connection to the bubble before it, so the second bubble gets one and
  // the first has none.
  EXPECT_TRUE(oldBalloon->bubbles()[1]->curvature());
  EXPECT_FALSE(oldBalloon->bubbles()[0]->curvature());
}

TEST(BalloonCoding, BalloonsWithoutBubblesAndHostileValuesAreRefused) {
  Ref<Page> page = readXML(balloonXML({}, {})).asRef<Page>();
  ASSERT_TRUE(page);
  // The page itself is read, but a balloon with an empty element array is dropped from it.
  EXPECT_EQ(firstBalloon(page), nullptr);

  QByteArray hostile = "<xg:type><zv:number zva:number=\"-7\" zva:type=\"i\"/></xg:type>"
                       "<xg:variety><zv:number zva:number=\"1e30\" zva:type=\"f\"/></xg:variety>";
  // The odd values are keys of the bubble; the balloon's own keys are left out.
  Ref<Page> read = readXML(balloonXML({}, bubbleXML(3, 10, hostile))).asRef<Page>();
  Balloon* balloon = firstBalloon(read);
  ASSERT_TRUE(balloon);
  Bubble* bubble = balloon->bubbles().front();
  // An unknown type is kept as read and does no harm later: the outline is null and the name
  // lookup falls back to "Invalid". The variety is limited to its range instead, so 1e30 becomes
  // 1.
  EXPECT_EQ(bubble->type(), -7);
  EXPECT_FLOAT_EQ(bubble->variety(), 1);
  EXPECT_FALSE(bubble->outlinePath());
  EXPECT_EQ(nameForBubbleType(bubble->type()), "Invalid");
}

TEST(BalloonCoding, LegacyTailWithoutNodeBuildsOneFromItsPoints) {
  // The tail names its balloon under the key "master". It gives plain points and no path node, and
  // the reader turns midTail into the node's location and the two controls into its control
  // points.
  QByteArray tail =
      "<xg:Tail zva:oid=\"5\"><xg:master><zv:object-ref zva:oid=\"2\"/></xg:master>"
      "<xg:midTail><zv:point zva:x=\"50\" zva:y=\"60\"/></xg:midTail>"
      "<xg:control1><zv:point zva:x=\"40\" zva:y=\"55\"/></xg:control1>"
      "<xg:control2><zv:point zva:x=\"60\" zva:y=\"65\"/></xg:control2>"
      "<xg:endTail><zv:point zva:x=\"0\" zva:y=\"200\"/></xg:endTail>"
      "<xg:startTail><zv:point zva:x=\"60\" zva:y=\"35\"/></xg:startTail></xg:Tail>";
  Ref<Page> page = readXML(balloonXML("<xg:pinned><zv:number zva:number=\"0\" zva:type=\"c\"/></xg:pinned>",
                                      bubbleXML(3, 10, {}) + tail))
                       .asRef<Page>();
  Balloon* balloon = firstBalloon(page);
  ASSERT_TRUE(balloon);
  // Tail and bubble arrive in the same element array, and the reader sorts them by class into
  // tails() and bubbles().
  ASSERT_EQ(balloon->tails().size(), 1u);
  const PathNode* node = balloon->tails().front()->curvature();
  ASSERT_TRUE(node);
  EXPECT_EQ(node->location(), (Point{50, 60}));
  EXPECT_EQ(node->controlPoint1(), (Point{40, 55}));
  EXPECT_EQ(node->controlPoint2(), (Point{60, 65}));
  // With control points on both sides of the middle point the node has to be a full curve; another
  // type would lose the bend.
  EXPECT_EQ(node->type(), PathNodeFullCurve);
  EXPECT_EQ(balloon->tails().front()->endPoint(), (Point{0, 200}));
}

TEST(BalloonCoding, CopiesPointAtTheirOwnBalloon) {
  auto balloon = simpleBalloon(0, {100, 100}, {120, 60}, {20, 200});
  addBubble(balloon.get(), {300, 100}, {100, 50});
  // Holds the copy under its base type until the cast below has taken a reference of its own.
  Ref<Object> made = balloon->copy();
  Ref<Balloon> copy(dynamic_cast<Balloon*>(made.get()));
  ASSERT_TRUE(copy);
  for (Bubble* b : copy->bubbles()) EXPECT_EQ(b->balloon(), copy.get());
  for (Tail* t : copy->tails()) EXPECT_EQ(t->balloon(), copy.get());
  // Copying must not redirect the source either: its bubbles still belong to the first balloon.
  for (Bubble* b : balloon->bubbles()) EXPECT_EQ(b->balloon(), balloon.get());
  EXPECT_TRUE(copy->isEqualToElement(balloon.get()));
  // Tails compare by their tail type only.
  EXPECT_TRUE(copy->tails().front()->isEqualToElement(balloon->tails().front()));
}

}  // namespace
