// Tail ends and connector nodes moved to degenerate places keep every stored coordinate
// a finite number, whatever the tail's type and kind.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "BalloonFixtures.h"
#include "Dozoruzidov/ZVDarevEro/Model/PathNode.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"

using namespace vg;
using namespace vg::test;

namespace {

bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }
// Finite, and no empty path's bounds of huge negative size.
bool finite(const Rect& r) {
  // A NaN size fails as well, because every comparison with NaN is false, and an infinite one
  // fails the upper limit.
  return finite(r.origin) && r.size.width >= 0 && r.size.height >= 0 && r.size.width < 1e12 && r.size.height < 1e12;
}
// A missing node counts as finite, since a part without a bend has nothing to check.
bool finite(const PathNode* n) { return !n || (finite(n->location()) && finite(n->controlPoint1()) && finite(n->controlPoint2())); }

// Every coordinate the balloon stores or derives from its parts.
::testing::AssertionResult balloonIsFinite(Balloon* balloon) {
  if (!finite(balloon->center()) || !finite(balloon->frame())) return ::testing::AssertionFailure() << "balloon frame";
  for (Tail* t : balloon->tails()) {
    if (!finite(t->endPoint()) || !finite(t->startPoint()) || !finite(t->curvature()))
      return ::testing::AssertionFailure() << "tail " << t->description().toStdString();
    if (!finite(t->tailFrame())) return ::testing::AssertionFailure() << "tail outline";
  }
  for (Bubble* b : balloon->bubbles())
    if (!finite(b->frame()) || !finite(b->curvature())) return ::testing::AssertionFailure() << "bubble";
  // An empty outline is skipped: its bounds are not a usable rectangle and would fail the check
  // without any bad coordinate.
  Ref<ZVBezierPath> outline = balloon->unitedOutline();
  if (outline && !outline->isEmpty() && !finite(outline->bounds())) return ::testing::AssertionFailure() << "outline";
  return ::testing::AssertionSuccess();
}

TEST(TailEndMoves, DegenerateEndsLeaveEveryCoordinateFinite) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const Point centre{200, 150};
  for (int type : {kTailTypeCurved, kTailTypeStraight, kTailTypeJagged})
    for (int kind = 0; kind <= kTailKindStroked; ++kind)
      for (int bubbleType : {kBubbleTypeSpeech}) {
        SCOPED_TRACE(testing::Message() << "type " << type << " kind " << kind << " bubble " << bubbleType);
        Ref<Balloon> balloon = simpleBalloon(bubbleType, centre, {120, 60}, {100, 260});
        addBubble(balloon.get(), {360, 150}, {80, 40});
        balloon->setTailType(type);
        balloon->setIntValueForKey(kind, StyleBalloonTailKind);
        Tail* tail = balloon->tails().front();
        // Read once, before the first move: the bubble's centre, the tail's own start, a point
        // barely off the centre, a far one, two that are not finite, and the original tip. The
        // moves build on each other, so the last one also shows that the tail recovers.
        const Point ends[] = {centre, tail->startPoint(), {201, 151}, {1e12, -1e12}, {nan, 10}, {inf, -inf}, {100, 260}};
        for (Point end : ends) {
          tail->moveEndPoint(end);
          // The balloon derives its frame from its parts, so it has to be updated before the check
          // can see the effect of the move.
          balloon->updateGeometryFromSubcomponents();
          ASSERT_TRUE(balloonIsFinite(balloon.get())) << end.x << ", " << end.y;
        }
        // The connector's node onto its own ends.
        Bubble* second = balloon->bubbles().back();
        // Each place makes a stretch of the connector shrink to nothing or nearly so, where a
        // direction can no longer be computed from its length.
        for (Point at : {centre, second->center(), balloon->tailOriginForBubble(second)}) {
          // The node is changed as a copy and handed back through the setter. The second bubble
          // must have a node for this.
          auto node = second->curvature()->mutableCopyNode();
          node->changeLocation(at);
          second->setCurvature(node.get());
          balloon->updateGeometryFromSubcomponents();
          ASSERT_TRUE(balloonIsFinite(balloon.get())) << at.x << ", " << at.y;
        }
      }
}

TEST(TailEndMoves, EndsBeyondThePlaneAreHeldAtItsEdge) {
  Ref<Balloon> balloon = simpleBalloon(0, {200, 150}, {120, 60}, {100, 260});
  Tail* tail = balloon->tails().front();
  tail->moveEndPoint({std::numeric_limits<double>::quiet_NaN(), 1e30});
  // The y of 1e30 is cut to the limit of 1e7. For the NaN in x any finite value will do.
  EXPECT_EQ(tail->endPoint().y, 1e7);
  EXPECT_TRUE(std::isfinite(tail->endPoint().x));
  // An ordinary end afterwards is stored exactly, with no trace of the limited one.
  tail->moveEndPoint({300, 400});
  EXPECT_EQ(tail->endPoint(), (Point{300, 400}));
}

}  // namespace
