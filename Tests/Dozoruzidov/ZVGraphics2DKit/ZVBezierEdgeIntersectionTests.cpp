#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Dozoruzidov/ZVGraphics2DKit/ZVBezierEdge.h"
#include "Dozoruzidov/ZVGraphics2DKit/ZVBezierEdgeClipping.h"
#include "Dozoruzidov/ZVGraphics2DKit/ZVBezierEdgeOverlap.h"
#include "Dozoruzidov/ZVGraphics2DKit/ZVBezierIntersectRange.h"
#include "Dozoruzidov/ZVGraphics2DKit/ZVBezierIntersection.h"

using namespace vg;

namespace {

struct Found {
  double t1, t2;
  Point location;
};

struct Search {
  std::vector<Found> points;
  Ref<ZVBezierIntersectRange> range;
};

Search intersect(ZVBezierEdge* a, ZVBezierEdge* b) {
  Search search;
  a->intersectionsWithBezierEdgeOverlapRangeWithBlock(b, &search.range, [&](ZVBezierIntersection* i, bool*) {
    EXPECT_EQ(i->edge1(), a);
    EXPECT_EQ(i->edge2(), b);
    search.points.push_back({i->parameter1(), i->parameter2(), i->location()});
    return false;
  });
  return search;
}

Ref<ZVBezierEdge> line(Point a, Point b) { return ZVBezierEdge::bezierEdgeWithLineStartPointEndPoint(a, b); }
Ref<ZVBezierEdge> curve(Point p0, Point p1, Point p2, Point p3) { return make<ZVBezierEdge>(p0, p1, p2, p3); }

}  // namespace

TEST(ZVBezierEdgeIntersections, KnownAnswersTable) {
  Ref<ZVBezierEdge> hump = curve({0, 0}, {0, 1}, {1, 1}, {1, 0});
  struct Case {
    const char* name;
    Ref<ZVBezierEdge> a, b;
    std::vector<Point> locations;  // in reporting order
  } cases[] = {
      {"straight lines crossing", line({0, 0}, {2, 2}), line({0, 2}, {2, 0}), {{1, 1}}},
      {"straight lines meeting at ends", line({0, 0}, {1, 1}), line({1, 1}, {2, 0}), {{1, 1}}},
      {"T junction", line({0, 0}, {2, 0}), line({1, 0}, {1, 3}), {{1, 0}}},
      {"parallel lines", line({0, 0}, {2, 0}), line({0, 1}, {2, 1}), {}},
      {"collinear lines touching end to end", line({0, 0}, {1, 0}), line({1, 0}, {2, 0}), {}},
      {"line crossing a curve once", hump, line({0.5, -1}, {0.5, 2}), {{0.5, 0.75}}},
      {"line crossing a curve twice", hump, line({-1, 0.5}, {2, 0.5}), {}},
      {"curve crossing a curve twice", hump, curve({0, 1}, {0, 0}, {1, 0}, {1, 1}), {}},
      {"curves apart but boxes overlapping", hump, curve({0.45, 0.2}, {0.45, 0.3}, {0.55, 0.3}, {0.55, 0.2}), {}},
      {"curves meeting at end points", hump, curve({1, 0}, {1, -1}, {2, -1}, {2, 0}), {{1, 0}}},
  };
  // The hump is (3t² - 2t³, 3t(1 - t)); it meets y = 0.5, and its mirror image, where
  // 3t(1 - t) = 0.5.
  double r = (3 - std::sqrt(3.0)) / 6;
  double x = 3 * r * r - 2 * r * r * r;
  cases[6].locations = cases[7].locations = {{x, 0.5}, {1 - x, 0.5}};
  for (Case& c : cases) {
    Search search = intersect(c.a.get(), c.b.get());
    EXPECT_EQ(search.range, nullptr) << c.name;
    ASSERT_EQ(search.points.size(), c.locations.size()) << c.name;
    for (size_t i = 0; i < search.points.size(); ++i) {
      EXPECT_NEAR(search.points[i].location.x, c.locations[i].x, 1e-6) << c.name << " " << i;
      EXPECT_NEAR(search.points[i].location.y, c.locations[i].y, 1e-6) << c.name << " " << i;
      Point onB = c.b->pointAtParameter(search.points[i].t2).point;
      EXPECT_NEAR(onB.x, c.locations[i].x, 1e-4) << c.name << " " << i;
      EXPECT_NEAR(onB.y, c.locations[i].y, 1e-4) << c.name << " " << i;
    }
  }
}

TEST(ZVBezierEdgeIntersections, OverlapTable) {
  Ref<ZVBezierEdge> hump = curve({0, 0}, {0, 1}, {1, 1}, {1, 0});
  struct Case {
    const char* name;
    Ref<ZVBezierEdge> a, b;
    ZVParameterRange range1, range2;
    bool reversed;
    double tolerance;
  } cases[] = {
      {"collinear lines sharing a stretch", line({0, 0}, {2, 0}), line({1, 0}, {3, 0}), {0.5, 1}, {0, 0.5}, false, 1e-12},
      {"the second reversed", line({0, 0}, {2, 0}), line({3, 0}, {1, 0}), {0.5, 1}, {0.5, 1}, true, 1e-12},
      {"one inside the other", line({0, 0}, {4, 0}), line({1, 0}, {2, 0}), {0.25, 0.5}, {0, 1}, false, 1e-12},
      {"collinear within 1e-7", line({0, 0}, {1, 0}), line({0.5, 5e-8}, {2, 0}), {0.5, 1}, {0, 1.0 / 3}, false, 1e-6},
      {"identical curves", hump, hump->clone(), {0, 1}, {0, 1}, false, 1e-6},
      {"a curve and its reversal", hump, hump->reversedEdge(), {0, 1}, {0, 1}, true, 1e-6},
      {"a curve and a piece of it", hump, hump->subcurveWithRange({0.2, 0.6}), {0.2, 0.6}, {0, 1}, false, 1e-3},
      {"two overlapping pieces", hump->subcurveWithRange({0, 0.6}), hump->subcurveWithRange({0.4, 1}),
       {2.0 / 3, 1}, {0, 1.0 / 3}, false, 1e-3},
  };
  for (Case& c : cases) {
    Search search = intersect(c.a.get(), c.b.get());
    EXPECT_TRUE(search.points.empty()) << c.name;
    ASSERT_TRUE(search.range) << c.name;
    EXPECT_EQ(search.range->edge1(), c.a.get()) << c.name;
    EXPECT_EQ(search.range->edge2(), c.b.get()) << c.name;
    EXPECT_EQ(search.range->reversed(), c.reversed) << c.name;
    EXPECT_NEAR(search.range->parameterRange1().minimum, c.range1.minimum, c.tolerance) << c.name;
    EXPECT_NEAR(search.range->parameterRange1().maximum, c.range1.maximum, c.tolerance) << c.name;
    EXPECT_NEAR(search.range->parameterRange2().minimum, c.range2.minimum, c.tolerance) << c.name;
    EXPECT_NEAR(search.range->parameterRange2().maximum, c.range2.maximum, c.tolerance) << c.name;
  }
}

TEST(ZVBezierEdgeIntersections, NotCollinearByMoreThanTheTolerance) {
  // The cross product of (0.5, 2e-7) against the first line is 2e-7: not collinear, and
  // the lines cross only beyond the first's end.
  Search search = intersect(line({0, 0}, {1, 0}).get(), line({0.5, 2e-7}, {2, 0}).get());
  EXPECT_EQ(search.range, nullptr);
  EXPECT_TRUE(search.points.empty());
}

TEST(ZVBezierEdgeOverlap, PieceEquality) {
  Ref<ZVBezierEdgeData> a = curve({0, 0}, {0, 1}, {1, 1}, {1, 0})->data();
  struct Case {
    const char* name;
    Ref<ZVBezierEdgeData> b;
    bool equal;
  } cases[] = {
      {"control points 0.1 apart", curve({0, 0}, {0.09, 1.09}, {0.91, 1}, {1, 0})->data(), true},
      {"control point 0.11 apart", curve({0, 0}, {0.11, 1}, {1, 1}, {1, 0})->data(), false},
      {"end point 1e-4 apart", curve({0, 1e-4}, {0, 1}, {1, 1}, {1, 0})->data(), true},
      {"end point 2e-4 apart", curve({0, 0}, {0, 1}, {1, 1}, {1, 2e-4})->data(), false},
      {"straight against curved", line({0, 0}, {1, 0})->data(), false},
      {"a point", line({0, 0}, {0, 0})->data(), false},
  };
  for (Case& c : cases) EXPECT_EQ(ZVBezierEdgeOverlap::edgesAreEqual(a.get(), c.b.get()), c.equal) << c.name;
  EXPECT_FALSE(ZVBezierEdgeOverlap::edgesAreEqual(line({0, 0}, {0, 0})->data(), line({0, 0}, {0, 0})->data()));
}

TEST(ZVBezierEdgeOverlap, MergeIntersectRange) {
  Ref<ZVBezierEdge> a = line({0, 0}, {1, 0}), b = line({0, 0}, {1, 0});
  auto range = [&](double min1, double max1) {
    return ZVBezierIntersectRange::initWithEdge1ParameterRange1Edge2ParameterRange2Reversed(a.get(), {min1, max1},
                                                                                           b.get(), {min1, max1}, false);
  };
  Ref<ZVBezierIntersectRange> first = range(0.2, 0.5), second = range(0.4, 0.9), none;
  EXPECT_EQ(ZVBezierEdgeOverlap::mergeIntersectRange(none, none), nullptr);
  EXPECT_EQ(ZVBezierEdgeOverlap::mergeIntersectRange(none, second), second);
  EXPECT_EQ(ZVBezierEdgeOverlap::mergeIntersectRange(first, none), first);
  Ref<ZVBezierIntersectRange> merged = ZVBezierEdgeOverlap::mergeIntersectRange(first, second);
  EXPECT_EQ(merged, first);
  EXPECT_EQ(merged->parameterRange1(), (ZVParameterRange{0.2, 0.9}));
}

TEST(ZVBezierEdgeOverlap, ClipLineToTheOthersProjection) {
  Ref<ZVBezierEdgeData> full = line({0, 0}, {4, 0})->data();
  ZVParameterRange range{0, 1};
  bool hit = false;
  Ref<ZVBezierEdgeData> piece =
      ZVBezierEdgeOverlap::clipLineOriginalEdgeData(full.get(), full, range, line({-1, 0}, {2, 0})->data(), &hit);
  EXPECT_TRUE(hit);
  EXPECT_EQ(range, (ZVParameterRange{0, 0.5}));
  EXPECT_EQ(piece->endPoint2(), (Point{2, 0}));
  // Wholly behind the start: nothing, and the range is left alone.
  range = {0, 1};
  piece = ZVBezierEdgeOverlap::clipLineOriginalEdgeData(full.get(), full, range, line({-3, 0}, {-1, 0})->data(), &hit);
  EXPECT_FALSE(hit);
  EXPECT_EQ(range, (ZVParameterRange{0, 1}));
  EXPECT_EQ(piece, full);
}
