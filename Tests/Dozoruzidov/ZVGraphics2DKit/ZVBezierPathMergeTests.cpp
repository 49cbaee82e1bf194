/*
 * Checks the two ways of uniting bezier paths, outlining and combining, mostly by running both on
 * the same shapes through one table of functions. A result is judged by its subpath count, its
 * even-odd area and probe points rather than by exact elements, since a merge may start or split
 * an outline differently. Expected areas come from plain geometry, from the input shape itself or
 * from figures stored beside the shapes. The two merges part ways on holes: combining keeps them
 * and outlining fills them. Two tests compare input paths before and after, because the merges
 * must leave the caller's objects alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVBezierPath+BezierCurve.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierPath+Merge.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVPathTextForm.h"
#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVBezierSubpath.h"
#include "PathTestSupport.h"
#include "ShapeTestSupport.h"

using namespace vg;
using namespace vg::test;

namespace {

constexpr double kPi = std::numbers::pi;

using Merge = Ref<ZVBezierPath> (*)(const std::vector<Ref<ZVBezierPath>>&);
// The text goes into failure messages and, in one test, selects the expected answer, so renaming
// "outline" changes what that test demands.
const std::pair<const char*, Merge> kMerges[] = {{"outline", outlineBezierPaths}, {"combine", combineBezierPaths}};

// A circle and, inside it, a smaller one running the other way.
Ref<ZVBezierPath> ring() {
  Ref<ZVBezierPath> path = clockwiseCircle(0, 0, 50);
  // The reversed circle is a temporary that lives until the end of this statement, long enough for
  // the append to read it through the raw pointer.
  path->appendBezierPath(clockwiseCircle(0, 0, 20)->bezierPathByReversingPath().get());
  return path;
}

// The product need not be a whole number even for a good value, because most hundredths have no
// exact binary form; hence the 1e-6. For 0.123 the product is 12.3, which is 0.3 from a whole
// number, so it fails.
bool onHundredths(double v) { return std::fabs(v * 100 - std::round(v * 100)) < 1e-6; }

}  // namespace

TEST(ZVBezierPathMerge, OverlappingCirclesGiveOneOutline) {
  // Circles of radius 50 at (0, 0) and 40 at (60, 20): the union is both discs less their lens.
  const double r1 = 50, r2 = 40, d = std::hypot(60, 20);
  // With d squared = 4000 the two sectors come to about 1711 and 1458, and the kite taken off is
  // half the root of 4100 * 3900, about 1999. The lens is then about 1170 and the union about
  // 11,711.
  const double lens = r1 * r1 * std::acos((d * d + r1 * r1 - r2 * r2) / (2 * d * r1)) +
                      r2 * r2 * std::acos((d * d + r2 * r2 - r1 * r1) / (2 * d * r2)) -
                      0.5 * std::sqrt((-d + r1 + r2) * (d + r1 - r2) * (d - r1 + r2) * (d + r1 + r2));
  for (const auto& [name, merge] : kMerges) {
    Ref<ZVBezierPath> result = merge({clockwiseCircle(0, 0, r1), clockwiseCircle(60, 20, r2)});
    EXPECT_EQ(subpathCount(*result), 1) << name << result->description().toStdString();
    EXPECT_NEAR(evenOddArea(*result), kPi * (r1 * r1 + r2 * r2) - lens, 25) << name;
    // (35, 10) lies in both discs, about 36.4 and 26.9 from their centres, so it would drop out if
    // the overlap were cut away. The others lie in one disc each.
    for (Point p : {Point{-40, 0}, Point{35, 10}, Point{95, 20}, Point{60, 55}}) EXPECT_TRUE(result->containsPoint(p)) << name;
    // (30, 50) sits in the notch between the discs, 58.3 from one centre and 42.4 from the other,
    // so it catches a result that bridges the gap.
    for (Point p : {Point{30, 50}, Point{-60, 0}, Point{105, 20}}) EXPECT_FALSE(result->containsPoint(p)) << name;
  }
}

TEST(ZVBezierPathMerge, RingKeepsItsHoleOnlyWhenCombined) {
  Ref<ZVBezierPath> combined = combineBezierPaths({ring()});
  EXPECT_EQ(subpathCount(*combined), 2) << combined->description().toStdString();
  // Even-odd area takes the inner circle off: about 6597 here, against about 7854 once outlining
  // has dropped it.
  EXPECT_NEAR(evenOddArea(*combined), kPi * (2500 - 400), 20);
  EXPECT_FALSE(combined->containsPoint({0, 0}));
  Ref<ZVBezierPath> outlined = outlineBezierPaths({ring()});
  EXPECT_EQ(subpathCount(*outlined), 1) << outlined->description().toStdString();
  EXPECT_NEAR(evenOddArea(*outlined), kPi * 2500, 20);
  EXPECT_TRUE(outlined->containsPoint({0, 0}));
}

TEST(ZVBezierPathMerge, DisjointSquaresAreBothKept) {
  for (const auto& [name, merge] : kMerges) {
    Ref<ZVBezierPath> result = merge({clockwiseRect(0, 0, 10, 10), clockwiseRect(20, 0, 10, 10)});
    EXPECT_EQ(subpathCount(*result), 2) << name;
    EXPECT_NEAR(evenOddArea(*result), 200, 1e-6) << name;
  }
}

TEST(ZVBezierPathMerge, ASquareInsideAnotherIsDropped) {
  // Same turn and inside the larger: neither method keeps it.
  for (const auto& [name, merge] : kMerges) {
    // The small square comes first, so a merge that merely kept its first input would give 100
    // instead of 10000.
    Ref<ZVBezierPath> result = merge({clockwiseRect(0, 0, 10, 10), clockwiseRect(0, 0, 100, 100)});
    EXPECT_EQ(subpathCount(*result), 1) << name;
    EXPECT_NEAR(evenOddArea(*result), 10000, 1e-6) << name;
  }
}

TEST(ZVBezierPathMerge, ResultsOfTheWalkLieOnHundredths) {
  // The centres are off the hundredths grid, so points copied straight from the inputs would not
  // pass.
  Ref<ZVBezierPath> result = combineBezierPaths({clockwiseCircle(0.123, 0.456, 50), clockwiseCircle(50.789, 0, 50)});
  // An empty result would skip the loop below and pass without checking a single point.
  ASSERT_FALSE(result->isEmpty());
  for (int64_t i = 0; i < result->elementCount(); ++i) {
    Point pts[3];
    const uint64_t type = result->elementAtIndexAssociatedPoints(i, pts);
    // A curve has two control points and an end point. Other elements are checked on their first
    // point alone, since the rest of the array holds nothing meaningful for them.
    const int used = type == ZVCurveToBezierPathElement ? 3 : 1;
    for (int k = 0; k < used; ++k) EXPECT_TRUE(onHundredths(pts[k].x) && onHundredths(pts[k].y)) << i << " " << k;
  }
}

TEST(ZVBezierPathMerge, FewPathsAndSubpaths) {
  for (const auto& [name, merge] : kMerges) {
    EXPECT_TRUE(merge({})->isEmpty()) << name;
    // A single closed path comes back as an equal path, not the caller's object.
    Ref<ZVBezierPath> square = clockwiseRect(0, 0, 10, 10);
    Ref<ZVBezierPath> same = merge({square});
    // A separate object lets the caller edit the result without touching the input.
    EXPECT_NE(same.get(), square.get()) << name;
    EXPECT_TRUE(same->isEqual(square.get())) << name;
    // An open outline is taken as closed, but the caller's path stays open.
    Ref<ZVBezierPath> open = pathOf({M(0, 0), L(0, 10), L(10, 10), L(10, 0)});
    Ref<ZVBezierPath> closed = merge({open});
    EXPECT_NE(closed.get(), open.get());
    EXPECT_TRUE(closed->isClosed()) << name;
    EXPECT_FALSE(open->isClosed()) << name;
    expectElements(*open, {M(0, 0), L(0, 10), L(10, 10), L(10, 0)});
    // Open subpaths do not take part; the first path is answered as closed.
    Ref<ZVBezierPath> line = pathOf({M(0, 0), L(100, 100), M(5, 5), L(6, 6)});
    // Neither input has a closed subpath, the second being empty, so there is nothing to unite and
    // the merge falls back on the first path.
    Ref<ZVBezierPath> fromLine = merge({line, ZVBezierPath::bezierPath()});
    EXPECT_NE(fromLine.get(), line.get());
    EXPECT_TRUE(fromLine->isClosed());
  }
}

TEST(ZVBezierPathMerge, CallersPathsAreNeverChanged) {
  std::vector<std::vector<Ref<ZVBezierPath>>> inputs = {
      {clockwiseCircle(0, 0, 50), clockwiseCircle(50, 0, 50)},
      {ring()},
      {pathOf({M(0, 0), L(0, 100), L(100, 100), L(100, 0)}), pathOf({M(50, 50), L(50, 150), L(150, 150), L(150, 50)})},
  };
  for (const auto& paths : inputs) {
    std::vector<Ref<ZVBezierPath>> before;
    // The copies are taken once, ahead of both merges, so damage done by the first merge still
    // shows after the second.
    for (const Ref<ZVBezierPath>& p : paths) before.push_back(p->copyPath());
    for (const auto& [name, merge] : kMerges) {
      Ref<ZVBezierPath> result = merge(paths);
      for (size_t i = 0; i < paths.size(); ++i) {
        EXPECT_NE(result.get(), paths[i].get()) << name;
        EXPECT_TRUE(paths[i]->isEqual(before[i].get())) << name << " " << i;
      }
    }
  }
}

TEST(ZVBezierPathMerge, OpenSquaresAreMergedAsClosed) {
  Ref<ZVBezierPath> result = outlineBezierPaths(
      {pathOf({M(0, 0), L(0, 100), L(100, 100), L(100, 0)}), pathOf({M(50, 50), L(50, 150), L(150, 150), L(150, 50)})});
  EXPECT_EQ(subpathCount(*result), 1) << result->description().toStdString();
  // Two squares of 10000 less their 50 x 50 overlap: 20000 - 2500 = 17500. Without the supplied
  // closing sides the figure would not hold.
  EXPECT_NEAR(evenOddArea(*result), 17500, 5);
}

TEST(ZVBezierPathMerge, HelpersOnSubpaths) {
  Ref<ZVBezierPath> big = clockwiseRect(0, 0, 100, 100), small = clockwiseRect(10, 10, 5, 5);
  // The first argument is the container. Swapping the two turns the answer round, and a null
  // second argument counts as not contained.
  EXPECT_TRUE(containsBezier(big.get(), small.get()));
  EXPECT_FALSE(containsBezier(small.get(), big.get()));
  EXPECT_FALSE(containsBezier(big.get(), nullptr));

  std::vector<Ref<ZVBezierSubpath>> subpaths = _bezierSubpathsOfClosedSubpaths(ring().get());
  // The checks below index both entries, so a wrong count has to stop the test here.
  ASSERT_EQ(subpaths.size(), 2u);
  // The result follows the usual comparator convention: -1 puts the first argument ahead, so an
  // ascending sort yields falling sizes. The ring's outer circle was added first and is therefore
  // entry 0.
  EXPECT_EQ(compareBeziersArea(subpaths[0].get(), subpaths[1].get()), -1);  // larger first
  EXPECT_EQ(compareBeziersArea(subpaths[1].get(), subpaths[0].get()), 1);
  EXPECT_EQ(compareBeziersArea(subpaths[0].get(), subpaths[0].get()), 0);
  EXPECT_LT(subpaths[0]->area() * subpaths[1]->area(), 0);  // they turn opposite ways

  // Open subpaths are left out.
  EXPECT_EQ(_bezierSubpathsOfClosedSubpaths(pathOf({M(0, 0), L(10, 0), L(10, 10)}).get()).size(), 0u);
  EXPECT_EQ(_bezierSubpathsOfClosedSubpaths(nullptr).size(), 0u);
  // With no subpaths to start from there is no candidate, even when holes are to be kept.
  EXPECT_FALSE(_assembleCandidateSubpathFromSubpathsKeepHoles({}, true));
}

namespace {

// A 6 x 6 grid of adjacent 10 x 10 squares, each its own path.
std::vector<Ref<ZVBezierPath>> squareGrid() {
  // Neighbours share whole sides and up to four squares meet at a corner, so outlines coincide
  // rather than cross. The block spans 0 to 60 both ways, an area of 3600.
  std::vector<Ref<ZVBezierPath>> squares;
  for (int row = 0; row < 6; ++row)
    for (int column = 0; column < 6; ++column) squares.push_back(clockwiseRect(column * 10, row * 10, 10, 10));
  return squares;
}

// Points of a grid over the box where the result and the union of the discs disagree;
// points within a unit of a disc's outline are not asked.
struct Ellipse {
  double cx, cy, rx, ry;
  // Gives 1 on the outline, less inside and more outside. With radii 20 and 10, a point 10 to the
  // right of the centre gives 0.5. Both radii must be above zero.
  double level(Point p) const { return std::hypot((p.x - cx) / rx, (p.y - cy) / ry); }
};

// Walks the box row by row and compares the flattened result with the ellipse formulas, returning
// the number of mismatches. The step must be positive or the loops never end.
int disagreements(const ZVBezierPath& result, const std::vector<Ellipse>& ellipses, Rect box, double step) {
  const std::vector<Polygon> polygons = flatten(result);
  int wrong = 0;
  for (double y = box.minY(); y <= box.maxY(); y += step) {
    // Crossings depend on y alone, so one list serves the whole row.
    const std::vector<double> xs = crossingsAt(polygons, y);
    for (double x = box.minX(); x <= box.maxX(); x += step) {
      bool inside = false, nearOutline = false;
      for (const Ellipse& e : ellipses) {
        const double level = e.level({x, y});
        // Scaling by the smaller radius never overstates the distance to the outline, so no point
        // nearer than 1 slips through; some farther ones are skipped too. With radii 60 and 10, a
        // point 3 beyond the long end has level 1.05 and counts as 0.5 away.
        if (std::fabs(level - 1) * std::min(e.rx, e.ry) < 1) nearOutline = true;
        if (level < 1) inside = true;
      }
      // An odd number of crossings to the left means the point is covered under the even-odd rule,
      // so a leftover inner outline shows up as a mismatch. Counting needs no sorted list.
      const bool covered = std::count_if(xs.begin(), xs.end(), [x](double c) { return c < x; }) % 2 == 1;
      if (!nearOutline && covered != inside) ++wrong;
    }
  }
  return wrong;
}

}  // namespace

TEST(ZVBezierPathMerge, ShapesMeetingWhereTheirTangentsDifferStraightUpOrDown) {
  // Equal circles on one horizontal line meet where their tangents' difference is vertical.
  struct Case {
    double secondX, area;
  };
  // Centres 60 apart give a lens of about 2237 and a union of about 13,471. At 95 apart the lens
  // is only 5 wide, about 105 in area, and the two meeting points lie close together.
  for (const Case& c : {Case{160, 2 * kPi * 2500 - lensArea(50, 60)}, Case{195, 2 * kPi * 2500 - lensArea(50, 95)}}) {
    for (const auto& [name, merge] : kMerges) {
      Ref<ZVBezierPath> result = merge({circlePath(100, 100, 50), circlePath(c.secondX, 100, 50)});
      EXPECT_EQ(subpathCount(*result), 1) << name << " at " << c.secondX;
      EXPECT_NEAR(evenOddArea(*result), c.area, 0.002 * c.area) << name << " at " << c.secondX;
      // The midpoint of the centres is the middle of the lens, which would read as empty if both
      // outlines survived there.
      EXPECT_TRUE(evenOddContains(*result, {(100 + c.secondX) / 2, 100})) << name << " at " << c.secondX;
    }
  }
}

TEST(ZVBezierPathMerge, AdjacentSquaresMergeIntoTheirBlock) {
  for (const auto& [name, merge] : kMerges) {
    Ref<ZVBezierPath> result = merge(squareGrid());
    EXPECT_NEAR(evenOddArea(*result), 3600, 1) << name << result->description().toStdString();
    // Probes the centres of one diagonal, from (5, 55) to (55, 5), touching each row and column
    // once.
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(evenOddContains(*result, {i * 10 + 5.0, 55.0 - i * 10})) << name << i;
  }
}

TEST(ZVBezierPathMerge, RectanglesSharingTopAndBottomLines) {
  for (const auto& [name, merge] : kMerges) {
    Ref<ZVBezierPath> result = merge({rectPath(0, 0, 41.3511, 106.686), rectPath(27.3914, 0, 50.9771, 106.686)});
    // The second rectangle ends at 27.3914 + 50.9771 = 78.3685, so the union is one rectangle of
    // about 8361. Counting the overlap twice would give about 9850.
    EXPECT_NEAR(evenOddArea(*result), 78.3685 * 106.686, 1) << name << result->description().toStdString();
    EXPECT_EQ(subpathCount(*result), 1) << name;
  }
}

TEST(ZVBezierPathMerge, AShapeWithItselfGivesTheShape) {
  const Rect rect = makeRect(0, 0, 97.2233, 107.881);
  Ref<ZVBezierPath> shape = ZVBezierPath::bezierPathWithRoundedRectXRadiusYRadius(rect, 10.0897f, 10.0897f);
  // Measured on the shape with the same helper as the result, so curve flattening affects both
  // sides alike.
  const double area = evenOddArea(*shape);
  for (const auto& [name, merge] : kMerges) {
    // The copy is a distinct object with the same points, so every side coincides with its twin
    // and no proper crossing exists to split at.
    Ref<ZVBezierPath> result = merge({shape, shape->copyPath()});
    EXPECT_EQ(subpathCount(*result), 1) << name;
    EXPECT_NEAR(evenOddArea(*result), area, 1) << name;
  }
}

TEST(ZVBezierPathMerge, InputsTurningOppositeWaysStillUnite) {
  // An ellipse drawn counter-clockwise and a tail drawn clockwise: the overlap is no hole.
  Ref<ZVBezierPath> ellipse = clockwiseCircle(0, 0, 50)->bezierPathByReversingPath();
  Ref<ZVBezierPath> tail = pathOf({M(-10, 0), L(0, -90), L(10, 0), Z()});
  Ref<ZVBezierPath> ringWithTail = ring()->bezierPathByReversingPath();
  for (const auto& [name, merge] : kMerges) {
    Ref<ZVBezierPath> result = merge({ellipse, tail});
    EXPECT_EQ(subpathCount(*result), 1) << name;
    // (0, -30) is inside both shapes, where opposite turns could cancel out. (0, -70) is in the
    // tail alone.
    EXPECT_TRUE(evenOddContains(*result, {0, -30})) << name;
    EXPECT_TRUE(evenOddContains(*result, {0, -70})) << name;
    // Reversed as a whole, a ring keeps its hole against a clockwise first input.
    Ref<ZVBezierPath> withRing = merge({clockwiseRect(100, 100, 10, 10), ringWithTail});
    EXPECT_TRUE(evenOddContains(*withRing, {0, 30})) << name;
    EXPECT_TRUE(evenOddContains(*withRing, {105, 105})) << name;
    // The centre is filled by outlining and left empty by combining. Building a std::string makes
    // this compare the text and not the pointers.
    EXPECT_EQ(evenOddContains(*withRing, {0, 0}), name == std::string("outline")) << name;
  }
}

TEST(ZVBezierPathMerge, ManyOverlappingEllipsesLeaveNoFalseHoles) {
  // A fixed seed makes every run draw the same shapes. The state carries on across rounds, so each
  // round gets new ones.
  uint32_t state = 12345;
  auto next = [&](double low, double high) {
    state = state * 1664525u + 1013904223u;
    // The top 24 bits divided by 2^24 give a fraction from 0 up to but not including 1, so high is
    // not reached. The first draw is about 0.0204, which makes the first cx about 6.12.
    return low + (high - low) * double(state >> 8) / double(1u << 24);
  };
  for (int round = 0; round < 3; ++round) {
    std::vector<Ellipse> ellipses;
    std::vector<Ref<ZVBezierPath>> paths;
    for (int i = 0; i < 50; ++i) {
      // Braces evaluate their items from left to right, so the draws go to cx, cy, rx and ry in
      // that order with any compiler.
      Ellipse e{next(0, 300), next(0, 300), next(10, 60), next(10, 60)};
      ellipses.push_back(e);
      paths.push_back(ZVBezierPath::bezierPathWithOvalInRect(makeRect(e.cx - e.rx, e.cy - e.ry, 2 * e.rx, 2 * e.ry)));
    }
    Ref<ZVBezierPath> result = combineBezierPaths(paths);
    // Centres stay within 0 to 300 and radii below 60, so the box from -60 to 360 holds all the
    // ellipses with their surroundings.
    EXPECT_EQ(disagreements(*result, ellipses, makeRect(-60, -60, 420, 420), 4), 0) << "round " << round;
  }
}

namespace {

// Shapes from random merges whose outlines touch themselves, with the area of their
// union as lib2geom and paper.js give it.
struct SelfTouchingCase {
  const char *a, *b;
  // Turns the first shape round before merging. Direction does not alter the area covered, so the
  // expected figure stands either way.
  bool reverseA;
  double area;
};

const SelfTouchingCase kSelfTouchingCases[] = {
    {"M 154.523207 139.460619 C 165.188545 153.15527 108.998343 141.738152 86.549934 138.806334 C 64.101526 "
     "135.874517 29.467897 130.086831 19.832754 121.869714 C 10.197612 113.652598 21.937064 96.68068 28.739079 "
     "89.503636 C 35.541093 82.326592 61.675035 84.284986 60.64484 78.807451 C 59.614645 73.329917 6.911514 "
     "46.529569 22.557908 56.63843 C 38.204303 66.747292 143.85787 125.765968 154.523207 139.460619 Z",
     "M 224.036094 104.170198 C 221.942714 107.236749 166.227617 75.04994 157.177978 65.546027 C 148.128338 "
     "56.042113 158.595238 40.709357 169.738258 47.146719 C 180.881277 53.584081 226.129474 101.103647 224.036094 "
     "104.170198 Z",
     false, 6446.05},
    {"M 162.023711 156.614322 C 142.977835 152.650483 35.289904 116.611662 12.326541 109.737662 C -10.636823 "
     "102.863663 4.357186 108.954601 24.24353 115.370325 C 44.129873 121.786049 114.58489 145.206944 131.644601 "
     "148.232006 C 148.704312 151.257067 121.538613 132.123641 126.601798 133.520694 C 131.664983 134.917746 "
     "181.069587 160.57816 162.023711 156.614322 Z",
     "M 146.777495 176.568998 C 143.181287 198.650304 110.403519 194.351241 96.997208 193.837094 C 83.590898 "
     "193.322947 73.029241 184.313742 66.339632 173.484118 C 59.650024 162.654494 57.68146 139.020001 56.859557 "
     "128.859349 C 56.037655 118.698696 57.77263 121.328483 61.408216 112.520204 C 65.043803 103.711925 72.733227 "
     "83.218845 78.673078 76.009673 C 84.612929 68.800502 90.397092 71.708578 97.047322 69.265175 C 103.697551 "
     "66.821772 110.28609 43.465286 118.574452 61.349256 C 126.862814 79.233226 150.373702 154.487691 146.777495 "
     "176.568998 Z",
     true, 9371.05},
    // A curve of the first shape loops over itself; the area is the union's under the
    // non-zero rule, measured on 1,500 scan lines.
    {"M 116.94698 74.28825 C 135.25031 42.06494 141.56718 73.35295 119.97061 60.84554 C 98.37404 48.33813 126.78478 "
     "19.96271 105.87881 48.29169 C 84.97283 76.62066 95.97969 48.1073 71.49466 53.88486 C 47.00964 59.66242 26.14919 "
     "53.34439 61.76268 71.88818 C 97.37617 90.43196 78.19478 104.05782 79.21971 113.85343 C 80.24464 123.64904 "
     "93.87846 114.76241 135.4352 119.90623 C 176.99195 125.05004 98.64364 106.51155 116.94698 74.28825 Z",
     "M 116.07354 111.26179 C 121.07367 77.04801 127.72123 57.69988 116.71598 39.25612 C 105.71073 20.81236 87.58454 "
     "82.89847 72.10999 90.31321 C 56.63544 97.72794 74.55078 169.06833 90.72302 178.98488 C 106.89525 188.90142 "
     "111.07341 145.47556 116.07354 111.26179 Z",
     false, 6287.55},
};

}  // namespace

TEST(ZVBezierPathMerge, ShapesTouchingThemselvesMergeToTheirUnion) {
  for (const SelfTouchingCase& c : kSelfTouchingCases) {
    Ref<ZVBezierPath> a = ZVBezierPathFromString(QString::fromLatin1(c.a));
    if (c.reverseA) a = a->bezierPathByReversingPath();
    Ref<ZVBezierPath> b = ZVBezierPathFromString(QString::fromLatin1(c.b));
    for (const auto& [name, merge] : kMerges) {
      Ref<ZVBezierPath> result = merge({a, b});
      // The tolerance grows with the shape: 0.2 percent of 6446.05 is about 12.9.
      EXPECT_NEAR(evenOddArea(*result), c.area, 0.002 * c.area) << name << " " << result->description().toStdString();
    }
  }
}
