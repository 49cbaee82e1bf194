#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVPathWarp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVBezierCurve.h"
#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVBezierPath+BezierCurve.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "PathTestSupport.h"

using namespace vg;
using namespace vg::test;

namespace {

ZVBezierSubpathRecord spineOf(std::initializer_list<Point> corners, bool closed) {
  ZVBezierSubpathRecord spine;
  spine.isClosed = closed;
  const Point* previous = nullptr;
  for (const Point& p : corners) {
    if (previous) spine.beziers.push_back(ZVBezierCurve::bezierCurveWithStraightLineFromTo(*previous, p));
    previous = &p;
  }
  return spine;
}

// The circle of radius 100 about the origin, counter-clockwise (y up) from (100, 0).
ZVBezierSubpathRecord circleSpine() {
  ZVBezierSubpathRecord spine;
  spine.isClosed = true;
  Ref<ZVBezierPath> oval = ZVBezierPath::bezierPathWithOvalInRect({{-100, -100}, {200, 200}});
  Point current;
  for (int64_t i = 0; i < oval->elementCount(); ++i) {
    Point p[3];
    uint64_t type = oval->elementAtIndexAssociatedPoints(i, p);
    if (type == ZVCurveToBezierPathElement) {
      spine.beziers.push_back(ZVBezierCurve::bezierCurveWithPointFromTanFromTanToTo(current, p[0], p[1], p[2]));
      current = p[2];
    } else if (type == ZVMoveToBezierPathElement) {
      current = p[0];
    }
  }
  return spine;
}

double spineLength(const ZVBezierSubpathRecord& spine) {
  double length = 0;
  for (const Ref<ZVBezierCurve>& c : spine.beziers) length += c->arcLength();
  return length;
}

// The on-curve points of a path: move, line and curve ends.
std::vector<Point> endPoints(const ZVBezierPath& path) {
  std::vector<Point> points;
  for (int64_t i = 0; i < path.elementCount(); ++i) {
    Point p[3];
    uint64_t type = path.elementAtIndexAssociatedPoints(i, p);
    if (type == ZVCurveToBezierPathElement) points.push_back(p[2]);
    else if (type != ZVClosePathBezierPathElement) points.push_back(p[0]);
  }
  return points;
}

// Points along the drawn path, curves sampled.
std::vector<Point> drawnPoints(const ZVBezierPath& path) {
  std::vector<Point> points;
  Point current;
  for (int64_t i = 0; i < path.elementCount(); ++i) {
    Point p[3];
    uint64_t type = path.elementAtIndexAssociatedPoints(i, p);
    if (type == ZVCurveToBezierPathElement) {
      for (int k = 1; k <= 20; ++k) {
        double t = k / 20.0, s = 1 - t;
        points.push_back({s * s * s * current.x + 3 * s * s * t * p[0].x + 3 * s * t * t * p[1].x + t * t * t * p[2].x,
                          s * s * s * current.y + 3 * s * s * t * p[0].y + 3 * s * t * t * p[1].y + t * t * t * p[2].y});
      }
      current = p[2];
    } else if (type != ZVClosePathBezierPathElement) {
      points.push_back(p[0]);
      current = p[0];
    }
  }
  return points;
}

Ref<ZVBezierPath> warp(const Ref<ZVBezierPath>& art, const std::vector<ZVBezierSubpathRecord>& spines, float length,
                       float referenceWidth, float width, float offset) {
  return art->bezierPathWarpedOnSubPathsReferenceLengthReferenceWidthWidthOffset(spines, length, referenceWidth, width,
                                                                                offset);
}

}  // namespace

TEST(ZVPathWarp, StraightSpineMapsArtAlongIt) {
  struct Case {
    const char* name;
    Point spineEnd;
    Point start, end;
  };
  const Case cases[] = {
      {"identity", {100, 0}, {10, 5}, {40, 5}},
      {"spine twice as long doubles x", {200, 0}, {20, 5}, {80, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ZVBezierSubpathRecord> spines{spineOf({{0, 0}, c.spineEnd}, false)};
    Ref<ZVBezierPath> art = pathOf({M(10, 5), L(40, 5)});
    Ref<ZVBezierPath> warped = warp(art, spines, 100, 20, 20, 0);
    ASSERT_GE(warped->elementCount(), 2);
    EXPECT_EQ(warped->elementAtIndex(0), ZVMoveToBezierPathElement);
    std::vector<Point> points = drawnPoints(*warped);
    expectNear(points.front(), c.start, 1e-4, "start", 0);
    expectNear(points.back(), c.end, 1e-3, "end", 0);
    for (const Point& p : points) {
      EXPECT_NEAR(p.y, 5, 1e-3);
      EXPECT_GE(p.x, c.start.x - 1e-3);
      EXPECT_LE(p.x, c.end.x + 1e-3);
    }
    // An open spine leaves the winding rule alone; the cap is butt.
    EXPECT_EQ(warped->windingRule(), 4);
    EXPECT_EQ(warped->lineCapStyle(), 0);
  }
}

TEST(ZVPathWarp, WidthScalesTheDistanceFromTheSpine) {
  std::vector<ZVBezierSubpathRecord> spines{spineOf({{0, 0}, {100, 0}}, false)};
  Ref<ZVBezierPath> warped = warp(pathOf({M(10, 5), L(40, 5)}), spines, 100, 20, 60, 0);
  const std::vector<Point> points = drawnPoints(*warped);
  ASSERT_GE(points.size(), 2u);
  for (const Point& p : points) EXPECT_NEAR(p.y, 15, 1e-3);
}

TEST(ZVPathWarp, StraightArtAlongACircle) {
  std::vector<ZVBezierSubpathRecord> spines{circleSpine()};
  const float length = float(spineLength(spines[0]));
  // A quarter of the way round, 10 inside the circle (the normal points inwards).
  Ref<ZVBezierPath> art = pathOf({M(0, 10), L(length / 4, 10)});
  Ref<ZVBezierPath> warped = warp(art, spines, length, 1, 1, 0);
  std::vector<Point> points = drawnPoints(*warped);
  ASSERT_GT(points.size(), 2u);
  for (const Point& p : points) EXPECT_NEAR(std::hypot(p.x, p.y), 90, 1.0);
  // Positions along a curve come from a coarse table: the normal there may be off
  // by a few hundredths of a radian.
  expectNear(points.front(), {90, 0}, 0.5, "start", 0);
  expectNear(points.back(), {0, 90}, 0.5, "end", 0);
  // Art that stops short of the reference length on a closed spine stays open.
  EXPECT_EQ(warped->windingRule(), 1);
  EXPECT_NE(warped->elementAtIndex(warped->elementCount() - 1), ZVClosePathBezierPathElement);

  // An offset shifts the art along the closed spine: a quarter further round.
  Ref<ZVBezierPath> shifted = warp(art, spines, length, 1, 1, 0.25f);
  std::vector<Point> moved = drawnPoints(*shifted);
  expectNear(moved.front(), {0, 90}, 0.5, "shifted start", 0);
  expectNear(moved.back(), {-90, 0}, 0.5, "shifted end", 0);
}

TEST(ZVPathWarp, BandAroundAClosedSpineIsClosedAtTheSeam) {
  std::vector<ZVBezierSubpathRecord> spines{circleSpine()};
  const float length = float(spineLength(spines[0]));
  Ref<ZVBezierPath> band = pathOf({M(0, -5), L(length, -5)});
  Ref<ZVBezierPath> warped = warp(band, spines, length, 1, 1, 0);
  EXPECT_EQ(warped->elementAtIndex(warped->elementCount() - 1), ZVClosePathBezierPathElement);
  EXPECT_EQ(warped->windingRule(), 1);
  for (const Point& p : drawnPoints(*warped)) EXPECT_NEAR(std::hypot(p.x, p.y), 105, 1.0);
}

TEST(ZVPathWarp, ArtFoldingAtATightBendIsLeftOut) {
  // A right-angle turn to the left; art 20 to the left runs into the inner corner.
  std::vector<ZVBezierSubpathRecord> spines{spineOf({{0, 0}, {100, 0}, {100, 100}}, false)};
  Ref<ZVBezierPath> warped = warp(pathOf({M(0, 20), L(200, 20)}), spines, 200, 1, 1, 0);
  std::vector<Point> points = endPoints(*warped);
  ASSERT_GT(points.size(), 2u);
  expectNear(points.front(), {0, 20}, 1e-4, "start", 0);
  expectNear(points.back(), {80, 100}, 1e-3, "end", 0);
  for (const Point& p : points) {
    double toSpine = std::min(ZVDistanceToSegment(p, {0, 0}, {100, 0}, false),
                              ZVDistanceToSegment(p, {100, 0}, {100, 100}, false));
    // The first folding sample is kept; it lies within a sample step of the limit.
    EXPECT_GT(toSpine, 17.5) << p.x << ", " << p.y;
  }
}

TEST(ZVPathWarp, MappingAndFoldCheck) {
  ZVBezierSubpathRecord spine = spineOf({{0, 0}, {100, 0}}, false);
  expectNear(mapPointOnBezier({30, 4}, spine.beziers, 100, 1, false), {30, 4}, 1e-5, "on the spine", 0);
  // Beyond the end an open spine runs on; a closed one wraps.
  expectNear(mapPointOnBezier({-10, 0}, spine.beziers, 100, 1, true), {90, 0}, 1e-4, "wrapped", 0);
  expectNear(mapPointOnBezier({130, 0}, spine.beziers, 100, 1, true), {30, 0}, 1e-4, "wrapped past the end", 0);
  expectNear(mapPointOnBezier({5, 7}, {}, 0, 1, false), {0, 7}, 0, "no spine", 0);

  EXPECT_TRUE(checkDistanceIsRespected(spine.beziers, {50, 0.5}, 1));
  EXPECT_TRUE(checkDistanceIsRespected(spine.beziers, {50, 10}, 10));
  EXPECT_FALSE(checkDistanceIsRespected(spine.beziers, {50, 5}, -10));
}

TEST(ZVPathWarp, DegenerateInputGivesNeutralResults) {
  std::vector<ZVBezierSubpathRecord> spines{spineOf({{0, 0}, {100, 0}}, false)};
  Ref<ZVBezierPath> art = pathOf({M(10, 5), L(40, 5)});
  EXPECT_TRUE(warp(art, spines, 0, 20, 20, 0)->isEmpty());
  EXPECT_TRUE(warp(art, {}, 100, 20, 20, 0)->isEmpty());
  EXPECT_TRUE(warp(art, {ZVBezierSubpathRecord{}}, 100, 20, 20, 0)->isEmpty());
  // A reference width of 0 keeps y as it is.
  for (const Point& p : drawnPoints(*warp(art, spines, 100, 0, 0, 0))) EXPECT_NEAR(p.y, 5, 1e-3);
  // Zero-length art segments add nothing after the move.
  EXPECT_EQ(warp(pathOf({M(10, 5), L(10, 5)}), spines, 100, 20, 20, 0)->elementCount(), 1);
}

TEST(ZVPathWarp, ConvenienceFormsTakeSizesFromTheArt) {
  // Art 100 long and 10 high on a spine 200 long: x doubles, y keeps its size.
  Ref<ZVBezierPath> art = pathOf({M(0, 5), L(100, 5), L(100, -5)});
  Ref<ZVBezierPath> spine = pathOf({M(0, 0), L(200, 0)});
  std::vector<Point> points = endPoints(*art->bezierPathWarpedOnPath(spine.get()));
  ASSERT_GE(points.size(), 3u);
  expectNear(points.front(), {0, 5}, 1e-4, "start", 0);
  expectNear(points.back(), {200, -5}, 1e-3, "end", 0);
  // A width twice the art's height doubles y.
  std::vector<Point> wide = endPoints(*art->bezierPathWarpedOnPathWidth(spine.get(), 20));
  expectNear(wide.front(), {0, 10}, 1e-4, "wide start", 0);
  expectNear(wide.back(), {200, -10}, 1e-3, "wide end", 0);
  // The explicit form on the spine path's own subpaths.
  std::vector<Point> explicitForm =
      endPoints(*art->bezierPathWarpedOnPathReferenceLengthReferenceWidthWidthOffset(spine.get(), 200, 10, 10, 0));
  expectNear(explicitForm.back(), {100, -5}, 1e-3, "explicit end", 0);
}
