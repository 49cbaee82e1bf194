/*
 * Tests the path container itself: how elements are stored, closed, measured, copied, reversed,
 * split and converted to and from platform paths. Most cases build a small path from the M, L, C
 * and Z helpers, call one operation and compare the whole element list. Several follow state kept
 * beside the elements, namely the current point, the last move, the array's capacity, and the
 * cached bounds and platform path, since edits have to keep these in step. Others fix what happens
 * on empty paths, null pointers, indexes out of range and coordinates that aren't finite.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "PathTestSupport.h"

using namespace vg;
using namespace vg::test;

namespace {
// Length of a control arm for a quarter circle of radius 1. Scaled by the radius it places the
// control points: for radius 5 the arm is about 2.76.
constexpr double kK = 0.5522847498307936;  // 4/3 · tan(π/8)
}

TEST(ZVBezierPath, NewPathDefaults) {
  Ref<ZVBezierPath> p = ZVBezierPath::bezierPath();
  EXPECT_TRUE(p->isEmpty());
  EXPECT_TRUE(p->isPoint());
  EXPECT_FALSE(p->isClosed());
  EXPECT_FALSE(p->isStraightLine());
  // A fresh path has zero bounds, whereas one holding nothing but moves has null bounds. Callers
  // can't treat the two alike.
  EXPECT_EQ(p->bounds(), RectZero);
  EXPECT_EQ(p->controlPointBounds(), RectZero);
  EXPECT_EQ(p->quartzPath(), nullptr);
  EXPECT_EQ(p->description(), QStringLiteral("()"));
  EXPECT_TRUE(p->subpaths().empty());
  EXPECT_FALSE(p->containsPoint({0, 0}));
  EXPECT_EQ(p->lineWidth(), 1.0);
  EXPECT_EQ(p->miterLimit(), 10.0);
  EXPECT_EQ(p->windingRule(), 4);
  EXPECT_EQ(p->lineCapStyle(), 0);
  EXPECT_EQ(p->lineJoinStyle(), 0);
  EXPECT_EQ(p->flatness(), 0.0);
  EXPECT_EQ(p->currentPoint(), (Point{0, 0}));
}

// The array starts at 8 and doubles when full, so the 9th append makes it 16 and the 17th makes it
// 32.
TEST(ZVBezierPath, CapacityGrowsGeometrically) {
  struct Case {
    int appends;
    uint64_t capacity;
  };
  for (Case c : {Case{1, 8}, Case{8, 8}, Case{9, 16}, Case{17, 32}}) {
    Ref<ZVBezierPath> p = ZVBezierPath::bezierPath();
    for (int i = 0; i < c.appends; ++i) p->lineToPoint({double(i), 0});
    EXPECT_EQ(p->elementsSize(), c.capacity) << c.appends;
    EXPECT_EQ(p->elementCount(), c.appends);
  }
  // Appending a path grows to the exact need plus 16 when the array is too small.
  Ref<ZVBezierPath> a = pathOf({M(0, 0), L(1, 1)});
  Ref<ZVBezierPath> b = ZVBezierPath::bezierPath();
  for (int i = 0; i < 7; ++i) b->lineToPoint({double(i), 1});
  // The receiver has 2 elements in room for 8, and 9 are needed, so this append has to grow the
  // array.
  a->appendBezierPath(b.get());
  EXPECT_EQ(a->elementsSize(), 25u);  // 2 + 7 + 16
}

TEST(ZVBezierPath, ClosingUsesTheLastMove) {
  Ref<ZVBezierPath> p = pathOf({L(5, 5), Z()});
  // With no move in the path the last move counts as the origin, so the close goes to (0, 0) and
  // not to the first line's end.
  expectElements(*p, {L(5, 5), Z(0, 0)});
  EXPECT_EQ(p->currentPoint(), (Point{0, 0}));
  Ref<ZVBezierPath> q = pathOf({M(1, 2), L(3, 4), M(7, 8), L(9, 9), Z(), Z()});
  expectElements(*q, {M(1, 2), L(3, 4), M(7, 8), L(9, 9), Z(7, 8), Z(7, 8)});  // closes even when closed
  EXPECT_EQ(q->currentPoint(), (Point{7, 8}));
}

TEST(ZVBezierPath, ShapeQueries) {
  EXPECT_TRUE(pathOf({M(0, 0), L(1, 1), Z(), M(5, 5)})->isClosed());  // trailing moves are skipped
  // The last element that isn't a move decides: a line after the close makes the path open again.
  EXPECT_FALSE(pathOf({M(0, 0), Z(), L(1, 1)})->isClosed());
  EXPECT_FALSE(pathOf({M(0, 0), M(1, 1)})->isClosed());
  // The match is strict: one move followed by one line. Two lines on the same straight course
  // don't qualify, nor does a path that starts with a line.
  EXPECT_TRUE(pathOf({M(0, 0), L(1, 1)})->isStraightLine());
  EXPECT_FALSE(pathOf({M(0, 0), L(1, 1), L(2, 2)})->isStraightLine());
  EXPECT_FALSE(pathOf({L(0, 0), L(1, 1)})->isStraightLine());
  // Moves alone still count as a point, since nothing is drawn. A close is enough to end that.
  EXPECT_TRUE(pathOf({M(0, 0), M(1, 1)})->isPoint());
  EXPECT_FALSE(pathOf({M(0, 0), Z()})->isPoint());
}

TEST(ZVBezierPath, BoundsAreTightAndCached) {
  // The first move is replaced by the second before anything is drawn, so (0, 0) adds nothing to
  // the bounds.
  EXPECT_EQ(pathOf({M(0, 0), M(10, 10), L(20, 20)})->bounds(), makeRect(10, 10, 10, 10));
  Ref<ZVBezierPath> moves = pathOf({M(0, 0), M(10, 10)});
  EXPECT_TRUE(RectIsNull(moves->bounds()));
  EXPECT_TRUE(RectIsNull(moves->bounds()));  // recomputed, still null

  Ref<ZVBezierPath> curve = pathOf({M(0, 0), C({0, 100}, {100, 100}, {100, 0})});
  // At the middle of the curve y is 3/8 × 100 + 3/8 × 100 = 75. The control points reach 100,
  // which is why the two kinds of bounds differ.
  EXPECT_EQ(curve->bounds(), makeRect(0, 0, 100, 75));
  EXPECT_EQ(curve->controlPointBounds(), makeRect(0, 0, 100, 100));

  // A curve with a linear extremum equation (a = 0) and one with extrema on x.
  Ref<ZVBezierPath> s = pathOf({M(0, 0), C({-30, 10}, {130, 20}, {100, 30})});
  Rect b = s->bounds();
  EXPECT_LT(b.minX(), 0);
  EXPECT_GT(b.maxX(), 100);
  // The y values 0, 10, 20, 30 are evenly spaced, so y is simply 30t and its extremes are the end
  // points. The x control points overshoot both ends and do need the inner extrema.
  EXPECT_EQ(b.minY(), 0);
  EXPECT_EQ(b.maxY(), 30);

  Ref<ZVBezierPath> p = pathOf({M(0, 0), L(10, 10)});
  // Reading the bounds here fills the cache. The append, point change, transform and removal that
  // follow each have to discard it, or the next read would return the old rect.
  EXPECT_EQ(p->bounds(), makeRect(0, 0, 10, 10));
  p->appendBezierPath(pathOf({M(50, 50), L(60, 70)}).get());
  EXPECT_EQ(p->bounds(), makeRect(0, 0, 60, 70));
  Point moved[3] = {{-5, -5}};
  p->setAssociatedPointsAtIndex(moved, 1);
  // Element 1 moves from (10, 10) to (-5, -5) while the far corner stays at (60, 70), which gives
  // 65 by 75.
  EXPECT_EQ(p->bounds(), makeRect(-5, -5, 65, 75));
  p->transformUsingAffineTransform(AffineTransformMakeScale(2, 1));
  EXPECT_EQ(p->bounds(), makeRect(-10, -5, 130, 75));
  p->removeAllPoints();
  EXPECT_EQ(p->bounds(), RectZero);
}

TEST(ZVBezierPath, DefaultRuleIsEvenOddForContainmentFillAndClip) {
  // Both squares turn the same way, so the centre is wound twice: outside by the even-odd rule and
  // inside by the non-zero rule. That makes this one point enough to tell the rules apart.
  Ref<ZVBezierPath> squares = ZVBezierPath::bezierPathWithRect(makeRect(0, 0, 100, 100));
  squares->appendBezierPathWithRect(makeRect(25, 25, 50, 50));
  EXPECT_FALSE(squares->containsPoint({50, 50}));
  EXPECT_TRUE(squares->containsPoint({10, 50}));
  EXPECT_FALSE(squares->containsPoint({150, 50}));
  squares->setWindingRule(0);
  EXPECT_TRUE(squares->containsPoint({50, 50}));
  squares->setWindingRule(1);
  EXPECT_FALSE(squares->containsPoint({50, 50}));
  squares->setWindingRule(7);  // any other rule is non-zero
  EXPECT_TRUE(squares->containsPoint({50, 50}));
}

TEST(ZVBezierPath, ConvertsPlatformPathsExactly) {
  GraphicsPath g;
  g.moveToPoint({0, 0});  // kept: the new path is still empty
  g.addLineToPoint({0, 0});  // dropped: already there
  g.addLineToPoint({10, 0});
  g.moveToPoint({10, 0});  // dropped
  // A quadratic becomes a cubic by going two thirds of the way from either end to its control
  // point: (10, 0) towards (10, 30) gives (10, 20), and (40, 0) gives (20, 20).
  g.addQuadCurveToPoint({10, 30}, {40, 0});
  g.addCurveToPoint({1, 2}, {3, 4}, {5, 6});
  g.closeSubpath();
  Ref<ZVBezierPath> p = ZVBezierPath::bezierPathWithCGPath(g);
  expectElements(*p, {M(0, 0), L(10, 0), C({10, 20}, {20, 20}, {40, 0}), C({1, 2}, {3, 4}, {5, 6}), Z(0, 0)},
                 1e-12);

  GraphicsPath native = p->nativeBezierPath();
  EXPECT_EQ(native.windingRule(), FillRule::EvenOdd);
  ASSERT_EQ(native.elementCount(), 5u);
  EXPECT_EQ(native.elementAt(3).type, GraphicsPathElementType::AddCurveToPoint);
  EXPECT_EQ(native.elementAt(3).points[2], (Point{5, 6}));

  // A segment before any move stops the copy; what was copied is kept.
  GraphicsPath partial = pathOf({M(1, 1), L(2, 2), Z(), L(5, 5)})->nativeBezierPath();
  EXPECT_EQ(partial.elementCount(), 5u);  // the line after the close starts a new subpath
  // The copy stops at the leading line, so the valid move after it is lost as well. The winding
  // rule is still carried over.
  GraphicsPath refused = pathOf({L(5, 5), M(1, 1)})->nativeBezierPath();
  EXPECT_TRUE(refused.isEmpty());
  EXPECT_EQ(refused.windingRule(), FillRule::EvenOdd);

  // Appending a window-system path drops moves and lines to the current point, even on an empty path.
  Ref<ZVBezierPath> q = ZVBezierPath::bezierPath();
  GraphicsPath w;
  w.moveToPoint({0, 0});
  w.addLineToPoint({3, 0});
  w.addLineToPoint({3, 0});
  // The move is dropped because a new path already stands at (0, 0). This differs from the
  // conversion above, which keeps a first move so that the path begins with one.
  q->appendNSBezierPath(w);
  expectElements(*q, {L(3, 0)});
}

TEST(ZVBezierPath, OvalAndRoundedRectElementLists) {
  Ref<ZVBezierPath> oval = ZVBezierPath::bezierPathWithOvalInRect(makeRect(0, 0, 20, 10));
  expectElements(*oval,
                 {M(20, 5), C({20, 5 + 5 * kK}, {10 + 10 * kK, 10}, {10, 10}),
                  C({10 - 10 * kK, 10}, {0, 5 + 5 * kK}, {0, 5}), C({0, 5 - 5 * kK}, {10 - 10 * kK, 0}, {10, 0}),
                  C({10 + 10 * kK, 0}, {20, 5 - 5 * kK}, {20, 5}), Z(20, 5)},
                 1e-12);

  // Corner coordinates go through single precision; radii are not clamped.
  Ref<ZVBezierPath> r = ZVBezierPath::bezierPathWithRoundedRectXRadiusYRadius(makeRect(0.1, 0, 10, 20), 2, 30);
  // Narrowing to float shifts 0.1 and 10.1 slightly, and the expected values need the same shift
  // to match.
  double x0 = double(0.1f), x1 = double(10.1f);
  // The y radius of 30 exceeds the height of 20, so the side lines run past the rect, to 20 - 30 =
  // -10 and down to 30. The corner curves have both control points on the corner itself.
  expectElements(*r, {M(x0 + 2, 0), L(x1 - 2, 0), C({x1, 0}, {x1, 0}, {x1, 30}), L(x1, 20 - 30),
                      C({x1, 20}, {x1, 20}, {x1 - 2, 20}), L(x0 + 2, 20), C({x0, 20}, {x0, 20}, {x0, 20 - 30}),
                      L(x0, 30), C({x0, 0}, {x0, 0}, {x0 + 2, 0}), Z(x0 + 2, 0)});
}

TEST(ZVBezierPath, ArcsStartFromTheCurrentPoint) {
  // On an empty path the move to the current point (0, 0) is kept, then a line joins the arc.
  Ref<ZVBezierPath> a = ZVBezierPath::bezierPath();
  a->appendBezierPathWithArcWithCenterRadiusStartAngleEndAngle({10, 10}, 5, 0, 180);
  expectElements(*a, {M(0, 0), L(15, 10), C({15, 10 + 5 * kK}, {10 + 5 * kK, 15}, {10, 15}),
                      C({10 - 5 * kK, 15}, {5, 10 + 5 * kK}, {5, 10})},
                 1e-12);
  // On a path standing elsewhere: a line to the arc's start, then the arc.
  Ref<ZVBezierPath> b = pathOf({M(0, 0)});
  // Going clockwise from 90 to 0 takes the short quarter from (10, 2) to (12, 0). The joining line
  // is added because the path stands at (0, 0).
  b->appendBezierPathWithArcWithCenterRadiusStartAngleEndAngleClockwise({10, 0}, 2, 90, 0, true);
  expectElements(*b, {M(0, 0), L(10, 2), C({10 + 2 * kK, 2}, {12, 2 * kK}, {12, 0})}, 1e-12);
  EXPECT_EQ(b->currentPoint(), (Point{12, 0}));
  // Tangent arc rounding a corner.
  Ref<ZVBezierPath> c = pathOf({M(0, 0)});
  // The corner at (10, 0) is a right angle, so the arc touches both sides 4 away from it, at (6,
  // 0) and (10, 4).
  c->appendBezierPathWithArcFromPointToPointRadius({10, 0}, {10, 10}, 4);
  expectElements(*c, {M(0, 0), L(6, 0), C({6 + 4 * kK, 0}, {10, 4 - 4 * kK}, {10, 4})}, 1e-12);
}

TEST(ZVBezierPath, CopyTakesElementsAndStrokeStyleOnly) {
  // Each setting below gets a value other than its default, so a property that the copy leaves out
  // can be told from one it takes.
  Ref<ZVBezierPath> p = pathOf({M(1, 1), L(2, 3), C({4, 5}, {6, 7}, {8, 9}), Z()});
  p->setLineWidth(3);
  p->setLineCapStyle(1);
  p->setLineJoinStyle(2);
  p->setWindingRule(0);
  p->setMiterLimit(4);
  p->setFlatness(0.5);
  double dash[] = {1, 2};
  p->setLineDashCountPhase(dash, 2, 0.5);
  Ref<ZVBezierPath> c = dynamicCast<ZVBezierPath>(p->copy());
  ASSERT_TRUE(c);
  EXPECT_NE(c.get(), p.get());
  expectElements(*c, {M(1, 1), L(2, 3), C({4, 5}, {6, 7}, {8, 9}), Z(1, 1)});
  EXPECT_EQ(c->elementsSize(), p->elementsSize());
  EXPECT_EQ(c->lineWidth(), 3);
  EXPECT_EQ(c->lineCapStyle(), 1);
  EXPECT_EQ(c->lineJoinStyle(), 2);
  EXPECT_EQ(c->windingRule(), 0);
  EXPECT_EQ(c->miterLimit(), 4);
  EXPECT_EQ(c->flatness(), 0);
  // The source stands at (1, 1) after its close, but the copy starts again from the origin. A
  // relative operation on a copy is therefore measured from (0, 0).
  EXPECT_EQ(c->currentPoint(), (Point{0, 0}));
  int64_t count = -1;
  // Null may be passed for results that aren't wanted. The count starts at -1 to show that it was
  // really written.
  c->getLineDashCountPhase(nullptr, &count, nullptr);
  EXPECT_EQ(count, 0);
  c->lineToPoint({100, 100});  // independent storage
  EXPECT_EQ(p->elementCount(), 4);
}

TEST(ZVBezierPath, DashPattern) {
  Ref<ZVBezierPath> p = ZVBezierPath::bezierPath();
  double dash[] = {3, 1, 2};
  p->setLineDashCountPhase(dash, 3, 1.5);
  double out[3] = {};
  int64_t count = 0;
  double phase = 0;
  p->getLineDashCountPhase(out, &count, &phase);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(out[2], 2);
  EXPECT_EQ(phase, 1.5);
  // A count of 0 returns early as far as the phase is concerned: the 9 is ignored and 1.5 remains.
  p->setLineDashCountPhase(dash, 0, 9);  // clears; the phase stays
  p->getLineDashCountPhase(out, &count, &phase);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(phase, 1.5);
  p->setLineDashCountPhase(nullptr, 4, 2);  // no lengths: nothing to read
  p->getLineDashCountPhase(nullptr, &count, nullptr);
  EXPECT_EQ(count, 0);
}

TEST(ZVBezierPath, NonFiniteCoordinatesStayButAreNotDrawn) {
  Ref<ZVBezierPath> p = pathOf({M(0, 0), L(10, 0), C({NAN, 5}, {10, 10}, {0, 10}), L(INFINITY, 3), Z()});
  EXPECT_EQ(p->elementCount(), 5);
  auto quartz = p->quartzPath();
  ASSERT_TRUE(quartz);
  // The curve with a NaN control point and the line to infinity are left out whole, while the path
  // keeps them in its own list of five.
  ASSERT_EQ(quartz->elementCount(), 3u);  // move, line, close
  EXPECT_EQ(quartz->elementAt(2).type, GraphicsPathElementType::CloseSubpath);
  EXPECT_EQ(p->quartzPath(), quartz);  // cached until the next edit
  p->lineToPoint({1, 1});
  EXPECT_NE(p->quartzPath(), quartz);
}

TEST(ZVBezierPath, ReversingTraversesEverySubpathBackwards) {
  Point a{0, 0}, b{10, 0}, c{10, 10}, d{0, 10};
  // The new start is the last drawn point, and the close is written again at the end to join it to
  // the old start.
  expectElements(*pathOf({M(a.x, a.y), L(b.x, b.y), L(c.x, c.y), Z()})->bezierPathByReversingPath(),
                 {M(c.x, c.y), L(b.x, b.y), L(a.x, a.y), Z(c.x, c.y)});
  // The order of the subpaths is reversed along with their direction, so the second one comes out
  // first.
  expectElements(*pathOf({M(a.x, a.y), L(b.x, b.y), M(c.x, c.y), L(d.x, d.y)})->bezierPathByReversingPath(),
                 {M(d.x, d.y), L(c.x, c.y), M(b.x, b.y), L(a.x, a.y)});
  // A closed subpath that isn't the last leaves a spare move to the point its close returned to,
  // here a, before the move that really starts it.
  expectElements(*pathOf({M(a.x, a.y), L(b.x, b.y), Z(), M(c.x, c.y), L(d.x, d.y)})->bezierPathByReversingPath(),
                 {M(d.x, d.y), L(c.x, c.y), M(a.x, a.y), M(b.x, b.y), L(a.x, a.y), Z(b.x, b.y)});
  // Curves swap their control points.
  expectElements(*pathOf({M(0, 0), C({1, 2}, {3, 4}, {5, 6})})->bezierPathByReversingPath(),
                 {M(5, 6), C({3, 4}, {1, 2}, {0, 0})});
  EXPECT_TRUE(ZVBezierPath::bezierPath()->bezierPathByReversingPath()->isEmpty());
}

TEST(ZVBezierPath, SubpathsSplitAtMoves) {
  Ref<ZVBezierPath> p = pathOf({L(1, 1), L(2, 2), M(5, 5), L(6, 6), Z(), M(9, 9)});
  int64_t index = 0;
  // The index is read and written: it names the element to start from and comes back as the start
  // of the next subpath. Calling again with it walks the path until null is returned.
  Ref<ZVBezierPath> first = p->subpathAtIndex(&index);
  EXPECT_EQ(index, 2);
  expectElements(*first, {L(1, 1), L(2, 2)});
  std::vector<Ref<ZVBezierPath>> all = p->subpaths();
  ASSERT_EQ(all.size(), 3u);
  expectElements(*all[1], {M(5, 5), L(6, 6), Z(5, 5)});
  expectElements(*all[2], {M(9, 9)});
  index = 1;  // starting inside a run
  expectElements(*p->subpathAtIndex(&index), {L(2, 2)});
  index = p->elementCount();
  EXPECT_FALSE(p->subpathAtIndex(&index));
  index = 99;
  EXPECT_FALSE(p->subpathAtIndex(&index));
  // A refused index is left as it was.
  EXPECT_EQ(index, 99);
  index = -1;
  EXPECT_FALSE(p->subpathAtIndex(&index));
  EXPECT_FALSE(p->subpathAtIndex(nullptr));
}

TEST(ZVBezierPath, IndexesOutsideTheArrayAreRefused) {
  Ref<ZVBezierPath> p = pathOf({M(1, 1), L(2, 2)});
  Point pts[3] = {{7, 7}, {7, 7}, {7, 7}};
  EXPECT_EQ(p->elementAtIndex(2), ZVInvalidBezierPathElement);
  EXPECT_EQ(p->elementAtIndex(-1), ZVInvalidBezierPathElement);
  EXPECT_EQ(p->elementAtIndexAssociatedPoints(5, pts), ZVInvalidBezierPathElement);
  // The buffer is overwritten even on refusal, so a caller sees a zero point and not its own old
  // values.
  EXPECT_EQ(pts[0], (Point{0, 0}));
  Point replacement[3] = {{9, 9}};
  p->setAssociatedPointsAtIndex(replacement, 2);
  p->setAssociatedPointsAtIndex(replacement, -3);
  expectElements(*p, {M(1, 1), L(2, 2)});
  p->setAssociatedPointsAtIndex(replacement, 1);  // type and current point unchanged
  expectElements(*p, {M(1, 1), L(9, 9)});
  // The last line now ends at (9, 9), but the current point stays at (2, 2), and a relative
  // operation would start from there.
  EXPECT_EQ(p->currentPoint(), (Point{2, 2}));
}

TEST(ZVBezierPath, AppendingPaths) {
  Ref<ZVBezierPath> p = pathOf({M(0, 0), L(1, 0)});
  // Source and receiver share one array here, so the number of elements to copy has to be fixed
  // before the path grows.
  p->appendBezierPath(p.get());  // a copy of the elements it had
  expectElements(*p, {M(0, 0), L(1, 0), M(0, 0), L(1, 0)});
  Ref<ZVBezierPath> other = pathOf({M(5, 5), L(6, 6), M(7, 7)});
  p->appendBezierPath(other.get());
  EXPECT_EQ(p->currentPoint(), (Point{7, 7}));
  Ref<ZVBezierPath> empty = ZVBezierPath::bezierPath();
  empty->relativeMoveToPoint({3, 3});
  empty->removeAllPoints();  // keeps the current point
  EXPECT_EQ(empty->currentPoint(), (Point{3, 3}));
  // This path is empty but stands at (3, 3). Taking over its current point would break the match
  // with the last element appended.
  p->appendBezierPath(empty.get());  // changes nothing, not even the current point
  p->appendBezierPath(nullptr);
  EXPECT_EQ(p->elementCount(), 7);
  EXPECT_EQ(p->currentPoint(), (Point{7, 7}));
}

TEST(ZVBezierPath, RelativeOperationsAndTransform) {
  Ref<ZVBezierPath> p = ZVBezierPath::bezierPath();
  p->relativeMoveToPoint({1, 1});
  p->relativeLineToPoint({2, 0});
  // The three offsets are measured from the point before the curve, (3, 1), and not from one
  // another: the end is (7, 5) and the control points are (4, 1) and (5, 4).
  p->relativeCurveToPointControlPoint1ControlPoint2({4, 4}, {1, 0}, {2, 3});
  expectElements(*p, {M(1, 1), L(3, 1), C({4, 1}, {5, 4}, {7, 5})});
  p->transformUsingAffineTransform(AffineTransformMakeTranslation(10, 20));
  expectElements(*p, {M(11, 21), L(13, 21), C({14, 21}, {15, 24}, {17, 25})});
  // The transform has to move the current point as well: (7, 5) plus (10, 20). Otherwise the next
  // relative step would start from the old place.
  EXPECT_EQ(p->currentPoint(), (Point{17, 25}));
}

TEST(ZVBezierPath, Description) {
  Ref<ZVBezierPath> p = pathOf({M(1, 2), L(3, 4), C({5, 6}, {7, 8}, {9, 10}), Z()});
  // A curve prints its control points first and its end last, in stored order.
  EXPECT_EQ(p->description(), QStringLiteral("(\n  MoveTo: (1.000000,2.000000)\n  LineTo: (3.000000,4.000000)\n"
                                             "  CurveTo: (5.000000,6.000000) (7.000000,8.000000) (9.000000,10.000000)\n"
                                             "  Close\n)"));
  p->removeAllPoints();
  // An emptied path keeps the line break between the brackets, while a new one prints them without
  // it.
  EXPECT_EQ(p->description(), QStringLiteral("(\n)"));
}
