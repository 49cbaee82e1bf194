// The arithmetic under smart guides and the grid, case by case.
#include <gtest/gtest.h>

#include <cfloat>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Guides/ZCKSnapGeometry.h"

namespace vg {
namespace {

TEST(ZCKSnapGeometry, EdgesLineUpWithinTheToleranceFirstMatchWinning) {
  struct Case {
    const char* name;
    std::vector<double> source, target;
    bool all;
    double delta;
    bool matches;
    double snapped, matched;
  };
  const std::vector<Case> cases = {
      {"paired: same position only", {10, 5, 15}, {12, 30, 40}, false, 0, true, 2, 12},
      {"paired: another position is not looked at", {10, 5, 15}, {30, 40, 9}, false, 3, false, 3, 0},
      {"all: the first source tries every target first", {10, 5, 15}, {30, 7, 11}, true, 0, true, -3, 7},
      {"the delta counts", {10}, {20}, true, 7, true, 10, 20},
      {"exactly the tolerance is out", {10}, {15}, true, 0, false, 0, 0},
      {"just inside", {10}, {14.99}, true, 0, true, 4.99, 14.99},
      {"no sources", {}, {1}, true, 0, false, 0, 0},
      {"no targets", {1}, {}, true, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    double delta = c.delta, matched = 0;
    const bool matches = detectAlignmentOfEdges(c.source.data(), int(c.source.size()), c.target.data(),
                                                int(c.target.size()), c.all, 5, &delta, &matched);
    EXPECT_EQ(matches, c.matches) << c.name;
    EXPECT_NEAR(delta, c.snapped, 1e-9) << c.name;
    if (c.matches) {
      EXPECT_EQ(matched, c.matched) << c.name;
    }
  }
}

TEST(ZCKSnapGeometry, NeighboursLieWhollyToOneSideAndOverlapAcross) {
  const Rect dragged{{100, 100}, {40, 40}};
  const std::vector<Rect> rects = {
      {{100, 0}, {40, 40}},     // 0: above
      {{100, 60}, {40, 40}},    // 1: above, touching: no
      {{300, 0}, {40, 40}},     // 2: above but beside: no overlap in x
      {{100, 200}, {40, 40}},   // 3: below
      {{0, 110}, {40, 10}},     // 4: left
      {{200, 139}, {40, 40}},   // 5: right, overlapping by a hair in y
      {{100, 50}, {40, 40}},    // 6: above
      {{141, 100}, {40, 40}},   // 7: right
  };
  EXPECT_EQ(subsetNearRect(rects, dragged, ZCKNeighbourAbove, 5), (std::vector<size_t>{0, 6}));
  EXPECT_EQ(subsetNearRect(rects, dragged, ZCKNeighbourAbove, 1), (std::vector<size_t>{0}));
  EXPECT_EQ(subsetNearRect(rects, dragged, ZCKNeighbourBelow, 5), (std::vector<size_t>{3}));
  EXPECT_EQ(subsetNearRect(rects, dragged, ZCKNeighbourLeft, 5), (std::vector<size_t>{4}));
  EXPECT_EQ(subsetNearRect(rects, dragged, ZCKNeighbourRight, 5), (std::vector<size_t>{5, 7}));
  EXPECT_TRUE(subsetNearRect(rects, dragged, 4, 5).empty());
  EXPECT_TRUE(subsetNearRect(rects, dragged, ZCKNeighbourAbove, 0).empty());
}

TEST(ZCKSnapGeometry, EqualGapsMoveTheMiddleByHalfOrTheEndByAll) {
  struct Case {
    const char* name;
    Rect first, middle, last;
    ZCKGuideAxis axis;
    bool draggingMiddle;
    bool matches;
    double delta;
  };
  const Rect top{{100, 0}, {40, 40}}, bottom{{100, 200}, {40, 40}};
  const std::vector<Case> cases = {
      // Gaps 57 and 63: 6 apart, allowed 10 while the middle is dragged.
      {"middle, 6 apart", top, {{100, 97}, {40, 40}}, bottom, ZCKGuideAxis::Vertical, true, true, 3},
      {"middle, 10 apart is out", top, {{100, 95}, {40, 40}}, bottom, ZCKGuideAxis::Vertical, true, false, 0},
      // Stacked 20 apart, the dragged one below 24 away: moves up all 4.
      {"end, 4 apart", top, {{100, 60}, {40, 40}}, {{100, 124}, {40, 40}}, ZCKGuideAxis::Vertical, false, true, -4},
      {"end, 6 apart is out", top, {{100, 60}, {40, 40}}, {{100, 126}, {40, 40}}, ZCKGuideAxis::Vertical, false, false, 0},
      {"across", {{0, 100}, {40, 40}}, {{97, 100}, {40, 40}}, {{200, 100}, {40, 40}}, ZCKGuideAxis::Horizontal, true, true, 3},
      {"overlaps have no gap", top, {{100, 30}, {40, 40}}, {{100, 60}, {40, 40}}, ZCKGuideAxis::Vertical, false, false, 0},
      {"two overlaps never match", top, {{100, 30}, {40, 40}}, {{100, 50}, {40, 40}}, ZCKGuideAxis::Vertical, true, false, 0},
  };
  for (const Case& c : cases) {
    double delta = 0;
    ZCKDistanceGuide guide;
    EXPECT_EQ(testGapBetweenRects(c.first, c.middle, c.last, c.axis, 5, c.draggingMiddle, &delta, &guide), c.matches)
        << c.name;
    EXPECT_DOUBLE_EQ(delta, c.delta) << c.name;
  }
  // The record spans the gaps as measured, 20 units right of the rightmost edge.
  double delta = 0;
  ZCKDistanceGuide guide;
  ASSERT_TRUE(testGapBetweenRects(top, {{110, 97}, {40, 40}}, bottom, ZCKGuideAxis::Vertical, 5, true, &delta, &guide));
  EXPECT_EQ(guide.guide1, (Rect{{170, 40}, {10, 57}}));
  EXPECT_EQ(guide.guide2, (Rect{{170, 137}, {10, 63}}));
  EXPECT_EQ(guide.anchors, (std::array<double, 3>{145, 155, 145}));
  EXPECT_EQ(guide.redrawRect, (Rect{{144, 39}, {37, 162}}));
  // Across, 10 units below the lowest edge.
  ASSERT_TRUE(testGapBetweenRects({{0, 100}, {40, 40}}, {{97, 100}, {40, 50}}, {{200, 100}, {40, 40}},
                                  ZCKGuideAxis::Horizontal, 5, true, &delta, &guide));
  EXPECT_EQ(guide.guide1, (Rect{{40, 160}, {57, 10}}));
  EXPECT_EQ(guide.guide2, (Rect{{137, 160}, {63, 10}}));
  EXPECT_EQ(guide.anchors, (std::array<double, 3>{145, 155, 145}));
}

TEST(ZCKSnapGeometry, ElementGuidesBreakAroundTheirMarksAndDistanceGuidesHaveArrowheads) {
  const double centers[2] = {100, 200};
  const std::array<Rect, 5> lines = linesForElementGuide({{40, 50}, {240, 0.5}}, centers, ZCKGuideAxis::Vertical);
  EXPECT_EQ(lines[0], (Rect{{40, 50}, {40, 0.5}}));
  EXPECT_EQ(lines[1], (Rect{{90, 50}, {20, 0.5}}));
  EXPECT_EQ(lines[2], (Rect{{120, 50}, {60, 0.5}}));
  EXPECT_EQ(lines[3], (Rect{{190, 50}, {20, 0.5}}));
  EXPECT_EQ(lines[4], (Rect{{220, 50}, {60, 0.5}}));
  const std::array<Rect, 5> across = linesForElementGuide({{50, 40}, {0.5, 240}}, centers, ZCKGuideAxis::Horizontal);
  EXPECT_EQ(across[2], (Rect{{50, 120}, {0.5, 60}}));
  EXPECT_EQ(across[4], (Rect{{50, 220}, {0.5, 60}}));

  const auto strokes = distanceGuideStrokes({{170, 40}, {10, 57}}, 145, 155, ZCKGuideAxis::Vertical);
  ASSERT_EQ(strokes.size(), 5u);
  EXPECT_EQ(strokes[0], (std::vector<Point>{{145, 40}, {180, 40}}));
  EXPECT_EQ(strokes[1], (std::vector<Point>{{178, 45}, {175, 40}, {172, 45}}));
  EXPECT_EQ(strokes[2], (std::vector<Point>{{175, 40}, {175, 97}}));
  EXPECT_EQ(strokes[3], (std::vector<Point>{{155, 97}, {180, 97}}));
  EXPECT_EQ(strokes[4], (std::vector<Point>{{178, 92}, {175, 97}, {172, 92}}));
  EXPECT_EQ(boundsOfStrokes(strokes), (Rect{{145, 40}, {35, 57}}));
  const auto sideways = distanceGuideStrokes({{40, 160}, {57, 10}}, 145, 155, ZCKGuideAxis::Horizontal);
  EXPECT_EQ(sideways[0], (std::vector<Point>{{40, 145}, {40, 170}}));
  EXPECT_EQ(sideways[1], (std::vector<Point>{{45, 168}, {40, 165}, {45, 162}}));
  EXPECT_EQ(sideways[4], (std::vector<Point>{{92, 168}, {97, 165}, {92, 162}}));
}

TEST(ZCKSnapGeometry, GridSnapsWithinHalfAnIntervalOfTheLinesAroundThePosition) {
  struct Case {
    double position, delta, interval, offset, snapped;
  };
  const std::vector<Case> cases = {
      {26.9, 0, 18, 0, -8.9},   // to 18: 8.9 < 9
      {27.0, 0, 18, 0, 0},      // half way: neither
      {27.1, 0, 18, 0, 8.9},    // to 36
      {20, 6.9, 18, 0, -2},     // the delta counts: 26.9 to 18
      {-10, 0, 18, 0, 0},       // candidates 0 and 18; -18 is not looked at
      {-20, 0, 18, 0, 2},       // to -18
      {0, 0, 18, -6, -6},       // lines at -6 and 12: 6 back
      {300, 1, 18, -6, 0},      // a centred grid has a line through 300
      {5, 1, 0, 0, 1},          // no interval, no snap
      {5, 1, -18, 0, 1},
      {5, 1, INFINITY, 0, 1},
      {1e12, 0, 1e-3, 0, 0},    // beyond 32-bit line counts
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(snapCoordinateToGrid(c.position, c.delta, c.interval, c.offset), c.snapped, 1e-9)
        << c.position << " + " << c.delta << " on " << c.interval << " from " << c.offset;
  }
  // A 15-wide rectangle at x 3 moved by 0.4 on a 10 grid: its right edge goes to 20
  // (by 2) rather than its left edge to 0 (by 3).
  EXPECT_EQ(snapRectToGrid({{3, 50}, {15, 15}}, {0.4, 0}, 10, {0, 0}).x, 2);
  // The later corner wins a tie.
  EXPECT_EQ(snapRectToGrid({{2, 50}, {16, 15}}, {0, 0}, 10, {0, 0}).x, 2);
  // Along a diagonal: the nearest crossing of the line with a grid line.
  const Point along = snapPointToGridAlongVector({0, 0}, {9, 11}, {1, 1}, 10, {0, 0});
  EXPECT_EQ(along, (Point{10, 10}));
  EXPECT_EQ(snapPointToGridAlongVector({0, 0}, {9, 2}, {1, 0}, 10, {0, 0}), (Point{10, 0}));
}

}  // namespace
}  // namespace vg
