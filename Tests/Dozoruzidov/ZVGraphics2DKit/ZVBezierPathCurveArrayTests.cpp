/*
 * Checks the conversion between paths and arrays of Bezier curves in both directions. Paths are
 * read into curves one subpath at a time or all together, curves are written back with bridging,
 * rounding and closing rules, and one outline is carried through curves and a subpath object and
 * compared again. The last test asks the same paths for corners and for nearness to a point. The
 * reading calls share an in-out index, which each test sets to 0 before using it.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVBezierPath+BezierCurve.h"

#include <gtest/gtest.h>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVBezierSubpath.h"
#include "PathTestSupport.h"

using namespace vg;
using namespace vg::test;

namespace {

Ref<ZVBezierCurve> line(Point a, Point b) { return ZVBezierCurve::bezierCurveWithStraightLineFromTo(a, b); }

// The size assertion must come first because the loop indexes curves by the position in ends. It
// leaves only this helper, so the calling test goes on after a mismatch.
void expectCurveEnds(const ZVBezierCurveArray& curves, std::initializer_list<std::pair<Point, Point>> ends) {
  ASSERT_EQ(curves.size(), ends.size());
  size_t i = 0;
  for (const auto& [from, to] : ends) {
    EXPECT_EQ(curves[i]->from(), from) << "curve " << i;
    EXPECT_EQ(curves[i]->to(), to) << "curve " << i;
    ++i;
  }
}

}  // namespace

TEST(ZVBezierPathCurveArray, ReadingSubpaths) {
  int32_t index = 0;
  bool closed = false;
  // Four elements give three curves: the close supplies the line from (10, 10) to (0, 0), and the
  // index ends at 4, one past the close.
  Ref<ZVBezierPath> triangle = pathOf({M(0, 0), L(10, 0), L(10, 10), Z()});
  ZVBezierCurveArray curves = bezierCurveArrayWithNextIndexIsClosed(triangle.get(), &index, &closed);
  expectCurveEnds(curves, {{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, {{10, 10}, {0, 0}}});
  EXPECT_TRUE(closed);
  EXPECT_EQ(index, 4);
  EXPECT_TRUE(curves[0]->isStraight());

  index = 0;
  // closed is still true from the triangle, so the false below shows that the call writes the flag
  // for an open subpath too.
  Ref<ZVBezierPath> open = pathOf({M(0, 0), L(10, 0), L(10, 10)});
  EXPECT_EQ(bezierCurveArrayWithNextIndexIsClosed(open.get(), &index, &closed).size(), 2u);
  EXPECT_FALSE(closed);
  EXPECT_EQ(index, 3);

  // A move within 0.001 of the current point continues the subpath; one farther away ends it.
  EXPECT_EQ(bezierCurveArray(pathOf({M(0, 0), L(10, 0), M(10.0005, 0), L(20, 0)}).get()).size(), 2u);
  index = 0;
  Ref<ZVBezierPath> two = pathOf({M(0, 0), L(10, 0), M(11, 0), L(20, 0)});
  // Reading stops at the second move without consuming it, so the index is left at 2, where the
  // next subpath starts.
  EXPECT_EQ(bezierCurveArrayWithNextIndexIsClosed(two.get(), &index, &closed).size(), 1u);
  EXPECT_EQ(index, 2);

  // Zero-length pieces vanish; a curve keeps its control points.
  ZVBezierCurveArray mixed =
      bezierCurveArray(pathOf({M(0, 0), L(0, 0), C({0, 5}, {5, 5}, {5, 0}), C({5, 0}, {5, 0}, {5, 0})}).get());
  // The line to (0, 0) and the last curve, whose four points are all (5, 0), are dropped. Only the
  // middle curve remains, with (5, 5) as its second control point.
  ASSERT_EQ(mixed.size(), 1u);
  EXPECT_EQ(mixed[0]->tanTo(), (Point{5, 5}));
  EXPECT_TRUE(bezierCurveArray(ZVBezierPath::bezierPath().get()).empty());

  std::vector<ZVBezierSubpathRecord> subpaths =
      bezierSubpaths(pathOf({M(0, 0), L(5, 0), L(5, 5), Z(), M(20, 20), L(30, 20), M(40, 40), M(50, 50)}).get());
  // The moves to (40, 40) and (50, 50) have no curves after them and produce no record. The first
  // record counts three curves because its close adds the line from (5, 5) to (0, 0).
  ASSERT_EQ(subpaths.size(), 2u);
  EXPECT_TRUE(subpaths[0].isClosed);
  EXPECT_EQ(subpaths[0].beziers.size(), 3u);
  EXPECT_FALSE(subpaths[1].isClosed);
  EXPECT_EQ(subpaths[1].beziers.size(), 1u);
}

TEST(ZVBezierPathCurveArray, WritingCurves) {
  // A 0.3 gap is bridged; without closing the last subpath stays open.
  expectElements(*bezierPathFromBezierCurveArrayClose({line({0, 0}, {10, 0}), line({10.3, 0}, {10, 10})}, false),
                 {M(0, 0), L(10, 0), L(10, 10)});
  // A far start begins a new subpath and closes the one before, whatever the flag.
  expectElements(*bezierPathFromBezierCurveArrayClose({line({0, 0}, {10, 0}), line({50, 0}, {60, 0})}, false),
                 {M(0, 0), L(10, 0), Z(), M(50, 0), L(60, 0)});
  // The closing line of a closed triangle is left to the close.
  expectElements(
      *bezierPathFromBezierCurveArray({line({0, 0}, {10, 0}), line({10, 0}, {10, 10}), line({10, 10}, {0, 0})}),
      {M(0, 0), L(10, 0), L(10, 10), Z()});
  // Coordinates are rounded to hundredths, control points included.
  Ref<ZVBezierCurve> curved =
      ZVBezierCurve::bezierCurveWithPointFromTanFromTanToTo({0.004, 0}, {1.111, 3.336}, {4.444, 3.335}, {1.234, 5.678});
  // The comparison allows only 1e-12, so an unrounded 1.111 in place of 1.11 would fail.
  Ref<ZVBezierPath> rounded = bezierPathFromBezierCurveArrayClose({curved}, false);
  expectElements(*rounded, {M(0, 0), C({1.11, 3.34}, {4.44, 3.34}, {1.23, 5.68})}, 1e-12);
  // Curves without length write nothing, not even a close.
  EXPECT_TRUE(bezierPathFromBezierCurveArray({line({3, 3}, {3, 3})})->isEmpty());
  EXPECT_TRUE(bezierPathFromBezierCurveArray({})->isEmpty());

  // Setting discards the old line, while adding keeps what is there and starts a new subpath. The
  // add call takes no flag and closes what it appended, back to (5, 5).
  Ref<ZVBezierPath> path = pathOf({M(100, 100), L(200, 200)});
  setToBezierCurveArrayClose(path.get(), {line({0, 0}, {1, 0})}, false);
  expectElements(*path, {M(0, 0), L(1, 0)});
  addBezierCurveArray(path.get(), {line({5, 5}, {6, 6})});
  expectElements(*path, {M(0, 0), L(1, 0), M(5, 5), L(6, 6), Z(5, 5)});
}

TEST(ZVBezierPathCurveArray, RoundTripsThroughCurvesAndSubpaths) {
  Ref<ZVBezierPath> original = pathOf({M(0, 0), L(40, 0), C({50, 0}, {50, 30}, {40, 30}), L(0, 30), Z()});
  ZVBezierCurveArray curves = bezierCurveArray(original.get());
  // Five elements, four curves: line, curve, line, and the left side made from the close.
  ASSERT_EQ(curves.size(), 4u);
  expectElements(*bezierPathFromBezierCurveArray(curves),
                 {M(0, 0), L(40, 0), C({50, 0}, {50, 30}, {40, 30}), L(0, 30), Z()});

  // Through a subpath and back: the same outline.
  Ref<ZVBezierSubpath> subpath = ZVBezierSubpath::bezierSubpathWithBezierCurveArray(curves);
  Ref<ZVBezierSubpath> piece = subpath->subpathFromParameterToParameter(0, 0);  // once round
  ASSERT_TRUE(piece);
  expectElements(*bezierPathFromBezierCurveArray(piece->bezierCurveArray()),
                 {M(0, 0), L(40, 0), C({50, 0}, {50, 30}, {40, 30}), L(0, 30), Z()});
  EXPECT_TRUE(subpath->containsPoint({20, 15}));
}

TEST(ZVBezierPathCurveArray, CornersAndDistance) {
  // The third line already returns to (0, 0), so the start is reported once and the close adds no
  // corner.
  std::vector<Point> corners = cornerPoints(pathOf({M(0, 0), L(10, 0), L(10, 10), L(0, 0), Z()}).get());
  EXPECT_EQ(corners, (std::vector<Point>{{0, 0}, {10, 0}, {10, 10}}));
  EXPECT_TRUE(cornerPoints(ZVBezierPath::bezierPath().get()).empty());

  // The first subpath lies on y = 0, so (5, 1) is exactly 1 away. The point (55, 50) lies on the
  // second line and is still refused.
  Ref<ZVBezierPath> path = pathOf({M(0, 0), L(10, 0), M(50, 50), L(60, 50)});
  EXPECT_TRUE(pointIsCloserThan(path.get(), {5, 1}, 1));  // at most the distance
  EXPECT_FALSE(pointIsCloserThan(path.get(), {5, 1.5}, 1));
  EXPECT_FALSE(pointIsCloserThan(path.get(), {55, 50}, 1));  // the second subpath is not asked
  EXPECT_FALSE(pointIsCloserThanFromArray({0, 0}, 5, {}));
}
