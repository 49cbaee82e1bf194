#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdge.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdgeClipping.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdgeDataOverlap.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierEdgeLocation.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierIntersectRange.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierIntersection.h"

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

TEST(ZVBezierEdgeDataOverlap, PieceEquality) {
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
  for (Case& c : cases) EXPECT_EQ(ZVBezierEdgeDataOverlap::edgesAreEqual(a.get(), c.b.get()), c.equal) << c.name;
  EXPECT_FALSE(ZVBezierEdgeDataOverlap::edgesAreEqual(line({0, 0}, {0, 0})->data(), line({0, 0}, {0, 0})->data()));
}

// Whole edges that share a stretch are found by projecting each one's ends on the other;
// edges that only cross, or a straight edge along a curve, share none.
TEST(ZVBezierEdgeDataOverlap, ProjectedEndsFindASharedStretch) {
  Ref<ZVBezierEdge> hump = curve({0, 0}, {0, 1}, {1, 1}, {1, 0});
  Ref<ZVBezierEdgeData> piece = hump->subcurveWithRange({0.2, 0.6})->data();
  auto raised = [](Point p) { return Point{p.x, p.y + 1e-3}; };
  struct Case {
    const char* name;
    Ref<ZVBezierEdge> other;
    bool shared;
  } cases[] = {
      {"a piece of it", hump->subcurveWithRange({0.2, 0.6}), true},
      {"a piece of it, reversed", hump->subcurveWithRange({0.3, 0.9})->reversedEdge(), true},
      {"a piece raised by 1e-3",
       curve(raised(piece->endPoint1()), raised(piece->controlPoint1()), raised(piece->controlPoint2()),
             raised(piece->endPoint2())),
       false},
      {"a curve across it", curve({0.5, -0.5}, {0.2, 0.5}, {0.8, 1}, {0.5, 1.5}), false},
      {"a straight edge along its chord", line({0, 0}, {1, 0}), false},
  };
  for (Case& c : cases) {
    Ref<ZVBezierIntersectRange> range;
    ZVParameterRange usRange{0, 1}, themRange{0, 1};
    bool shared = ZVBezierEdgeDataOverlap::checkEdgesForOverlapRange(range, usRange, themRange, hump.get(),
                                                                    c.other.get(), hump->data(), c.other->data());
    EXPECT_EQ(shared, c.shared) << c.name;
    EXPECT_EQ(range != nullptr, c.shared) << c.name;
  }
}

TEST(ZVBezierEdgeDataOverlap, MergeIntersectRange) {
  Ref<ZVBezierEdge> a = line({0, 0}, {1, 0}), b = line({0, 0}, {1, 0});
  auto range = [&](double min1, double max1) {
    return ZVBezierIntersectRange::initWithEdge1ParameterRange1Edge2ParameterRange2Reversed(a.get(), {min1, max1},
                                                                                           b.get(), {min1, max1}, false);
  };
  Ref<ZVBezierIntersectRange> first = range(0.2, 0.5), second = range(0.4, 0.9), none;
  EXPECT_EQ(ZVBezierEdgeDataOverlap::mergeIntersectRange(none, none), nullptr);
  EXPECT_EQ(ZVBezierEdgeDataOverlap::mergeIntersectRange(none, second), second);
  EXPECT_EQ(ZVBezierEdgeDataOverlap::mergeIntersectRange(first, none), first);
  Ref<ZVBezierIntersectRange> merged = ZVBezierEdgeDataOverlap::mergeIntersectRange(first, second);
  EXPECT_EQ(merged, first);
  EXPECT_EQ(merged->parameterRange1(), (ZVParameterRange{0.2, 0.9}));
}

TEST(ZVBezierEdgeDataOverlap, ClipLineToTheOthersProjection) {
  Ref<ZVBezierEdgeData> full = line({0, 0}, {4, 0})->data();
  ZVParameterRange range{0, 1};
  bool hit = false;
  Ref<ZVBezierEdgeData> piece =
      ZVBezierEdgeDataOverlap::clipLineOriginalEdgeData(full.get(), full, range, line({-1, 0}, {2, 0})->data(), &hit);
  EXPECT_TRUE(hit);
  EXPECT_EQ(range, (ZVParameterRange{0, 0.5}));
  EXPECT_EQ(piece->endPoint2(), (Point{2, 0}));
  // Wholly behind the start: nothing, and the range is left alone.
  range = {0, 1};
  piece = ZVBezierEdgeDataOverlap::clipLineOriginalEdgeData(full.get(), full, range, line({-3, 0}, {-1, 0})->data(), &hit);
  EXPECT_FALSE(hit);
  EXPECT_EQ(range, (ZVParameterRange{0, 1}));
  EXPECT_EQ(piece, full);
}

TEST(ZVBezierEdgeIntersections, BoxesApartNeverCallTheBlock) {
  Ref<ZVBezierEdge> a = curve({0, 0}, {0, 1}, {1, 1}, {1, 0});
  Ref<ZVBezierEdge> b = curve({1 + 2e-9, 0}, {2, 1}, {3, 1}, {3, 0});
  bool called = false;
  Ref<ZVBezierIntersectRange> range;
  a->intersectionsWithBezierEdgeOverlapRangeWithBlock(b.get(), &range, [&](ZVBezierIntersection*, bool*) {
    called = true;
    return false;
  });
  EXPECT_FALSE(called);
  EXPECT_EQ(range, nullptr);
  EXPECT_FALSE(a->doesHaveIntersectionsWithBezierEdge(b.get()));
  EXPECT_FALSE(a->doesHaveIntersectionsWithBezierEdge(nullptr));
  EXPECT_FALSE(make<ZVBezierEdge>()->doesHaveIntersectionsWithBezierEdge(a.get()));
}

TEST(ZVBezierEdgeIntersections, StopFlagCountsOnlyWhenTheBlockAnswersYes) {
  Ref<ZVBezierEdge> hump = curve({0, 0}, {0, 1}, {1, 1}, {1, 0});
  Ref<ZVBezierEdge> across = line({-1, 0.5}, {2, 0.5});
  struct Case {
    bool answer;
    size_t expected;
  } cases[] = {{true, 1}, {false, 2}};
  for (const Case& c : cases) {
    size_t count = 0;
    Ref<ZVBezierIntersectRange> range;
    hump->intersectionsWithBezierEdgeOverlapRangeWithBlock(across.get(), &range, [&](ZVBezierIntersection*, bool* stop) {
      ++count;
      *stop = true;
      return c.answer;
    });
    EXPECT_EQ(count, c.expected) << c.answer;
  }
  EXPECT_TRUE(hump->doesHaveIntersectionsWithBezierEdge(across.get()));
  // An overlap alone is not an intersection point.
  EXPECT_FALSE(hump->doesHaveIntersectionsWithBezierEdge(hump->clone().get()));
}

TEST(ZVBezierEdgeIntersectionLimits, TangentTouchIsOneIntersection) {
  Ref<ZVBezierEdge> hump = curve({0, 0}, {0, 1}, {1, 1}, {1, 0});
  Ref<ZVBezierEdge> top = line({-1, 0.75}, {2, 0.75});
  std::vector<Ref<ZVBezierIntersection>> found;
  Ref<ZVBezierIntersectRange> range;
  hump->intersectionsWithBezierEdgeOverlapRangeWithBlock(top.get(), &range, [&](ZVBezierIntersection* i, bool*) {
    found.push_back(i);
    return false;
  });
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NEAR(found[0]->parameter1(), 0.5, 1e-9);
  EXPECT_NEAR(found[0]->parameter2(), 0.5, 1e-9);
  // A line meets a curve where the curve's distance from it is 0: the touch is found
  // at the top itself, where the directions agree.
  EXPECT_TRUE(found[0]->isTangent());
  EXPECT_FALSE(hump->crossesEdgeAtIntersection(top.get(), found[0].get()));
  EXPECT_EQ(range, nullptr);
}

TEST(ZVBezierEdgeIntersections, PointEdgeGivesAnEmptyFatLine) {
  Ref<ZVBezierEdgeData> point = curve({0.5, 0.75}, {0.5, 0.75}, {0.5, 0.75}, {0.5, 0.75})->data();
  Ref<ZVBezierEdgeData> hump = curve({0, 0}, {0, 1}, {1, 1}, {1, 0})->data();
  ZVParameterRange bounds;
  ZVNormalizedLine line = ZVBezierEdgeClipping::regularFatLineBounds(point.get(), &bounds);
  EXPECT_EQ(bounds, (ZVParameterRange{0, 0}));
  EXPECT_EQ(ZVBezierEdgeClipping::clipWithFatLine(hump.get(), line, bounds), (ZVParameterRange{1, 0}));
  ZVParameterRange range{0, 1};
  bool hit = true;
  Ref<ZVBezierEdgeData> piece =
      ZVBezierEdgeClipping::bezierClipWithBezierEdge(hump, point.get(), hump.get(), range, &hit);
  EXPECT_FALSE(hit);
  EXPECT_EQ(piece, hump);
  EXPECT_EQ(range, (ZVParameterRange{0, 1}));
}

TEST(ZVBezierEdgeIntersections, FatLineClipping) {
  // The hump against the fat line of the horizontal chord from (0, 0.5) to (1, 0.5).
  Ref<ZVBezierEdgeData> hump = curve({0, 0}, {0, 1}, {1, 1}, {1, 0})->data();
  ZVNormalizedLine chord = ZVNormalizedLine::initWithPoint1Point2({0, 0.5}, {1, 0.5});
  ZVParameterRange clip = ZVBezierEdgeClipping::clipWithFatLine(hump.get(), chord, {-0.1, 0.1});
  // Conservative: the true stretch inside the band is contained in the answer.
  double r = (3 - std::sqrt(3.0)) / 6;
  EXPECT_LE(clip.minimum, r - 0.05);
  EXPECT_GE(clip.maximum, 1 - r + 0.05);
  EXPECT_GT(clip.minimum, 0);
  EXPECT_LT(clip.maximum, 1);
  // A band beyond the control polygon.
  EXPECT_EQ(ZVBezierEdgeClipping::clipWithFatLine(hump.get(), chord, {0.6, 0.7}), (ZVParameterRange{1, 0}));

  ZVParameterRange bounds;
  ZVNormalizedLine perpendicular = ZVBezierEdgeClipping::perpendicularFatLineBounds(hump.get(), &bounds);
  EXPECT_NEAR(perpendicular.distanceFromPoint({0.5, 7}), 0, 1e-12);
  EXPECT_NEAR(bounds.maximum - bounds.minimum, 1, 1e-12);
}

// The stated limits of the search, kept as they are; these cases say what the search
// answers where the limits lose intersections or clip disjointly.
TEST(ZVBezierEdgeIntersectionLimits, DisjointClipsGiveAnInvertedRange) {
  Ref<ZVBezierEdge> a = curve({0, 5}, {1.5, 5}, {3, 2}, {4, -1});
  Ref<ZVBezierEdge> b = curve({0, 0}, {0.3, 0.1}, {0.6, 0.1}, {1, 0});
  ZVParameterRange range{0, 1};
  bool hit = false;
  ZVBezierEdgeClipping::bezierClipWithBezierEdge(a->data(), b->data(), a->data(), range, &hit);
  // The fat-line clip (0.8167, 0.8889) and the perpendicular clip (0, 0.25) do not meet;
  // their combination is taken as it is, larger minimum over smaller maximum.
  EXPECT_TRUE(hit);
  EXPECT_NEAR(range.minimum, 0.816667, 1e-6);
  EXPECT_NEAR(range.maximum, 0.25, 1e-12);
  // The search goes on with the inverted range and finds nothing, either way round.
  EXPECT_TRUE(intersect(a.get(), b.get()).points.empty());
  EXPECT_TRUE(intersect(b.get(), a.get()).points.empty());
  EXPECT_EQ(intersect(a.get(), b.get()).range, nullptr);
}

TEST(ZVBezierEdgeIntersectionLimits, LineCrossingsCloseTogetherStayTwo) {
  // A line just below the hump's top crosses it twice, 3.6e-4 apart in parameter (the
  // clipping search would take pieces that short for points): both crossings are
  // roots of the hump's distance from the line, at 0.5 ± √(1e-7 / 3).
  Ref<ZVBezierEdge> hump = curve({0, 0}, {0, 1}, {1, 1}, {1, 0});
  for (double below : {1e-7, 1e-5}) {
    Search search = intersect(hump.get(), line({-1, 0.75 - below}, {2, 0.75 - below}).get());
    ASSERT_EQ(search.points.size(), 2u) << below;
    EXPECT_NEAR(search.points[0].t1, 0.5 - std::sqrt(below / 3), 1e-9) << below;
    EXPECT_NEAR(search.points[1].t1, 0.5 + std::sqrt(below / 3), 1e-9) << below;
  }
}

TEST(ZVBezierEdgeIntersectionLimits, TwoCrossingsOfNearlyEqualCurvesAreOneOverlap) {
  // A flat curve 0.01 below the hump's top: the arc between the two crossings and the
  // flat stretch have equal end points and control points within 0.1, so the search
  // answers one overlap over that stretch and no intersection points.
  Ref<ZVBezierEdge> hump = curve({0, 0}, {0, 1}, {1, 1}, {1, 0});
  Ref<ZVBezierEdge> flat = curve({-1, 0.74}, {0, 0.74}, {1, 0.74}, {2, 0.74 + 1e-9});
  Search search = intersect(hump.get(), flat.get());
  EXPECT_TRUE(search.points.empty());
  ASSERT_TRUE(search.range);
  EXPECT_FALSE(search.range->reversed());
  EXPECT_NEAR(search.range->parameterRange1().minimum, 0.442196, 1e-5);
  EXPECT_NEAR(search.range->parameterRange1().maximum, 0.557804, 1e-5);
  EXPECT_NEAR(search.range->parameterRange2().minimum, 0.471227, 1e-5);
  EXPECT_NEAR(search.range->parameterRange2().maximum, 0.528773, 1e-5);
  // As a straight edge the same line never equals a curved piece: two crossings.
  EXPECT_EQ(intersect(hump.get(), line({-1, 0.74}, {2, 0.74}).get()).points.size(), 2u);
}

TEST(ZVBezierEdgeIntersectionLimits, CollinearCurvedEdgesAnswerNothing) {
  // Curved edges (not flagged straight) on one line: the fat line has no width, its
  // hull edges lie on the bounds and give no crossing, so the first clip misses, and
  // the pieces' control points are too far apart to count as an overlap. Neither the
  // shared stretch nor the shared end points come out.
  Ref<ZVBezierEdge> a = curve({0, 0}, {0.1, 0}, {0.2, 0}, {3, 0});
  Ref<ZVBezierEdge> b = curve({0, 0}, {1, 0}, {2, 0}, {3, 0});
  Search search = intersect(a.get(), b.get());
  EXPECT_TRUE(search.points.empty());
  EXPECT_EQ(search.range, nullptr);
}

TEST(ZVBezierEdgeIntersectionLimits, DegenerateInputEnds) {
  // Non-finite or huge control points and a curve doubling back on itself: each search
  // returns, and whatever it reports lies on both edges' parameter ranges.
  Ref<ZVBezierEdge> diagonal = curve({0, 0}, {0.1, 0.1}, {0.2, 0.2}, {3, 3});
  struct Case {
    const char* name;
    Ref<ZVBezierEdge> edge;
    size_t crossings;
    bool overlap;
  };
  Case cases[] = {
      {"nan", curve({0, 0}, {NAN, 1}, {2, 2}, {3, 3}), 0, false},
      {"huge", curve({0, 0}, {1e300, 1}, {2, 2}, {3, 3}), 0, false},
      {"infinite", curve({0, 3}, {INFINITY, 0}, {2, 2}, {3, 0}), 0, false},
      {"doubling back", curve({0, 0}, {3, 3}, {0, 0}, {3, 3}), 0, false},
  };
  auto inRange = [](double t) { return std::isfinite(t) && t >= 0 && t <= 1; };
  for (Case& c : cases) {
    for (bool swapped : {false, true}) {
      Search search = swapped ? intersect(diagonal.get(), c.edge.get()) : intersect(c.edge.get(), diagonal.get());
      std::string seen;
      for (const Found& f : search.points) seen += " (" + std::to_string(f.t1) + ", " + std::to_string(f.t2) + ")";
      EXPECT_EQ(search.points.size(), c.crossings) << c.name << (swapped ? " swapped" : "") << seen;
      EXPECT_EQ(search.range != nullptr, c.overlap) << c.name << (swapped ? " swapped" : "");
      for (const Found& f : search.points) EXPECT_TRUE(inRange(f.t1) && inRange(f.t2)) << c.name << seen;
    }
    Ref<ZVBezierEdgeLocation> closest = c.edge->closestLocationToPoint({1, 1});
    EXPECT_TRUE(closest) << c.name;
    if (closest) {
      EXPECT_TRUE(inRange(closest->parameter())) << c.name << " " << closest->parameter() << " " << closest->distance();
    }
  }
}

TEST(ZVBezierEdgeIntersections, StraightLinesMeetingAtEndsReportEndParameters) {
  Search search = intersect(line({0, 0}, {1, 1}).get(), line({1, 1}, {2, 0}).get());
  ASSERT_EQ(search.points.size(), 1u);
  EXPECT_NEAR(search.points[0].t1, 1, 1e-12);
  EXPECT_NEAR(search.points[0].t2, 0, 1e-12);
  Search crossing = intersect(line({0, 0}, {2, 2}).get(), line({0, 2}, {2, 0}).get());
  ASSERT_EQ(crossing.points.size(), 1u);
  EXPECT_NEAR(crossing.points[0].t1, 0.5, 1e-12);
  EXPECT_NEAR(crossing.points[0].t2, 0.5, 1e-12);
}
