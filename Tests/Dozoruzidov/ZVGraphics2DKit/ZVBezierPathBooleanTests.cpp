// Union, intersection, subtraction and exclusive or of paths, checked by area, by
// containment of sample points and by subpath counts.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "BooleanTestSupport.h"
#include "PathTestSupport.h"

namespace vg::test {
namespace {

// The order is also the index into areas and subpaths in Case, so reordering the values would pair
// operations with the wrong expectations.
enum class Op { Union, Intersect, Subtract, Xor };

const char* opName(Op op) {
  switch (op) {
    case Op::Union: return "union";
    case Op::Intersect: return "intersect";
    case Op::Subtract: return "subtract";
    default: return "xor";
  }
}

// The argument is a pointer because these operations accept null as an empty operand; the receiver
// must exist. Xor maps to differenceWith, not to subtractWith.
Ref<ZVBezierPath> apply(Op op, const ZVBezierPath& a, const ZVBezierPath* b) {
  switch (op) {
    case Op::Union: return a.unionWith(b);
    case Op::Intersect: return a.intersectWith(b);
    case Op::Subtract: return a.subtractWith(b);
    default: return a.differenceWith(b);
  }
}

using Region = std::function<bool(Point)>;

// The comparison is strict, so a point on the outline counts as outside. checkRegion skips points
// that close to a change.
Region inCircle(double cx, double cy, double r) {
  return [=](Point p) { return std::hypot(p.x - cx, p.y - cy) < r; };
}
Region inRect(double x, double y, double w, double h) {
  return [=](Point p) { return p.x > x && p.x < x + w && p.y > y && p.y < y + h; };
}
// Captures both regions by value, so the returned predicate stays valid after the arguments are
// gone. It is the set-logic answer that the path result is compared with.
Region combined(Op op, Region a, Region b) {
  return [=](Point p) {
    bool ia = a(p), ib = b(p);
    switch (op) {
      case Op::Union: return ia || ib;
      case Op::Intersect: return ia && ib;
      case Op::Subtract: return ia && !ib;
      default: return ia != ib;
    }
  };
}
// A point in both regions is outside, as with two subpaths filled by the even-odd rule. This
// describes the ring's hole and the doubly covered lens of two circles on one path.
Region evenOdd(Region a, Region b) {
  return [=](Point p) { return a(p) != b(p); };
}

struct Case {
  const char* name;
  // Functions rather than paths, so that each operation starts from newly requested operands.
  std::function<Ref<ZVBezierPath>()> a, b;
  Region regionA, regionB;
  // A negative entry means the area is not checked, and only the sample points decide.
  double areas[4];     // union, intersect, subtract, xor
  int subpaths[4];     // -1: not checked
  // Reaches beyond both shapes, so that points which must stay outside are sampled too.
  Rect samples;
};

constexpr double kPi = 3.14159265358979323846;
const double kCircle = kPi * 50 * 50;
// The overlap of two circles of radius 50 whose centres are 60 apart: 5000 * acos(0.6) - 30 * 80,
// about 2236.
const double kLens = lensArea(50, 60);

Ref<ZVBezierPath> ring() {
  Ref<ZVBezierPath> path = rectPath(0, 0, 100, 100);
  // The inner square is added without reversing it, so the hole exists only by even-odd counting.
  // The ring's area is 10000 - 2500 = 7500.
  path->appendBezierPath(rectPath(25, 25, 50, 50).get());
  return path;
}

// One operand whose own subpaths overlap. Under even-odd the lens drops out, so its area is 2 *
// kCircle - 2 * kLens rather than that of the union.
Ref<ZVBezierPath> twoCirclesOnePath() {
  Ref<ZVBezierPath> path = circlePath(0, 0, 50);
  path->appendBezierPath(circlePath(60, 0, 50).get());
  return path;
}

std::vector<Case> cases() {
  // For the ring and the bar, the bar covers 20 * 120 = 2400 and meets the ring at top and bottom
  // in 2 * 20 * 25 = 1000. That gives a union of 7500 + 2400 - 1000 = 8900, a difference of 6500
  // and an exclusive or of 7900. Subpath counts include holes: a small square taken out of a large
  // one leaves 2 outlines, and the ring united with a disc in its hole has 3.
  return {
      {"overlapping circles", [] { return circlePath(0, 0, 50); }, [] { return circlePath(60, 0, 50); },
       inCircle(0, 0, 50), inCircle(60, 0, 50),
       {2 * kCircle - kLens, kLens, kCircle - kLens, 2 * kCircle - 2 * kLens}, {1, 1, 1, -1},
       makeRect(-60, -60, 180, 120)},
      {"overlapping rectangles", [] { return rectPath(0, 0, 100, 100); }, [] { return rectPath(50, 50, 100, 100); },
       inRect(0, 0, 100, 100), inRect(50, 50, 100, 100), {17500, 2500, 7500, 15000}, {1, 1, 1, -1},
       makeRect(-10, -10, 170, 170)},
      {"circle and rectangle", [] { return circlePath(0, 0, 50); }, [] { return rectPath(0, -100, 100, 200); },
       inCircle(0, 0, 50), inRect(0, -100, 100, 200),
       {kCircle / 2 + 20000, kCircle / 2, kCircle / 2, 20000}, {1, 1, 1, -1}, makeRect(-60, -110, 170, 220)},
      {"shape with itself", [] { return circlePath(0, 0, 50); }, [] { return circlePath(0, 0, 50); },
       inCircle(0, 0, 50), inCircle(0, 0, 50), {kCircle, kCircle, 0, 0}, {1, 1, 0, 0}, makeRect(-60, -60, 120, 120)},
      {"touching at a corner", [] { return rectPath(0, 0, 10, 10); }, [] { return rectPath(10, 10, 10, 10); },
       inRect(0, 0, 10, 10), inRect(10, 10, 10, 10), {200, 0, 100, 200}, {-1, -1, 1, -1}, makeRect(-5, -5, 30, 30)},
      {"touching along an edge", [] { return rectPath(0, 0, 10, 10); }, [] { return rectPath(10, 0, 10, 10); },
       inRect(0, 0, 10, 10), inRect(10, 0, 10, 10), {200, 0, 100, 200}, {-1, -1, 1, -1}, makeRect(-5, -5, 30, 20)},
      {"sharing part of an edge", [] { return rectPath(0, 0, 10, 10); }, [] { return rectPath(10, 5, 10, 10); },
       inRect(0, 0, 10, 10), inRect(10, 5, 10, 10), {200, 0, 100, 200}, {-1, -1, 1, -1}, makeRect(-5, -5, 30, 25)},
      {"small inside large", [] { return rectPath(0, 0, 100, 100); }, [] { return rectPath(25, 25, 50, 50); },
       inRect(0, 0, 100, 100), inRect(25, 25, 50, 50), {10000, 2500, 7500, 7500}, {1, 1, 2, 2},
       makeRect(-10, -10, 120, 120)},
      {"large around small", [] { return circlePath(0, 0, 20); }, [] { return circlePath(0, 0, 50); },
       inCircle(0, 0, 20), inCircle(0, 0, 50),
       {kCircle, kPi * 400, 0, kCircle - kPi * 400}, {1, 1, 0, 2}, makeRect(-60, -60, 120, 120)},
      {"disjoint squares", [] { return rectPath(0, 0, 10, 10); }, [] { return rectPath(30, 0, 10, 10); },
       inRect(0, 0, 10, 10), inRect(30, 0, 10, 10), {200, 0, 100, 200}, {2, 0, 1, 2}, makeRect(-5, -5, 50, 20)},
      {"ring and crossing bar", ring, [] { return rectPath(40, -10, 20, 120); },
       evenOdd(inRect(0, 0, 100, 100), inRect(25, 25, 50, 50)), inRect(40, -10, 20, 120),
       {8900, 1000, 6500, 7900}, {-1, -1, -1, -1}, makeRect(-10, -20, 120, 140)},
      {"ring and disc in its hole", ring, [] { return circlePath(50, 50, 10); },
       evenOdd(inRect(0, 0, 100, 100), inRect(25, 25, 50, 50)), inCircle(50, 50, 10),
       {7500 + kPi * 100, 0, 7500, 7500 + kPi * 100}, {3, 0, 2, 3}, makeRect(-10, -10, 120, 120)},
      {"self-overlapping outline and far square", twoCirclesOnePath, [] { return rectPath(200, 0, 10, 10); },
       evenOdd(inCircle(0, 0, 50), inCircle(60, 0, 50)), inRect(200, 0, 10, 10),
       {2 * kCircle - 2 * kLens + 100, 0, 2 * kCircle - 2 * kLens, 2 * kCircle - 2 * kLens + 100}, {-1, 0, -1, -1},
       makeRect(-60, -60, 280, 120)},
      {"self-overlapping outline and crossing bar", twoCirclesOnePath, [] { return rectPath(-70, -5, 200, 10); },
       evenOdd(inCircle(0, 0, 50), inCircle(60, 0, 50)), inRect(-70, -5, 200, 10),
       {-1, -1, -1, -1}, {-1, -1, -1, -1}, makeRect(-80, -60, 220, 120)},
  };
}

// Compares the result with the predicate on a 25 by 25 grid over samples. Unlike an area, this
// notices a piece that has the right size but lies in the wrong place.
void checkRegion(const ZVBezierPath& result, const Region& expected, const Rect& samples, const std::string& what) {
  const int n = 24;
  const double margin = 1.0;
  for (int i = 0; i <= n; ++i) {
    for (int j = 0; j <= n; ++j) {
      // The odd offsets keep samples off the round coordinates where outlines run. With a left
      // edge of -10 and a width of 120, i = 2 gives x = 0.137 instead of 0.
      Point p{samples.minX() + samples.size.width * i / n + 0.137, samples.minY() + samples.size.height * j / n + 0.113};
      bool want = expected(p);
      bool nearBoundary = false;
      // A region only answers yes or no and has no distance, so closeness is found by probing 1
      // unit in four directions. If a probe disagrees with the point itself, a boundary lies
      // between them and the sample is skipped, because curve error or rounding could decide it.
      for (Point d : {Point{margin, 0}, Point{-margin, 0}, Point{0, margin}, Point{0, -margin}}) {
        if (expected(Point{p.x + d.x, p.y + d.y}) != want) nearBoundary = true;
      }
      if (nearBoundary) continue;
      EXPECT_EQ(evenOddContains(result, p), want) << what << " at (" << p.x << ", " << p.y << ")";
    }
  }
}

TEST(ZVBezierPathBooleanTests, TableOfCases) {
  for (const Case& c : cases()) {
    for (Op op : {Op::Union, Op::Intersect, Op::Subtract, Op::Xor}) {
      int k = int(op);
      std::string what = std::string(c.name) + ", " + opName(op);
      Ref<ZVBezierPath> a = c.a(), b = c.b();
      Ref<ZVBezierPath> result = apply(op, *a, b.get());
      // Stops the test at a null result, which the following lines would dereference.
      ASSERT_TRUE(result) << what;
      EXPECT_EQ(result->windingRule(), 4) << what;
      if (c.areas[k] >= 0) {
        double expected = c.areas[k];
        // The floor of 1 serves expected areas near 0, where 0.3 percent would allow nothing. At
        // 17500 the tolerance is 52.5.
        EXPECT_NEAR(evenOddArea(*result), expected, std::max(1.0, expected * 0.003)) << what;
      }
      // Counts are given only where the table commits to one; -1 leaves the split into outlines
      // open.
      if (c.subpaths[k] >= 0) {
        EXPECT_EQ(subpathCount(*result), c.subpaths[k]) << what;
      }
      checkRegion(*result, combined(op, c.regionA, c.regionB), c.samples, what);
    }
  }
}

TEST(ZVBezierPathBooleanTests, OperandsStayUntouchedAndResultIsNew) {
  Ref<ZVBezierPath> a = circlePath(0, 0, 50), b = circlePath(60, 0, 50);
  // A width set on the receiver alone, so the check below can tell whether the result took over
  // the receiver's style or kept the default of a new path.
  a->setLineWidth(7);
  Ref<ZVBezierPath> aCopy = a->copyPath(), bCopy = b->copyPath();
  for (Op op : {Op::Union, Op::Intersect, Op::Subtract, Op::Xor}) {
    Ref<ZVBezierPath> result = apply(op, *a, b.get());
    EXPECT_NE(result.get(), a.get());
    EXPECT_NE(result.get(), b.get());
    EXPECT_EQ(result->lineWidth(), ZVBezierPath::bezierPath()->lineWidth()) << opName(op);
    // The counts must match before the loops below, which use a's and b's indexes on the copies as
    // well.
    ASSERT_EQ(a->elementCount(), aCopy->elementCount());
    ASSERT_EQ(b->elementCount(), bCopy->elementCount());
    for (int64_t i = 0; i < a->elementCount(); ++i) {
      // Three slots are enough for a curve's two control points and its end point.
      Point p[3], q[3];
      EXPECT_EQ(a->elementAtIndexAssociatedPoints(i, p), aCopy->elementAtIndexAssociatedPoints(i, q));
      for (int k = 0; k < 3; ++k) EXPECT_EQ(p[k], q[k]);
    }
    for (int64_t i = 0; i < b->elementCount(); ++i) {
      Point p[3], q[3];
      b->elementAtIndexAssociatedPoints(i, p);
      bCopy->elementAtIndexAssociatedPoints(i, q);
      for (int k = 0; k < 3; ++k) EXPECT_EQ(p[k], q[k]);
    }
  }
  // An empty argument: union and subtraction give the receiver's outline, but a new path.
  Ref<ZVBezierPath> alone = a->unionWith(nullptr);
  // Even when the outline is unchanged the answer must be a separate object, so a caller can edit
  // it without touching the operand. The same is asked below of a union of one path.
  EXPECT_NE(alone.get(), a.get());
  EXPECT_NEAR(evenOddArea(*alone), evenOddArea(*a), 1.0);
  EXPECT_NEAR(evenOddArea(*a->subtractWith(ZVBezierPath::bezierPath().get())), evenOddArea(*a), 1.0);
  EXPECT_TRUE(a->intersectWith(nullptr)->isEmpty());
  // Exclusive or with nothing keeps the whole receiver, since no point lies in both.
  EXPECT_NEAR(evenOddArea(*a->differenceWith(nullptr)), evenOddArea(*a), 1.0);
  Ref<ZVBezierPath> single = ZVBezierPath::unionOfPaths({a});
  EXPECT_NE(single.get(), a.get());
  EXPECT_EQ(a->elementCount(), aCopy->elementCount());
}

TEST(ZVBezierPathBooleanTests, CornerOverlapGivesEightSidedOutline) {
  Ref<ZVBezierPath> result = rectPath(0, 0, 10, 10)->unionWith(rectPath(5, 5, 10, 10).get());
  int lines = 0;
  for (int64_t i = 0; i < result->elementCount(); ++i)
    if (result->elementAtIndex(i) == ZVLineToBezierPathElement) ++lines;
  EXPECT_EQ(subpathCount(*result), 1);
  // The last side is written as a line back to the start before the close, so eight sides give
  // eight line elements, not seven.
  EXPECT_EQ(lines, 8);
  EXPECT_EQ(result->elementAtIndex(result->elementCount() - 1), ZVClosePathBezierPathElement);
}

TEST(ZVBezierPathBooleanTests, OpenSubpathsComeBackClosedAndCoordinatesRounded) {
  Ref<ZVBezierPath> open = pathOf({M(0, 0), L(10.00004, 0), L(10.00006, 10), L(-10.00006, 10)});
  // A null argument leaves only the rewriting of the receiver to observe.
  Ref<ZVBezierPath> result = open->unionWith(nullptr);
  // Rounding goes to four decimals: 10.00004 becomes 10.0 and 10.00006 becomes 10.0001. The open
  // outline gains a line back to its start and a close.
  expectElements(*result, {M(0, 0), L(10.0, 0), L(10.0001, 10), L(-10.0001, 10), L(0, 0), Z()});
}

// Operands apart are written as the contour graph writes them, element for element: an
// open subpath closed, a line of no length left out, a close after every outline, and
// coordinates on ten-thousandths.
TEST(ZVBezierPathBooleanTests, OperandsApartComeBackAsTheGraphWritesThem) {
  // Holds the irregular input: a repeated point that makes a line of no length, a curve, and a
  // second subpath left open inside the first. It ends near x = 12 while b starts at 50, so the
  // operands cannot meet.
  Ref<ZVBezierPath> a = pathOf({M(0, 0), L(10.00004, 0), L(10.00004, 0), C({12, 2}, {12, 8}, {10, 10}), L(0, 10), Z(),
                                M(2, 2), L(4, 2), L(4, 4)});
  Ref<ZVBezierPath> b = pathOf({M(50, 0), C({60, 0}, {60, 10}, {50, 10}), Z(), M(70, 0), L(80, 0), L(80, 10), L(70, 0), Z()});
  // A union of a single path gives the reference form of that path.
  auto graphWritten = [](const Ref<ZVBezierPath>& path) { return ZVBezierPath::unionOfPaths({path}); };
  // Coordinates are compared exactly, without a tolerance. A failed ASSERT leaves this lambda
  // only, and the checks after the call still run.
  auto expectSame = [](const ZVBezierPath& ours, const ZVBezierPath& expected, const char* what) {
    ASSERT_EQ(ours.elementCount(), expected.elementCount()) << what;
    for (int64_t i = 0; i < ours.elementCount(); ++i) {
      Point p[3], q[3];
      ASSERT_EQ(ours.elementAtIndexAssociatedPoints(i, p), expected.elementAtIndexAssociatedPoints(i, q)) << what << i;
      for (int k = 0; k < 3; ++k) EXPECT_EQ(p[k], q[k]) << what << " element " << i;
    }
    EXPECT_EQ(ours.windingRule(), expected.windingRule()) << what;
  };
  Ref<ZVBezierPath> both = graphWritten(a);
  both->appendBezierPath(graphWritten(b).get());
  // With no common area, union and exclusive or describe the same region, so both must match the
  // union of the list; subtraction must match a alone.
  expectSame(*a->unionWith(b.get()), *ZVBezierPath::unionOfPaths({a, b}), "union");
  expectSame(*a->differenceWith(b.get()), *ZVBezierPath::unionOfPaths({a, b}), "exclusive or");
  expectSame(*a->subtractWith(b.get()), *graphWritten(a), "subtraction");
  EXPECT_TRUE(a->intersectWith(b.get())->isEmpty());
  // Two outlines from a and two from b: the inner subpath and the degenerate line neither add nor
  // lose one.
  EXPECT_EQ(subpathCount(*both), 4);
}

TEST(ZVBezierPathBooleanTests, OpenOperandsCountAsClosedAndNeverLoseTheOther) {
  // A band drawn without its close element, crossing a circle or beside it.
  auto band = [](double x) { return pathOf({M(x, -10), L(x + 100, -20), L(x + 100, 20), L(x, 10)}); };
  struct Case {
    const char* name;
    double bandX;
    Region region;
    double area;
  };
  const double bandArea = 100 * 30;
  const Case cases[] = {
      {"crossing", 20, combined(Op::Union, inCircle(0, 0, 50), [](Point p) {
         // Half the height grows from 10 at x = 20 to 20 at x = 120; at x = 70 it is 15.
         return p.x > 20 && p.x < 120 && std::fabs(p.y) < 10 + (p.x - 20) / 10;
       }), -1},
      {"apart", 80, [](Point p) { return std::hypot(p.x, p.y) < 50 || (p.x > 80 && p.x < 180 && std::fabs(p.y) < 10 + (p.x - 80) / 10); },
       kCircle + bandArea},
  };
  for (const Case& c : cases) {
    Ref<ZVBezierPath> circle = circlePath(0, 0, 50), open = band(c.bandX);
    // Both orders, through the two-operand call and through the list, because the open path must
    // not cost the circle its place whichever comes first.
    const std::pair<const char*, Ref<ZVBezierPath>> results[] = {
        {"circle with band", circle->unionWith(open.get())},
        {"band with circle", open->unionWith(circle.get())},
        {"all of circle, band", ZVBezierPath::unionOfPaths({circle, open})},
        {"all of band, circle", ZVBezierPath::unionOfPaths({open, circle})},
    };
    for (const auto& [how, result] : results) {
      std::string what = std::string(c.name) + ", " + how;
      checkRegion(*result, c.region, makeRect(-60, -60, 260, 120), what);
      // The crossing case carries -1, so it is judged by its sample points alone.
      if (c.area > 0) {
        EXPECT_NEAR(evenOddArea(*result), c.area, c.area * 0.003) << what;
      }
    }
  }
  // A bare line bounds nothing and takes nothing away.
  Ref<ZVBezierPath> line = pathOf({M(-100, 0), L(100, 0)});
  // The line runs right through the circle and is tried once as the argument and once as the first
  // path in the list.
  EXPECT_NEAR(evenOddArea(*circlePath(0, 0, 50)->unionWith(line.get())), kCircle, kCircle * 0.003);
  EXPECT_NEAR(evenOddArea(*ZVBezierPath::unionOfPaths({line, circlePath(0, 0, 50)})), kCircle, kCircle * 0.003);
}

TEST(ZVBezierPathBooleanTests, UnionOfManyBalloons) {
  std::vector<Ref<ZVBezierPath>> paths;
  std::vector<Region> regions;
  // Neighbouring centres are about 51.8 apart, less than the 70 of two radii, so the balloons form
  // a closed chain around an empty middle. The bar then splits that middle into two holes.
  for (int i = 0; i < 12; ++i) {
    double angle = 2 * kPi * i / 12;
    double cx = 100 * std::cos(angle), cy = 100 * std::sin(angle);
    paths.push_back(circlePath(cx, cy, 35));
    regions.push_back(inCircle(cx, cy, 35));
  }
  // A tail crossing several balloons and the middle.
  paths.push_back(rectPath(-120, -5, 240, 10));
  regions.push_back(inRect(-120, -5, 240, 10));
  Ref<ZVBezierPath> result = ZVBezierPath::unionOfPaths(paths);
  // Refers to regions by reference, so it may only be used while that vector exists.
  Region any = [&](Point p) {
    for (const Region& r : regions)
      if (r(p)) return true;
    return false;
  };
  checkRegion(*result, any, makeRect(-150, -150, 300, 300), "balloons");
  // Reference area by sampling the analytic union finely.
  double expected = 0;
  const int n = 1200;
  // 1200 steps of 0.25 span -150 to 150, past the balloons' reach of 135. Each cell whose centre
  // is inside adds 0.0625.
  const double step = 300.0 / n;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      if (any(Point{-150 + (i + 0.5) * step, -150 + (j + 0.5) * step})) expected += step * step;
  EXPECT_NEAR(evenOddArea(*result), expected, expected * 0.005);
  // An empty list answers with an empty path, not with null.
  EXPECT_TRUE(ZVBezierPath::unionOfPaths({})->isEmpty());
}

TEST(ZVBezierPathBooleanTests, UnionDissolvesSharedEdges) {
  std::vector<Ref<ZVBezierPath>> grid;
  // Thirty-six squares that share full sides. With the seams dissolved, a single outline of area
  // 3600 must remain.
  for (int row = 0; row < 6; ++row)
    for (int column = 0; column < 6; ++column) grid.push_back(rectPath(column * 10, row * 10, 10, 10));
  struct Case {
    const char* name;
    Ref<ZVBezierPath> result;
    double area;
    int subpaths;
  };
  // The frame is two bars of 300 and two squares of 100, together 800. Its four pieces touch only
  // along edges, and joining them leaves an outer outline and a hole, hence 2 subpaths. The checks
  // at the end pick entries by position, so the grid must stay first and the frame fourth.
  const Case cases[] = {
      {"grid", ZVBezierPath::unionOfPaths(grid), 3600, 1},
      {"side by side", rectPath(0, 0, 10, 10)->unionWith(rectPath(10, 0, 10, 10).get()), 200, 1},
      {"part of a side", rectPath(0, 0, 100, 100)->unionWith(rectPath(100, 25, 50, 50).get()), 12500, 1},
      {"frame around a square", ZVBezierPath::unionOfPaths({rectPath(0, 0, 30, 10), rectPath(0, 20, 30, 10),
                                                            rectPath(0, 10, 10, 10), rectPath(20, 10, 10, 10)}),
       800, 2},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(evenOddArea(*c.result), c.area, 0.01 * c.area) << c.name;
    EXPECT_EQ(subpathCount(*c.result), c.subpaths) << c.name << " " << c.result->description().toStdString();
    EXPECT_EQ(c.result->elementAtIndex(c.result->elementCount() - 1), ZVClosePathBezierPathElement) << c.name;
  }
  // No seam is left inside: a point just beside an inner edge lies inside.
  EXPECT_TRUE(evenOddContains(*cases[0].result, {10.5, 35}));
  // The middle of the frame's hole, which spans 10 to 20 both ways, must not be filled in when the
  // seams go.
  EXPECT_FALSE(evenOddContains(*cases[3].result, {15, 15}));
}

}  // namespace
}  // namespace vg::test
