/*
 * Checks which element of a path a point or a rectangle touches, and the rounded rectangles built
 * next to that code. Point queries use a band around the stroke and answer with an element index,
 * where 0 means no hit, or with a position along the path. Rectangle queries are checked both on
 * whole paths and on the line and curve forms beneath them. The rounded outlines are compared
 * element by element, and once by filling pixels.
 */
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPathSegmentForms.h"
#include "PathTestSupport.h"
#include "Platform/Graphics/BitmapContext.h"

using namespace vg;
using namespace vg::test;

namespace {
// Times a corner radius, this is the distance from each end of a corner curve to its control
// point; a radius of 10 gives about 5.52.
constexpr double kK = 0.5522847498307936;
}

TEST(ZVBezierPathHitTests, BandRadiusAndSegmentEnds) {
  Ref<ZVBezierPath> line = pathOf({M(0, 0), L(100, 0)});
  struct Case {
    Point p;
    double width;
    int32_t segment;
  };
  // The band reaches half the line width plus 5 to either side: 5.5 for width 1, so 5.4 hits and
  // 5.6 misses, and 6.5 for width 3, so 6.4 hits. It does not extend past the ends, so (103, 0)
  // misses though it is only 3 away.
  const Case cases[] = {
      {{50, 5.4}, 1, 1}, {{50, 5.6}, 1, 0},     // band radius 1/2 + 5
      {{50, -5.4}, 1, 1}, {{50, 6.4}, 3, 1},    // wider stroke, wider band
      {{103, 0}, 1, 0},  {{-0.5, 1}, 1, 0},     // level with the line beyond its ends
      {{100, 0}, 1, 1},  {{0, 0}, 1, 1},        // both ends lie on the segment
  };
  for (const Case& c : cases) {
    line->setLineWidth(c.width);
    EXPECT_EQ(line->segmentHitByPoint(c.p), c.segment) << c.p.x << "," << c.p.y;
    EXPECT_EQ(line->isStrokeHitByPoint(c.p), c.segment != 0);
  }
  line->setLineWidth(1);
  // The point is 8 from the line, outside the default band of 5.5 but inside one padded by 10.
  EXPECT_EQ(line->segmentHitByPointPadding({50, 8}, 10), 1);
  EXPECT_EQ(pathOf({M(0, 0), L(0, 0)})->segmentHitByPoint({0, 1}), 0);  // zero length never hits
}

TEST(ZVBezierPathHitTests, StoredPointsHitTheirElementAnywhere) {
  // The curve never rises above about 222, so (500, 500) is far from the drawn line and can only
  // hit as a stored point. The point (1000, 1000) is reported as the move, element 2, and not as
  // the line that starts there.
  Ref<ZVBezierPath> p = pathOf({M(0, 0), C({500, 500}, {600, 0}, {700, 0}), M(1000, 1000), L(1010, 1000)});
  EXPECT_EQ(p->segmentHitByPoint({500, 500}), 1);  // a curve's first control point
  EXPECT_EQ(p->segmentHitByPoint({1000, 1000}), 2);  // a move
  EXPECT_EQ(p->getSegmentAndPositionForPoint({500, 500}), 0.0f);  // parameter 0
  EXPECT_EQ(p->segmentHitByPoint({600, 0}), 0);  // the second control point is not checked
}

TEST(ZVBezierPathHitTests, PositionsAlongThePath) {
  // The value is the segment number less one plus the parameter inside it: (101, 40) is 0.4 along
  // segment 2, giving 1.4. Divided by the two segments, that is 0.7.
  Ref<ZVBezierPath> p = pathOf({M(0, 0), L(100, 0), L(100, 100)});
  EXPECT_FLOAT_EQ(p->getSegmentAndPositionForPoint({25, 1}), 0.25f);
  EXPECT_FLOAT_EQ(p->getSegmentAndPositionForPoint({101, 40}), 1.4f);
  EXPECT_FLOAT_EQ(p->getPositionForPoint({101, 40}), 0.7f);
  EXPECT_EQ(p->getSegmentAndPositionForPoint({50, 50}), -1.0f);
  // A miss answers 0.5 here, which is also a possible position on the path. Only
  // getSegmentAndPositionForPoint marks a miss, with -1.
  EXPECT_EQ(p->getPositionForPoint({50, 50}), 0.5f);

  Ref<ZVBezierPath> curve = pathOf({M(0, 0), C({0, 100}, {100, 100}, {100, 0})});
  EXPECT_NEAR(curve->getSegmentAndPositionForPoint({50, 77}), 0.5, 0.01);  // the apex is (50, 75)
  EXPECT_EQ(curve->segmentHitByPoint({50, 85}), 0);
  EXPECT_EQ(curve->segmentHitByPoint({50, 50}), 0);
  EXPECT_EQ(curve->segmentHitByPoint({2, 30}), 1);  // near the steep start
}

TEST(ZVBezierPathHitTests, ClosesAndSubpathStarts) {
  // The close is element 3 and runs along the diagonal from (100, 100) to (0, 0). The point (50,
  // 51) is under 1 from it, while (10, 50) is about 28 away.
  Ref<ZVBezierPath> triangle = pathOf({M(0, 0), L(100, 0), L(100, 100), Z()});
  EXPECT_EQ(triangle->segmentHitByPoint({50, 51}), 3);
  EXPECT_EQ(triangle->segmentHitByPoint({10, 50}), 0);
  // Without a close since the first move, a later close runs back to the first start.
  Ref<ZVBezierPath> open = pathOf({M(0, 0), L(10, 0), M(60, 60), L(60, 40), Z()});
  EXPECT_EQ(open->segmentHitByPoint({30, 20}), 4);  // on the line (60, 40) to (0, 0)
  EXPECT_EQ(open->segmentHitByPoint({60, 50}), 3);
  // The close at element 2 ends the first subpath, so the later close returns to (60, 60) and the
  // line to (0, 0) no longer exists.
  Ref<ZVBezierPath> closed = pathOf({M(0, 0), L(10, 0), Z(), M(60, 60), L(60, 40), L(80, 40), Z()});
  EXPECT_EQ(closed->segmentHitByPoint({30, 20}), 0);
  EXPECT_EQ(closed->segmentHitByPoint({70, 50}), 6);  // on the line back to (60, 60)

  // A lone move, a path that does not begin with a move, and an empty path have no hits, even
  // though (5, 0) lies on the second one's line and the rectangle covers all the points.
  for (const Ref<ZVBezierPath>& none : {pathOf({M(0, 0)}), pathOf({L(0, 0), L(10, 0)}), ZVBezierPath::bezierPath()}) {
    EXPECT_EQ(none->segmentHitByPoint({5, 0}), 0);
    EXPECT_FALSE(none->intersectsRect(makeRect(-100, -100, 200, 200)));
  }
}

TEST(ZVBezierPathHitTests, LinesAgainstRects) {
  Rect r = makeRect(10, 10, 10, 10);
  struct Case {
    Point a, b;
    bool expected;
    const char* name;
  };
  // The rectangle spans 10 to 20 on both axes. An end point on any edge counts as touching, but a
  // vertical line that runs the full height counts on the minimum-x edge and not on the maximum-x
  // edge. The line passing below is at y = 3.3 at most while x is within the rectangle.
  const Case cases[] = {
      {{15, 15}, {100, 100}, true, "start inside"},
      {{0, 15}, {10, 15}, true, "end on the minimum-x edge"},
      {{15, 0}, {15, 10}, true, "end on the minimum-y edge"},
      {{30, 15}, {20, 15}, true, "end on the maximum-x edge"},
      {{15, 30}, {15, 20}, true, "end on the maximum-y edge"},
      {{15, 30}, {15, 19}, true, "ending inside through the top"},
      {{20, 0}, {20, 30}, false, "vertical on the maximum-x edge"},
      {{10, 0}, {10, 30}, true, "vertical on the minimum-x edge"},
      {{0, 0}, {30, 5}, false, "passing below"},
      {{0, 30}, {30, 0}, true, "diagonal through"},
      {{0, 0}, {0, 0}, false, "a point outside"},
  };
  // Each case runs through the bare line form and through a whole path, so the two must agree.
  for (const Case& c : cases) {
    ZVLineForm line;
    _parameterizeLine(&line, c.a, c.b);
    EXPECT_EQ(_straightLineIntersectsRect(line, r), c.expected) << c.name;
    EXPECT_EQ(pathOf({M(c.a.x, c.a.y), L(c.b.x, c.b.y)})->intersectsRect(r), c.expected) << c.name;
  }
}

TEST(ZVBezierPathHitTests, CurvesAndClosesAgainstRects) {
  ZVCurvePowerForm f;
  // The arguments are start, end, first control, second control. So c = 3 * ((0, 100) - (0, 0)) =
  // (0, 300), b = 3 * ((100, 100) - (0, 100)) - c = (300, -300), and a = end - start - c - b =
  // (-200, 0). This is the same curve as the arch below.
  _parameterizeCurve(&f, {0, 0}, {100, 0}, {0, 100}, {100, 100});
  EXPECT_EQ(f.c, (Point{0, 300}));
  EXPECT_EQ(f.b, (Point{300, -300}));
  EXPECT_EQ(f.a, (Point{-200, 0}));
  Ref<ZVBezierPath> arch = pathOf({M(0, 0), C({0, 100}, {100, 100}, {100, 0})});
  EXPECT_TRUE(arch->intersectsRect(makeRect(45, 70, 10, 10)));    // across the apex at y = 75
  EXPECT_FALSE(arch->intersectsRect(makeRect(45, 40, 10, 10)));   // under the arch
  EXPECT_FALSE(arch->intersectsRect(makeRect(500, 500, 10, 10)));  // refused by the control box
  EXPECT_TRUE(_curvedLineIntersectsRect(f, 1000, makeRect(45, 40, 10, 10)));  // a coarse tolerance stops at the box
  arch->setLineWidth(-50);  // a tolerance below the box floor still ends
  EXPECT_TRUE(arch->intersectsRect(makeRect(45, 70, 10, 10)));
  // The two drawn lines lie on y = 0 and x = 100, outside this rectangle, so only the diagonal of
  // the close can hit it.
  EXPECT_TRUE(pathOf({M(0, 0), L(100, 0), L(100, 100), Z()})->intersectsRect(makeRect(40, 45, 10, 10)));
}

TEST(ZVBezierPathHitTests, RoundedRectangles) {
  Rect r = makeRect(0, 0, 100, 50);
  Ref<ZVBezierPath> full = ZVBezierPath::bezierPath();
  // The outline starts in the middle of the maximum-y edge and runs towards minimum x first. The
  // left and right forms below keep that start and route, with plain corners on the side that is
  // not rounded.
  full->appendBezierPathWithRoundedRectangleWithRadius(r, 10);
  double k = 10 * kK;
  expectElements(*full,
                 {M(50, 50), L(10, 50), C({10 - k, 50}, {0, 40 + k}, {0, 40}), L(0, 10),
                  C({0, 10 - k}, {10 - k, 0}, {10, 0}), L(90, 0), C({90 + k, 0}, {100, 10 - k}, {100, 10}),
                  L(100, 40), C({100, 40 + k}, {90 + k, 50}, {90, 50}), Z(50, 50)},
                 1e-9);
  Ref<ZVBezierPath> left = ZVBezierPath::bezierPath();
  left->appendBezierPathWithLeftRoundedRectangleWithRadius(r, 10);
  expectElements(*left,
                 {M(50, 50), L(10, 50), C({10 - k, 50}, {0, 40 + k}, {0, 40}), L(0, 10),
                  C({0, 10 - k}, {10 - k, 0}, {10, 0}), L(100, 0), L(100, 50), Z(50, 50)},
                 1e-9);
  Ref<ZVBezierPath> right = ZVBezierPath::bezierPath();
  right->appendBezierPathWithRightRoundedRectangleWithRadius(r, 10);
  expectElements(*right,
                 {M(50, 50), L(0, 50), L(0, 0), L(90, 0), C({90 + k, 0}, {100, 10 - k}, {100, 10}), L(100, 40),
                  C({100, 40 + k}, {90 + k, 50}, {90, 50}), Z(50, 50)},
                 1e-9);
}

TEST(ZVBezierPathHitTests, RoundedRectInAContext) {
  Ref<BitmapContext> c = BitmapContext::create(40, 40);
  OACGAddRoundedRect(c.get(), makeRect(0, 0, 40, 40), 0, 0, 0, 20);  // only the (maxX, maxY) corner rounded
  GraphicsPath path = c->copyPath();
  // Element count - 2 is read below, and must be the close, since one more element follows it.
  ASSERT_GE(path.elementCount(), 3u);
  EXPECT_EQ(path.elementAt(0).points[0], (Point{0, 0}));
  EXPECT_EQ(path.elementAt(path.elementCount() - 2).type, GraphicsPathElementType::CloseSubpath);
  c->fillPath();
  EXPECT_EQ(c->pixelAt(1, 1).alpha, 255);
  EXPECT_EQ(c->pixelAt(38, 1).alpha, 255);
  // The corner's arc is centred on (20, 20) with radius 20, and the nearest corner of this pixel
  // is about 25.5 from the centre, so no part of it is filled.
  EXPECT_EQ(c->pixelAt(38, 38).alpha, 0);  // cut away by the round corner
  EXPECT_EQ(c->pixelAt(1, 38).alpha, 255);
  OACGAddRoundedRect(nullptr, makeRect(0, 0, 1, 1), 1, 1, 1, 1);
}
