/*
 * Runs one boolean operation, chosen by an integer code, on pairs of paths and compares the result
 * with plain geometry. A table of shape pairs carries the expected areas, and the shapes' signed
 * distances say which sample points belong inside, so both the size and the position of a result
 * are checked. The table is run as built, with reversed outlines, and for side effects on the
 * operands. The remaining tests cover identical shapes, empty or null operands, unknown codes, a
 * self-crossing outline, holes and a debug log message. The log test changes process-wide logging
 * state and puts the sink and threshold back before it checks anything.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierPathEdge.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierPathVertex.h"
#include "PathTestSupport.h"
#include "Platform/Foundation/UnifiedLog.h"
#include "ShapeTestSupport.h"

using namespace vg;
using namespace vg::test;

namespace {

// Passed on as plain integers, so a test can also hand over codes outside 0 to 2.
constexpr int32_t kSubtract = 0, kIntersect = 1, kUnion = 2;
constexpr double kPi = std::numbers::pi;

// One pair of shapes with the area expected from each operation; subtractArea is a minus b, so the
// order of the pair matters.
struct Case {
  const char* name;
  Shape a, b;
  double subtractArea, intersectArea, unionArea;
};

const double kDisc = kPi * 2500;  // radius 50

// The areas follow from inclusion and exclusion. Two 100 by 100 rects offset by 50 share 50 * 50 =
// 2500, leaving 7500 and a union of 20000 - 2500 = 17500. A disc of radius 40 centred on a rect's
// side has half its area inside, kPi * 1600 / 2 = kPi * 800. Pairs that merely touch share no
// area, so their intersection is 0.
const Case kCases[] = {
    {"overlapping rects", Shape::rect(0, 0, 100, 100), Shape::rect(50, 50, 100, 100), 7500, 2500, 17500},
    {"overlapping circles", Shape::disc(0, 0, 50), Shape::disc(50, 0, 50), kDisc - lensArea(50, 50),
     lensArea(50, 50), 2 * kDisc - lensArea(50, 50)},
    {"rect and circle", Shape::rect(0, 0, 100, 100), Shape::disc(100, 50, 40), 10000 - kPi * 800, kPi * 800,
     10000 + kPi * 800},
    {"circle and rect", Shape::disc(100, 50, 40), Shape::rect(0, 0, 100, 100), kPi * 800, kPi * 800,
     10000 + kPi * 800},
    {"cross of rects", Shape::rect(0, 40, 100, 20), Shape::rect(40, 0, 20, 100), 1600, 400, 3600},
    {"touching corners", Shape::rect(0, 0, 100, 100), Shape::rect(100, 100, 50, 50), 10000, 0, 12500},
    {"shared edge", Shape::rect(0, 0, 100, 100), Shape::rect(100, 0, 100, 100), 10000, 0, 20000},
    {"part of an edge shared", Shape::rect(0, 0, 100, 100), Shape::rect(100, 25, 50, 50), 10000, 0, 12500},
    {"circle touching a side from inside", Shape::rect(0, 0, 100, 100), Shape::disc(50, 50, 50), 10000 - kDisc,
     kDisc, 10000},
    {"circle touching one side from inside", Shape::rect(0, 0, 200, 200), Shape::disc(100, 50, 50),
     40000 - kDisc, kDisc, 40000},
    {"circle touching one side from outside", Shape::rect(0, 0, 200, 200), Shape::disc(100, 250, 50), 40000, 0,
     40000 + kDisc},
    {"disjoint", Shape::rect(0, 0, 100, 100), Shape::disc(300, 50, 50), 10000, 0, 10000 + kDisc},
    {"circle inside rect (hole)", Shape::rect(0, 0, 200, 200), Shape::disc(100, 100, 50), 40000 - kDisc, kDisc,
     40000},
    {"rect inside circle", Shape::rect(-20, -20, 40, 40), Shape::disc(0, 0, 50), 0, 1600, kDisc},
};

// A code other than 0 or 1 falls through to the union area, so call it with the three known codes
// only.
double expectedArea(const Case& c, int32_t op) {
  return op == kSubtract ? c.subtractArea : op == kIntersect ? c.intersectArea : c.unionArea;
}

// Signed distance is negative inside a shape. A point exactly on an outline counts as outside,
// which wrongSamples never has to decide because it skips points that close.
bool expectedInside(const Case& c, int32_t op, Point p) {
  const bool inA = c.a.signedDistance(p) < 0, inB = c.b.signedDistance(p) < 0;
  return op == kSubtract ? inA && !inB : op == kIntersect ? inA && inB : inA || inB;
}

// Sample points away from both outlines that the result places wrongly.
int wrongSamples(const Case& c, int32_t op, const ZVBezierPath& result) {
  int wrong = 0;
  // Starting at -60 leaves room around discs centred on the origin with radius 50, and 360 passes
  // the disjoint disc, which ends at x = 350.
  for (double x = -60; x <= 360; x += 7) {
    for (double y = -60; y <= 260; y += 7) {
      const Point p{x, y};
      // Cubic curves only approximate a circle, so a point within 1 of either outline could fall
      // on either side without the result being wrong. Both outlines count, even where one runs
      // through the inside of a union.
      if (std::fabs(c.a.signedDistance(p)) < 1 || std::fabs(c.b.signedDistance(p)) < 1) continue;
      if (result.containsPoint(p) != expectedInside(c, op, p)) ++wrong;
    }
  }
  // Returning a count lets the caller report one failure per result, not one per sample.
  return wrong;
}

}  // namespace

// Checks the fixtures themselves: the other tests start from clockwise shapes, and the curved
// circle must match the exact disc area within 0.1 percent, about 7.9 of 7854, for their
// tolerances to mean anything.
TEST(ZVBezierPathBooleanOperation, TestShapesAreClockwise) {
  EXPECT_TRUE(clockwiseRect(0, 0, 10, 10)->isClockwise());
  EXPECT_TRUE(clockwiseCircle(0, 0, 10)->isClockwise());
  EXPECT_NEAR(evenOddArea(*clockwiseCircle(0, 0, 50)), kDisc, kDisc * 1e-3);
}

TEST(ZVBezierPathBooleanOperation, AreasAndSamplePointsOfTheThreeOperations) {
  for (const Case& c : kCases) {
    Ref<ZVBezierPath> a = c.a.path(), b = c.b.path();
    for (int32_t op : {kSubtract, kIntersect, kUnion}) {
      Ref<ZVBezierPath> result = a->bezierPathWithBooleanOperationWithBezierPath(op, b.get());
      const std::string what = std::string(c.name) + " operation " + std::to_string(op) + ": " +
                               result->description().toStdString();
      const double expected = expectedArea(c, op);
      // The fixed 20 gives a result of expected area 0 some room for slivers, where a percentage
      // alone would allow none. For 7500 the tolerance is 20 + 37.5 = 57.5.
      EXPECT_NEAR(evenOddArea(*result), expected, 20 + expected * 0.005) << what;
      EXPECT_EQ(wrongSamples(c, op, *result), 0) << what;
    }
  }
}

TEST(ZVBezierPathBooleanOperation, EitherInputMayTurnEitherWay) {
  for (const Case& c : kCases) {
    // The bits of turns choose what is reversed: 1 turns a, 2 turns b, 3 turns both. 0 is left out
    // because the test above covers unreversed inputs.
    for (int turns = 1; turns < 4; ++turns) {
      Ref<ZVBezierPath> a = c.a.path(), b = c.b.path();
      if (turns & 1) a = a->bezierPathByReversingPath();
      if (turns & 2) b = b->bezierPathByReversingPath();
      for (int32_t op : {kSubtract, kIntersect, kUnion}) {
        Ref<ZVBezierPath> result = a->bezierPathWithBooleanOperationWithBezierPath(op, b.get());
        const std::string what = std::string(c.name) + " turns " + std::to_string(turns) + " operation " +
                                 std::to_string(op) + ": " + result->description().toStdString();
        // Direction does not change which points a simple outline encloses, so the same table
        // values apply.
        const double expected = expectedArea(c, op);
        EXPECT_NEAR(evenOddArea(*result), expected, 20 + expected * 0.005) << what;
        EXPECT_EQ(wrongSamples(c, op, *result), 0) << what;
      }
    }
  }
}

TEST(ZVBezierPathBooleanOperation, ShapeWithItself) {
  for (const Shape& s : {Shape::rect(0, 0, 100, 100), Shape::disc(0, 0, 50)}) {
    Ref<ZVBezierPath> a = s.path(), b = s.path();
    // Measured from the path rather than taken from kDisc, so the error of the curved circle does
    // not count against the operation.
    const double area = evenOddArea(*a);
    EXPECT_NEAR(evenOddArea(*a->bezierPathWithBooleanOperationWithBezierPath(kUnion, b.get())), area, area * 0.005);
    EXPECT_NEAR(evenOddArea(*a->bezierPathWithBooleanOperationWithBezierPath(kIntersect, b.get())), area,
                area * 0.005);
    // Coinciding outlines should cancel; an area up to 20 is accepted as leftover slivers.
    EXPECT_NEAR(evenOddArea(*a->bezierPathWithBooleanOperationWithBezierPath(kSubtract, b.get())), 0, 20);
  }
}

TEST(ZVBezierPathBooleanOperation, ElementCountsOfStraightResults) {
  Ref<ZVBezierPath> a = clockwiseRect(0, 0, 100, 100), b = clockwiseRect(50, 50, 100, 100);
  // A polygon of n straight edges is a move, n - 1 lines and a close.
  Ref<ZVBezierPath> both = a->bezierPathWithBooleanOperationWithBezierPath(kIntersect, b.get());
  EXPECT_EQ(subpathCount(*both), 1);
  // The overlap has corners (50, 50), (100, 50), (100, 100) and (50, 100), so 1 move, 3 lines and
  // 1 close.
  EXPECT_EQ(both->elementCount(), 5);
  Ref<ZVBezierPath> either = a->bezierPathWithBooleanOperationWithBezierPath(kUnion, b.get());
  EXPECT_EQ(subpathCount(*either), 1);
  // Three corners of a, three of b and the crossings at (100, 50) and (50, 100) make eight edges:
  // 1 + 7 + 1 = 9.
  EXPECT_EQ(either->elementCount(), 9);
  Ref<ZVBezierPath> rest = a->bezierPathWithBooleanOperationWithBezierPath(kSubtract, b.get());
  EXPECT_EQ(subpathCount(*rest), 1);
  // Three corners of a, the two crossings and b's corner (50, 50) make an L of six edges: 1 + 5 +
  // 1 = 7.
  EXPECT_EQ(rest->elementCount(), 7);
  for (const ZVBezierPath* p : {both.get(), either.get(), rest.get()}) EXPECT_EQ(p->windingRule(), 1);
}

TEST(ZVBezierPathBooleanOperation, UnknownOperationGivesAnEmptyEvenOddPath) {
  Ref<ZVBezierPath> a = clockwiseRect(0, 0, 100, 100), b = clockwiseRect(50, 50, 100, 100);
  // Takes the codes just below and just above the valid range and one far beyond it. The answer is
  // an empty path rather than null, so callers can use it without a check.
  for (int32_t op : {-1, 3, 99}) {
    Ref<ZVBezierPath> result = a->bezierPathWithBooleanOperationWithBezierPath(op, b.get());
    EXPECT_TRUE(result->isEmpty());
    EXPECT_EQ(result->windingRule(), 1);
  }
}

// A null argument and an empty path both stand for an empty region: intersecting with it gives
// nothing, subtracting it or uniting with it leaves the other shape whole, and nothing minus a
// stays nothing. The results are dereferenced directly, so a null answer would crash the test.
TEST(ZVBezierPathBooleanOperation, EmptyAndMissingInputs) {
  Ref<ZVBezierPath> a = clockwiseRect(0, 0, 100, 100), empty = ZVBezierPath::bezierPath();
  EXPECT_TRUE(a->bezierPathWithBooleanOperationWithBezierPath(kIntersect, empty.get())->isEmpty());
  EXPECT_TRUE(empty->bezierPathWithBooleanOperationWithBezierPath(kIntersect, a.get())->isEmpty());
  EXPECT_TRUE(a->bezierPathWithBooleanOperationWithBezierPath(kIntersect, nullptr)->isEmpty());
  EXPECT_NEAR(evenOddArea(*a->bezierPathWithBooleanOperationWithBezierPath(kSubtract, empty.get())), 10000, 1);
  EXPECT_NEAR(evenOddArea(*a->bezierPathWithBooleanOperationWithBezierPath(kUnion, nullptr)), 10000, 1);
  EXPECT_NEAR(evenOddArea(*empty->bezierPathWithBooleanOperationWithBezierPath(kUnion, a.get())), 10000, 1);
  EXPECT_TRUE(empty->bezierPathWithBooleanOperationWithBezierPath(kSubtract, a.get())->isEmpty());
}

TEST(ZVBezierPathBooleanOperation, InputsAreNeverChangedNorAnswered) {
  for (const Case& c0 : kCases) {
    const Case* c = &c0;
    Ref<ZVBezierPath> a = c->a.path(), b = c->b.path();
    // Snapshots taken before the first operation; the comparison after the loops covers all six
    // calls at once.
    Ref<ZVBezierPath> a0 = a->copyPath(), b0 = b->copyPath();
    for (int32_t op : {kSubtract, kIntersect, kUnion}) {
      for (bool swapped : {false, true}) {
        const ZVBezierPath* receiver = swapped ? b.get() : a.get();
        const ZVBezierPath* argument = swapped ? a.get() : b.get();
        Ref<ZVBezierPath> result = receiver->bezierPathWithBooleanOperationWithBezierPath(op, argument);
        EXPECT_NE(result.get(), a.get()) << c->name << " " << op;
        EXPECT_NE(result.get(), b.get()) << c->name << " " << op;
        // Changing the result also exposes shared storage: if it were tied to a or b, the added
        // line would show up in the isEqual checks below.
        result->lineToPoint({1000, 1000});  // the answer is the caller's to change
      }
    }
    EXPECT_TRUE(a->isEqual(a0.get())) << c->name;
    EXPECT_TRUE(b->isEqual(b0.get())) << c->name;
  }
}

TEST(ZVBezierPathBooleanOperation, SelfIntersectingOutline) {
  // A bow tie: its left loop turns clockwise, its right loop counter-clockwise; each
  // holds 2500, and a band across the middle overlaps each by 900.
  Ref<ZVBezierPath> bowTie = pathOf({M(0, 0), L(0, 100), L(100, 0), L(100, 100), Z()});
  Ref<ZVBezierPath> band = clockwiseRect(-10, 40, 120, 20);
  // Distance from the nearer vertical side. At x = 20 and at x = 80 it is 20, so the tie covers y
  // from 20 to 80 there; at x = 50 the loops pinch to a single point and nothing is inside.
  auto inTie = [](Point p) {
    const double across = p.x < 50 ? p.x : 100 - p.x;
    return across > 0 && across < std::min(p.y, 100 - p.y);
  };
  auto inBand = [](Point p) { return p.x > -10 && p.x < 110 && p.y > 40 && p.y < 60; };
  for (bool swapped : {false, true}) {
    const ZVBezierPath* receiver = swapped ? band.get() : bowTie.get();
    const ZVBezierPath* argument = swapped ? bowTie.get() : band.get();
    Ref<ZVBezierPath> either = receiver->bezierPathWithBooleanOperationWithBezierPath(kUnion, argument);
    // The loops hold 2 * 2500, the band 120 * 20 = 2400, and the two overlaps of 900 were counted
    // twice, leaving 5600. Straight edges allow a tolerance of 1.
    EXPECT_NEAR(evenOddArea(*either), 5000 + 2400 - 1800, 1) << swapped;
    // With these starts and a step of 5.5 no sample lands on an edge of the tie or the band (x
    // goes from -4 to 1.5, y from 39 to 44.5), so no margin has to be skipped.
    for (double x = -15; x <= 115; x += 5.5)
      for (double y = -5; y <= 105; y += 5.5)
        EXPECT_EQ(either->containsPoint({x, y}), inTie({x, y}) || inBand({x, y})) << x << "," << y << " " << swapped;
  }
  // The loops are traced only where they turn clockwise, as the operation asks of its
  // inputs: the left loop's share of the difference and the intersection is right.
  Ref<ZVBezierPath> rest = bowTie->bezierPathWithBooleanOperationWithBezierPath(kSubtract, band.get());
  Ref<ZVBezierPath> both = bowTie->bezierPathWithBooleanOperationWithBezierPath(kIntersect, band.get());
  // Stays left of x = 50, since only the left loop's share is promised here.
  for (double x = 0.5; x < 50; x += 5.5) {
    for (double y = 0.5; y < 100; y += 5.5) {
      EXPECT_EQ(rest->containsPoint({x, y}), inTie({x, y}) && !inBand({x, y})) << x << "," << y;
      // Checked one way: a sample the intersection holds must lie in both shapes, while one it
      // leaves out is not reported.
      if (both->containsPoint({x, y})) {
        EXPECT_TRUE(inTie({x, y}) && inBand({x, y})) << x << "," << y;
      }
    }
  }
}

TEST(ZVBezierPathBooleanOperation, UnknownParentageIsLoggedAtDebug) {
  QStringList texts;
  // The sink writes into the local texts by reference, so it has to be removed before this
  // function returns.
  UnifiedLog::setCaptureSink([&](const LogEntry& entry) { texts << entry.text; });
  const uint32_t threshold = ZVLogThreshold();
  ZVLogSetThreshold(ZVLogLevelDebug);
  ZVLogSetDebugFilter(nullptr);
  // Every edge of a square met with itself runs along the other square.
  Ref<ZVBezierPath> a = clockwiseRect(0, 0, 10, 10), b = clockwiseRect(0, 0, 10, 10);
  Ref<ZVBezierPath> both = a->bezierPathWithBooleanOperationWithBezierPath(kIntersect, b.get());
  // Logging is restored before the checks, so the debug level does not carry over into later
  // tests.
  ZVLogSetThreshold(threshold);
  UnifiedLog::setCaptureSink(nullptr);
  EXPECT_NEAR(evenOddArea(*both), 100, 1);
  // Only the level at the start and the message at the end are compared, since the text between
  // them may vary.
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const QString& t) {
    return t.startsWith(QStringLiteral("DEBUG")) && t.endsWith(QStringLiteral("| found unknown parents"));
  })) << texts.join(QStringLiteral("\n")).toStdString();
}

TEST(ZVBezierPathBooleanOperation, InputsWithHolesThatDoNotCross) {
  // A ring: a disc of radius 50 with a hole of radius 20 running the other way.
  Ref<ZVBezierPath> ring = clockwiseCircle(0, 0, 50);
  ring->appendBezierPath(clockwiseCircle(0, 0, 20)->bezierPathByReversingPath().get());
  const double ringArea = kPi * (2500 - 400);
  struct HoleCase {
    const char* name;
    Ref<ZVBezierPath> other;
    double subtractArea, intersectArea, unionArea;
  };
  // Neither square meets an outline of the ring: the inner one's corners lie about 7.1 from the
  // centre, well within the hole's radius of 20. So the ring loses nothing, shares nothing, and a
  // union adds the square's 100.
  const HoleCase cases[] = {
      {"square in the hole", clockwiseRect(-5, -5, 10, 10), ringArea, 0, ringArea + 100},
      {"square outside", clockwiseRect(100, 0, 10, 10), ringArea, 0, ringArea + 100},
  };
  for (const HoleCase& c : cases) {
    EXPECT_NEAR(evenOddArea(*ring->bezierPathWithBooleanOperationWithBezierPath(kSubtract, c.other.get())),
                c.subtractArea, 20) << c.name;
    EXPECT_NEAR(evenOddArea(*ring->bezierPathWithBooleanOperationWithBezierPath(kIntersect, c.other.get())),
                c.intersectArea, 20) << c.name;
    EXPECT_NEAR(evenOddArea(*ring->bezierPathWithBooleanOperationWithBezierPath(kUnion, c.other.get())),
                c.unionArea, 20) << c.name;
  }
  // A square around the whole ring: taking the ring away leaves its hole filled.
  Ref<ZVBezierPath> square = clockwiseRect(-100, -100, 200, 200);
  Ref<ZVBezierPath> rest = square->bezierPathWithBooleanOperationWithBezierPath(kSubtract, ring.get());
  // 40000 minus the ring's area of about 6597 leaves about 33403: the square outside radius 50
  // plus the disc inside radius 20. The points below test the hole, which stays, and the band
  // between the radii, which goes.
  EXPECT_NEAR(evenOddArea(*rest), 40000 - ringArea, 20);
  EXPECT_TRUE(rest->containsPoint({0, 0}));
  EXPECT_FALSE(rest->containsPoint({35, 0}));
  EXPECT_NEAR(evenOddArea(*square->bezierPathWithBooleanOperationWithBezierPath(kIntersect, ring.get())), ringArea, 20);
  EXPECT_NEAR(evenOddArea(*square->bezierPathWithBooleanOperationWithBezierPath(kUnion, ring.get())), 40000, 20);
}
