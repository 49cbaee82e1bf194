/*
 * Checks affine transforms and rectangle functions on values small enough to work out by hand.
 * Transforms are tested by applying them to points and comparing where these land, with a
 * tolerance where rotation or inversion brings rounding. The rectangle tests fix the edge rules:
 * maximum edges are outside, touching is not intersecting, and the null rectangle stays apart from
 * empty ones. The last test relies on those rules to check a whole division into parts.
 */
#include "Platform/Graphics/AffineTransform.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "Platform/Graphics/RectFunctions.h"

using namespace vg;

TEST(AffineTransform, ConcatAppliesTheFirstTransformFirst) {
  AffineTransform scale = AffineTransformMakeScale(2, 3), move = AffineTransformMakeTranslation(10, 20);
  // Scaling first takes (1, 1) to (2, 3) and then to (12, 23); moving first gives (11, 21) and
  // then (22, 63).
  EXPECT_EQ(PointApplyAffineTransform({1, 1}, AffineTransformConcat(scale, move)), (Point{12, 23}));
  EXPECT_EQ(PointApplyAffineTransform({1, 1}, AffineTransformConcat(move, scale)), (Point{22, 63}));
  // Translate, scale and rotate act before the transform they modify.
  EXPECT_EQ(PointApplyAffineTransform({1, 1}, AffineTransformTranslate(scale, 10, 20)), (Point{22, 63}));
  // The quarter turn takes (1, 0) to (0, 1), and the move then gives (10, 21).
  Point turned = PointApplyAffineTransform({1, 0}, AffineTransformRotate(move, std::numbers::pi / 2));
  EXPECT_NEAR(turned.x, 10, 1e-12);
  EXPECT_NEAR(turned.y, 21, 1e-12);
}

TEST(AffineTransform, InvertUndoesTheTransform) {
  AffineTransform t = AffineTransformMake(2, 1, -1, 3, 5, -7);
  Point p = PointApplyAffineTransform(PointApplyAffineTransform({4, 9}, t), AffineTransformInvert(t));
  EXPECT_NEAR(p.x, 4, 1e-12);
  EXPECT_NEAR(p.y, 9, 1e-12);
  AffineTransform singular = AffineTransformMakeScale(0, 1);
  // A scale of 0 has determinant 0 and no inverse, so the transform comes back unchanged.
  EXPECT_EQ(AffineTransformInvert(singular), singular);
}

TEST(AffineTransform, RectsMapToTheBoundsOfTheirCorners) {
  // The turn maps (x, y) to (-y, x), so x runs from -20 to 0, y from 0 to 10, and width and height
  // change places.
  Rect r = RectApplyAffineTransform(makeRect(0, 0, 10, 20), AffineTransformMakeRotation(std::numbers::pi / 2));
  EXPECT_NEAR(r.origin.x, -20, 1e-12);
  EXPECT_NEAR(r.size.width, 20, 1e-12);
  EXPECT_NEAR(r.size.height, 10, 1e-12);
  EXPECT_TRUE(RectIsNull(RectApplyAffineTransform(RectNull, AffineTransformIdentity)));
}

TEST(RectFunctions, ContainmentAndIntersection) {
  Rect r = makeRect(0, 0, 10, 10);
  EXPECT_TRUE(RectContainsPoint(r, {0, 0}));
  EXPECT_FALSE(RectContainsPoint(r, {10, 5}));  // maximum edges excluded
  // A negative size extends back from the origin, so this rectangle covers 0 to 10 on both axes.
  EXPECT_TRUE(RectContainsPoint(makeRect(10, 10, -10, -10), {5, 5}));
  EXPECT_FALSE(RectIntersectsRect(r, makeRect(10, 0, 5, 5)));  // touching only
  EXPECT_TRUE(RectIntersectsRect(r, makeRect(9, 9, 5, 5)));
  EXPECT_TRUE(RectContainsRect(r, r));                          // edges may touch
  EXPECT_TRUE(RectContainsRect(r, makeRect(10, 10, 0, 0)));      // an empty rect on the corner
  EXPECT_FALSE(RectContainsRect(r, makeRect(5, 5, 5.5, 1)));
  EXPECT_FALSE(RectContainsRect(r, RectNull));
  EXPECT_FALSE(RectContainsRect(RectNull, r));
  EXPECT_EQ(RectUnion(RectNull, r), r);
  EXPECT_TRUE(RectIsNull(RectIntersection(r, makeRect(20, 20, 1, 1))));
  EXPECT_EQ(RectIntersection(r, makeRect(5, 5, 10, 10)), makeRect(5, 5, 5, 5));
}

// What lies outside the holes is covered exactly once: areas add up, and no part overlaps
// a hole or another part.
TEST(RectFunctions, RectsOutsideHolesCoverTheRestOnce) {
  const Rect area = makeRect(0, 0, 100, 80);
  struct Case {
    std::vector<Rect> holes;
    double uncovered;
  };
  // Only the portion of a hole within the area counts: the corner hole removes 20 by 20.
  // Overlapping holes are counted once, 400 + 400 - 100 = 700.
  const Case cases[] = {
      {{}, 8000},
      {{makeRect(20, 10, 30, 40)}, 8000 - 1200},                               // inside
      {{makeRect(-10, -10, 30, 30)}, 8000 - 400},                              // over a corner
      {{makeRect(-5, 20, 200, 10)}, 8000 - 1000},                              // across
      {{makeRect(10, 10, 20, 20), makeRect(60, 40, 20, 20)}, 8000 - 800},     // two pages
      {{makeRect(10, 10, 20, 20), makeRect(20, 20, 20, 20)}, 8000 - 700},     // overlapping holes
      {{makeRect(200, 200, 5, 5), RectNull}, 8000},                            // outside, or none
      {{makeRect(-1, -1, 102, 82)}, 0},                                         // all of it
  };
  for (const Case& c : cases) {
    const std::vector<Rect> parts = RectsOutside(area, c.holes);
    double sum = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
      sum += parts[i].size.width * parts[i].size.height;
      // The union stays equal to the area only if the part lies within it.
      EXPECT_EQ(RectUnion(area, parts[i]), area);
      for (const Rect& hole : c.holes) EXPECT_FALSE(RectIntersectsRect(parts[i], hole));
      for (size_t j = i + 1; j < parts.size(); ++j) EXPECT_FALSE(RectIntersectsRect(parts[i], parts[j]));
    }
    // With no overlaps found above, a sum that is too small would mean a gap.
    EXPECT_DOUBLE_EQ(sum, c.uncovered);
  }
}
