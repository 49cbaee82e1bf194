/*
 * Pins the outlines that the ZVBezierPath shape factories build, mostly inside one 200 by 100
 * rect, by comparing element types and coordinates with values worked out from the rect's edges.
 * Where a full list would be unwieldy, the tests check element counts, chosen points or bounds
 * instead. Shapes with a random part are built twice with the shared generator disturbed in
 * between, so they pass only if they seed it themselves. The last test goes through the numbered
 * smart shape entry point and requires the same elements as the direct factory call. Log messages
 * are read through a capture object that has to be alive while the shape call runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "Dozoruzidov/ZVGraphics2DKit/PathTestSupport.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Shapes/ZVRandom.h"
#include "Platform/Foundation/UnifiedLog.h"

using namespace vg;
using namespace vg::test;

namespace {

const Rect kRect{{10, 20}, {200, 100}};  // minX 10, minY 20, maxX 210, maxY 120, centre (110, 70)

// Gives the point an element ends on. A curve stores its two control points first, so its end is
// the third point; a move, line or close has its point in the first slot.
Point pointAt(const ZVBezierPath& path, int64_t index) {
  Point pts[3];
  uint64_t type = path.elementAtIndexAssociatedPoints(index, pts);
  return type == ZVCurveToBezierPathElement ? pts[2] : pts[0];
}

// The default tolerance absorbs rounding from the trigonometry. Passing 0 turns the check into
// exact equality of both coordinates.
void expectPoint(Point actual, Point expected, double tolerance = 1e-9) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// The type numbers in the expected lists are 0 for a move, 1 for a line, 2 for a curve and 3 for a
// close.
std::vector<uint64_t> typesOf(const ZVBezierPath& path) {
  std::vector<uint64_t> types;
  for (int64_t i = 0; i < path.elementCount(); ++i) types.push_back(path.elementAtIndex(i));
  return types;
}

// Compares without any tolerance, since two builds from the same seed have to repeat the same
// arithmetic. Three points are compared whatever the element type, so the slots that a move or
// line doesn't use have to agree as well.
bool sameElements(const ZVBezierPath& a, const ZVBezierPath& b) {
  if (a.elementCount() != b.elementCount()) return false;
  for (int64_t i = 0; i < a.elementCount(); ++i) {
    Point pa[3], pb[3];
    if (a.elementAtIndexAssociatedPoints(i, pa) != b.elementAtIndexAssociatedPoints(i, pb)) return false;
    for (int k = 0; k < 3; ++k) {
      if (!(pa[k] == pb[k])) return false;
    }
  }
  return true;
}

// Answers the six shape parameters like an object with those keys.
class ShapeParameters : public Object {
 public:
  std::map<QString, Value> values;
  // An absent key gives a default-constructed Value instead of failing, which lets a test leave
  // parameters out.
  Value valueForKey(const QString& key) const override {
    auto it = values.find(key);
    return it == values.end() ? Value() : it->second;
  }
};

// Collects log texts in order of arrival for as long as it lives. The sink is set through a static
// call and the destructor resets it to null, so two captures must not overlap: the inner one would
// end the outer one's recording. The sink also holds this object's address, so the object has to
// stay where it was built.
class LogCapture {
 public:
  LogCapture() {
    UnifiedLog::setCaptureSink([this](const LogEntry& e) { m_messages.push_back(e.text); });
  }
  // The sink's lambda points at this object, so it has to be removed before the message vector is
  // destroyed.
  ~LogCapture() { UnifiedLog::setCaptureSink(nullptr); }
  const std::vector<QString>& messages() const { return m_messages; }

 private:
  std::vector<QString> m_messages;
};

}  // namespace

// Two clamps are at work. Shapes cut in both directions limit the radius to half the shorter side
// less 2, here 50 - 2 = 48; shapes cut along the width alone limit it to half the width less 2,
// here 100 - 2 = 98. The oversized arguments 90 and 120 are there to hit those limits.
TEST(ZVBezierPathShapes, PolygonalRectShapes) {
  // A 200 × 100 rect with radius 90 clamps to 48 (50 - 2); width-only clamps at 98.
  expectElements(*ZVBezierPath::bezierPathWithTwistedRectRadius(kRect, 90),
                 {M(58, 20), L(210, 68), L(162, 120), L(10, 72), Z(58, 20)});
  // With the inset clamped to 98 the slanted corners land at 10 + 98 = 108 and 210 - 98 = 112,
  // which keeps them 4 apart and stops the outline from crossing itself.
  expectElements(*ZVBezierPath::bezierPathWithSkewedRectRadius(kRect, 120),
                 {M(108, 20), L(210, 20), L(112, 120), L(10, 120), Z(108, 20)});
  expectElements(*ZVBezierPath::bezierPathWithTrapezoidInRectInset(kRect, 120),
                 {M(108, 20), L(112, 20), L(210, 120), L(10, 120), Z(108, 20)});
  expectElements(*ZVBezierPath::bezierPathWithInsetSquareRectRadius(kRect, 10),
                 {M(20, 20), L(200, 20), L(200, 30), L(210, 30), L(210, 110), L(200, 110), L(200, 120), L(20, 120),
                  L(20, 110), L(10, 110), L(10, 30), L(20, 30), Z(20, 20)});
  expectElements(*ZVBezierPath::bezierPathWithDiamondInRect(kRect),
                 {M(110, 20), L(210, 70), L(110, 120), L(10, 70), Z(110, 20)});
  expectElements(*ZVBezierPath::bezierPathWithTriangleInRect(kRect), {M(110, 20), L(210, 120), L(10, 120), Z(110, 20)});
  expectElements(*ZVBezierPath::bezierPathWithRightTriangleInRect(kRect),
                 {M(10, 20), L(210, 120), L(10, 120), Z(10, 20)});

  // The beveled rect comes out reversed.
  Ref<ZVBezierPath> beveled = ZVBezierPath::bezierPathWithBeveledRectRadius(kRect, 90);
  // Ten elements are the eight bevel corners, the middle of the top edge and the close. Being
  // reversed, the outline starts at the left end of the top edge, goes down the left side and
  // reaches the top middle (110, 20) last.
  ASSERT_EQ(beveled->elementCount(), 10);
  expectPoint(pointAt(*beveled, 0), {58, 20});
  expectPoint(pointAt(*beveled, 1), {10, 68});
  expectPoint(pointAt(*beveled, 2), {10, 72});
  expectPoint(pointAt(*beveled, 8), {110, 20});
  EXPECT_EQ(beveled->elementAtIndex(9), uint64_t(ZVClosePathBezierPathElement));

  // Appending keeps what the path held.
  Ref<ZVBezierPath> both = ZVBezierPath::bezierPathWithRect(kRect);
  // The rect takes elements 0 to 4, so element 5 is the diamond's own move to its top corner.
  both->appendBezierPathWithDiamondInRect(kRect);
  EXPECT_EQ(both->elementCount(), 10);
  expectPoint(pointAt(*both, 5), {110, 20});
}

TEST(ZVBezierPathShapes, Arrows) {
  // The inset's x is the length of the head and its y the distance from the rect's edge to the
  // shaft. With {30, 20} the head starts at 210 - 30 = 180 and the shaft runs from y 20 + 20 = 40
  // to 120 - 20 = 100.
  expectElements(*ZVBezierPath::bezierPathWithArrowInRectInset(kRect, {30, 20}),
                 {M(10, 40), L(180, 40), L(180, 20), L(210, 70), L(180, 120), L(180, 100), L(10, 100), Z(10, 40)});
  // A head longer than half the width puts its base left of the centre; the whole width puts it at minX.
  Ref<ZVBezierPath> longHead = ZVBezierPath::bezierPathWithArrowInRectInset(kRect, {150, 20});
  // The head may be longer than half the rect here: 210 - 150 = 60. The limit is the full width,
  // so 500 in the next case acts as 200 and gives 210 - 200 = 10.
  expectPoint(pointAt(*longHead, 1), {60, 40});
  Ref<ZVBezierPath> widest = ZVBezierPath::bezierPathWithArrowInRectInset(kRect, {500, 90});
  expectPoint(pointAt(*widest, 1), {10, 68});  // dy clamps to h/2 - 2

  expectElements(*ZVBezierPath::bezierPathWithArrowheadInRectInset(kRect, 30),
                 {M(10, 20), L(210, 70), L(10, 120), L(40, 70), Z(10, 20)});
  // An inset beyond the width lands the notch on the tip.
  expectPoint(pointAt(*ZVBezierPath::bezierPathWithArrowheadInRectInset(kRect, 300), 3), {210, 70});

  // Two heads share the width, so the head length is clamped to 98, not to the full 200. That
  // leaves a shaft 4 wide, from 108 to 112.
  expectElements(*ZVBezierPath::bezierPathWithDoubleArrowInRectInset(kRect, {200, 20}),
                 {M(10, 70), L(108, 20), L(108, 40), L(112, 40), L(112, 20), L(210, 70), L(112, 120), L(112, 100),
                  L(108, 100), L(108, 120), Z(10, 70)});
}

TEST(ZVBezierPathShapes, CurvedRectShapes) {
  expectElements(*ZVBezierPath::bezierPathWithArcInRect(kRect),
                 {M(10, 20), C({110, 20}, {210, 70}, {210, 120}), L(10, 120), Z(10, 20)});
  // The control points sit a third of the height above the rect. A cubic whose control points
  // share one height rises to three quarters of it: they are 133.33 above the base, and 0.75 ×
  // 133.33 = 100, so the curve just touches the top edge.
  double third = 100.0 / 3;
  expectElements(*ZVBezierPath::bezierPathWithSemiOvalInRect(kRect),
                 {M(10, 120), C({10, 20 - third}, {210, 20 - third}, {210, 120}), Z(10, 120)});
  // The bulge of 90 is clamped to 48, which puts the inner corners at x 58 and 162 and y 68 and
  // 72. The control points lie on the rect's edges, a quarter of a side in from the corners: 20 +
  // 25 = 45 and 10 + 50 = 60.
  expectElements(*ZVBezierPath::bezierPathWithBulgingRectBulge(kRect, 90),
                 {M(162, 68), C({210, 45}, {210, 95}, {162, 72}), C({160, 120}, {60, 120}, {58, 72}),
                  C({10, 95}, {10, 45}, {58, 68}), C({60, 20}, {160, 20}, {162, 68}), Z(162, 68)});

  // Inset rounded rect: concave quarter circles about the corners, each joined by a line.
  Ref<ZVBezierPath> inset = ZVBezierPath::bezierPathWithInsetRoundedRectRadius(kRect, 10);
  // After the move come four pairs of line and curve, one per corner, so odd indexes up to 7 are
  // lines and the even ones from 2 to 8 are corner arcs. The close draws the rest of the edge the
  // outline started on.
  EXPECT_EQ(typesOf(*inset), (std::vector<uint64_t>{0, 1, 2, 1, 2, 1, 2, 1, 2, 3}));
  expectPoint(pointAt(*inset, 0), {110, 120});
  expectPoint(pointAt(*inset, 1), {200, 120}, 1e-9);
  expectPoint(pointAt(*inset, 2), {210, 110}, 1e-9);
  expectPoint(pointAt(*inset, 4), {200, 20}, 1e-9);
  expectPoint(pointAt(*inset, 6), {10, 30}, 1e-9);
  expectPoint(pointAt(*inset, 8), {20, 120}, 1e-9);

  // Rounded rect: tangent arcs, clamped radius 48.
  Ref<ZVBezierPath> rounded = ZVBezierPath::bezierPathWithRoundedRectRadius(kRect, 90);
  expectPoint(pointAt(*rounded, 0), {58, 20});
  Rect bounds = rounded->bounds();
  EXPECT_NEAR(RectGetMinX(bounds), 10, 1e-6);
  EXPECT_NEAR(RectGetMaxY(bounds), 120, 1e-6);
  EXPECT_EQ(rounded->elementAtIndex(rounded->elementCount() - 1), uint64_t(ZVClosePathBezierPathElement));
  // The corner arc is centred on (58, 68) with radius 48. This point is 46 away on both axes,
  // about 65 in a straight line, so it falls outside the arc though inside the rect.
  EXPECT_FALSE(rounded->containsPoint({12, 22}));  // the corner is cut
  EXPECT_TRUE(rounded->containsPoint({110, 70}));
}

TEST(ZVBezierPathShapes, ScrollRect) {
  // r = 20 × 0.5 = 10: curl about (20, 30), then the four arcs; the clipping form has no curl.
  Ref<ZVBezierPath> drawn = ZVBezierPath::bezierPathWithScrollRectRadius(kRect, 20);
  Ref<ZVBezierPath> clip = ZVBezierPath::bezierPathWithScrollRectRadiusForClipping(kRect, 20, true);
  expectPoint(pointAt(*drawn, 0), {20, 20});
  expectPoint(pointAt(*clip, 0), {20, 20});
  EXPECT_GE(drawn->elementCount(), clip->elementCount() + 3);  // the curl: two arcs and a line
  Rect b = clip->bounds();
  EXPECT_NEAR(RectGetMinX(b), 20, 1e-6);   // the arc about (20, 30) from 270 to 0 starts at x = 20
  EXPECT_NEAR(RectGetMaxX(b), 200, 1e-6);  // the arc about (200, 110) from 90 to 180 starts at x = 200
  EXPECT_NEAR(RectGetMinX(drawn->bounds()), 10, 1e-6);  // the curl reaches minX
  // The radius is halved, then clamped like any radius.
  EXPECT_NEAR(RectGetMinY(ZVBezierPath::bezierPathWithScrollRectRadiusForClipping(kRect, 300, true)->bounds()), 20,
              1e-6);
}

TEST(ZVBezierPathShapes, StarsCogsAndPolygons) {
  Ref<ZVBezierPath> star = ZVBezierPath::bezierPathWithStarInRectOffsetCount(kRect, 40, 5);
  // Five points give ten corners, alternately outer and inner, plus the close.
  ASSERT_EQ(star->elementCount(), 11);
  // Measures degrees from the top towards the right on an ellipse about the rect's centre: 0 gives
  // the top (110, 20) and 90 the right end (210, 70) for half sizes 100 and 50. The minus on the
  // cosine is needed because smaller y is the top of the rect.
  auto radial = [](double degrees, double halfW, double halfH) {
    double t = degrees * std::numbers::pi / 180;
    return Point{110 + halfW * std::sin(t), 70 - halfH * std::cos(t)};
  };
  // Reversed: from the last inner corner (on the rect inset by (40, 20)) back to the top corner.
  expectPoint(pointAt(*star, 0), radial(324, 60, 30), 1e-9);
  // Corners are 360 / 10 = 36 degrees apart and the index runs backwards, so element i sits at 324
  // - 36i. The offset of 40 is a percentage of the half sizes, which makes the inner ones 60 and
  // 30.
  expectPoint(pointAt(*star, 1), radial(288, 100, 50), 1e-9);
  expectPoint(pointAt(*star, 8), radial(36, 60, 30), 1e-9);
  expectPoint(pointAt(*star, 9), {110, 20}, 1e-9);

  // A single point still yields an outer and an inner corner before the close. Zero points leave a
  // move and a close.
  EXPECT_EQ(ZVBezierPath::bezierPathWithStarInRectOffsetCount(kRect, 40, 1)->elementCount(), 3);
  EXPECT_EQ(typesOf(*ZVBezierPath::bezierPathWithStarInRectOffsetCount(kRect, 40, 0)),
            (std::vector<uint64_t>{0, 3}));
  // An offset above 100 puts every inner corner on the centre.
  Ref<ZVBezierPath> collapsed = ZVBezierPath::bezierPathWithStarInRectOffsetCount(kRect, 150, 4);
  // In the reversed outline the inner corners have the even indexes, so the loop steps by two and
  // leaves out the outer ones.
  for (int64_t i = 0; i < 8; i += 2) expectPoint(pointAt(*collapsed, i), {110, 70}, 1e-9);

  Ref<ZVBezierPath> cog = ZVBezierPath::bezierPathWithCogInRectOffsetCount(kRect, 30, 4);
  ASSERT_EQ(cog->elementCount(), 17);  // 16 points and the close
  // The first tooth faces right, at 90 degrees. Its two corners lie a quarter of the half height
  // either side of the centre line: 70 - 0.25 × 50 = 57.5 and 70 + 12.5 = 82.5.
  expectPoint(pointAt(*cog, 0), {210, 57.5}, 1e-9);
  expectPoint(pointAt(*cog, 1), {210, 82.5}, 1e-9);
  // The next tooth at 135 degrees lies on the inner size (inset by (30, 15)).
  double t = 135 * std::numbers::pi / 180;
  // Steps are 45 degrees for four teeth, so after 90 comes 135. An offset of 30 percent leaves
  // half sizes 70 and 35, and the formula gives about (171.9, 88.6): the sine and cosine find the
  // middle of the flat and the 0.25 terms shift along it.
  expectPoint(pointAt(*cog, 2), {110 + 70 * (-0.25 * std::cos(t) + std::sin(t)), 70 + 35 * (-0.25 * std::sin(t) - std::cos(t))},
              1e-9);
  // Unlike the star, a cog without teeth has no move, just the close.
  EXPECT_EQ(typesOf(*ZVBezierPath::bezierPathWithCogInRectOffsetCount(kRect, 30, 0)), (std::vector<uint64_t>{3}));

  Ref<ZVBezierPath> hexagon = ZVBezierPath::bezierPathWithPolygonInRectCount(kRect, 6);
  ASSERT_EQ(hexagon->elementCount(), 7);
  expectPoint(pointAt(*hexagon, 0), {110, 20});
  expectPoint(pointAt(*hexagon, 3), {110, 120}, 1e-9);
  expectPoint(pointAt(*hexagon, 1), radial(60, 100, 50), 1e-9);
  // Too few corners aren't refused: 1, 0 and negative counts leave the top point and a close.
  for (int count : {1, 0, -4}) {
    expectElements(*ZVBezierPath::bezierPathWithPolygonInRectCount(kRect, count), {M(110, 20), Z(110, 20)});
  }
}

TEST(ZVBezierPathShapes, RandomShapesAreFixed) {
  // Same arguments, same outline, whatever the generator did before.
  std::vector<std::function<Ref<ZVBezierPath>()>> makers = {
      [] { return ZVBezierPath::bezierPathWithExclaimInRectOffsetCount(kRect, 40, 9); },
      [] { return ZVBezierPath::bezierPathWithExclaim2InRectOffsetCount(kRect, 30, 7); },
      [] { return ZVBezierPath::bezierPathWithRoughOvalInRectRoughness(kRect, 6); },
  };
  for (auto& make : makers) {
    Ref<ZVBezierPath> first = make();
    // Reseeding and drawing once moves the shared generator to an unrelated state. A maker that
    // went on from that state, instead of seeding, would give a different second outline.
    ZVRandom::srand(999);
    ZVRandom::randomFloatFromTo(0, 1);
    EXPECT_TRUE(sameElements(*first, *make()));
  }

  Ref<ZVBezierPath> burst = ZVBezierPath::bezierPathWithExclaimInRectOffsetCount(kRect, 40, 9);
  EXPECT_EQ(burst->elementCount(), 19);
  expectPoint(pointAt(*burst, 0), {110, 20});
  // The first corner: seed 301, two draws.
  ZVRandom::srand(301);
  // The order of the draws matters: the first scales the distance from the centre and the second
  // shifts the angle. Swapping them would use the same numbers for the wrong purpose.
  double s = ZVRandom::randomFloatFromTo(0.9, 1.1);
  double j = ZVRandom::randomFloatFromTo(-2.0, 2.0);
  // The base angle is 360 / 18 = 20 degrees. The sum is narrowed to float as part of the expected
  // result; a double would differ by up to about a millionth of a degree, which at this size can
  // exceed the 1e-9 tolerance.
  double angle = float(20.0f + j);
  double t = angle * std::numbers::pi / 180;
  expectPoint(pointAt(*burst, 1), {110 + 60 * s * std::sin(t), 70 - 30 * s * std::cos(t)}, 1e-9);

  Ref<ZVBezierPath> bumps = ZVBezierPath::bezierPathWithExclaim2InRectOffsetCount(kRect, 30, 7);
  EXPECT_EQ(bumps->elementCount(), 9);  // move, 7 curves, close
  Point start = pointAt(*bumps, 0);
  // The last curve returns to the starting point by itself, so the close adds no visible edge.
  expectPoint(pointAt(*bumps, 7), start);
  ZVRandom::srand(150);
  double s0 = float(ZVRandom::randomFloatFromTo(0.9, 1.1));
  // With no bumps the starting point remains, on the right at the first random scale times the
  // half width. A count of -1 drops that point too and leaves the close.
  expectElements(*ZVBezierPath::bezierPathWithExclaim2InRectOffsetCount(kRect, 30, 0),
                 {M(110 + 100 * s0, 70), Z(110 + 100 * s0, 70)});
  EXPECT_EQ(typesOf(*ZVBezierPath::bezierPathWithExclaim2InRectOffsetCount(kRect, 30, -1)),
            (std::vector<uint64_t>{3}));

  Ref<ZVBezierPath> rough = ZVBezierPath::bezierPathWithRoughOvalInRectRoughness(kRect, 6);
  // The roughness sets the number of curves, two per unit.
  EXPECT_EQ(rough->elementCount(), 13);  // move and 12 curves, no close
  // The oval is inset by 5 on each side, so its half sizes are 95 and 45 and it starts at the top,
  // 20 + 5 = 25.
  expectPoint(pointAt(*rough, 0), {110, 25});
  expectPoint(pointAt(*rough, 3), {110 + 95, 70}, 1e-9);  // a quarter round: (95, 0) from the centre
  expectPoint(pointAt(*rough, 12), {110, 25}, 1e-9);
  expectElements(*ZVBezierPath::bezierPathWithRoughOvalInRectRoughness(kRect, 0), {M(110, 25)});
  EXPECT_EQ(ZVBezierPath::bezierPathWithRoughOvalInRectRoughness(kRect, -2)->elementCount(), 0);
  // A rect under 10 wide puts every point on the centre.
  expectPoint(pointAt(*ZVBezierPath::bezierPathWithRoughOvalInRectRoughness({{0, 0}, {8, 40}}, 2), 2), {4, 20});
}

TEST(ZVBezierPathShapes, SpaceOvalIsFittedToTheRect) {
  Ref<ZVBezierPath> oval = ZVBezierPath::bezierPathWithSpaceOvalInRect(kRect);
  // Move, five elements per quarter, close; the second line of each quarter has zero length.
  ASSERT_EQ(oval->elementCount(), 22);
  EXPECT_EQ(typesOf(*oval), (std::vector<uint64_t>{0, 2, 1, 1, 2, 2, 2, 1, 1, 2, 2, 2, 1, 1, 2, 2, 2, 1, 1, 2, 2, 3}));
  Rect b = oval->bounds();
  EXPECT_NEAR(RectGetMinX(b), 10, 1e-9);
  EXPECT_NEAR(RectGetMinY(b), 20, 1e-9);
  EXPECT_NEAR(RectGetMaxX(b), 210, 1e-9);
  EXPECT_NEAR(RectGetMaxY(b), 120, 1e-9);
  // Its own units span (-50, -50)-(50, 50) but the tight bounds reach ±(37.5 + ...):
  // symmetric, so the notch corner (-38, -38) maps to the same spot on both sides.
  expectPoint(pointAt(*oval, 1), {110 + (pointAt(*oval, 11).x - 110) * -1, 70 + (pointAt(*oval, 11).y - 70) * -1}, 1e-9);
  // Tolerance 0 demands the very same point: element 2 is a line that ends where the curve before
  // it ended.
  expectPoint(pointAt(*oval, 1), pointAt(*oval, 2), 0);
  // Appending fits what the receiver held too.
  Ref<ZVBezierPath> both = ZVBezierPath::bezierPathWithRect({{-50, -50}, {100, 100}});
  both->appendBezierPathWithSpaceOvalInRect({{0, 0}, {10, 10}});
  // Five rect elements plus 22 for the oval. The fit runs over the whole path, so the old rect's
  // corner (-50, -50) ends up at (0, 0) and its right edge at 10.
  EXPECT_EQ(both->elementCount(), 27);
  EXPECT_NEAR(RectGetMaxX(both->bounds()), 10, 1e-9);
  expectPoint(pointAt(*both, 0), {0, 0}, 1e-9);
}

TEST(ZVBezierPathShapes, Cloud) {
  // Without bumps: the lone base circle fitted to the rect.
  Ref<ZVBezierPath> lone = ZVBezierPath::bezierPathWithCloudInRectCount(kRect, 0);
  EXPECT_EQ(typesOf(*lone), (std::vector<uint64_t>{0, 2, 2, 2, 2, 3}));
  // A negative count is treated like 0.
  EXPECT_TRUE(lone->isEqual(ZVBezierPath::bezierPathWithCloudInRectCount(kRect, -3).get()));
  Rect b = lone->bounds();
  EXPECT_NEAR(RectGetMinX(b), 10, 1e-9);
  EXPECT_NEAR(RectGetMaxY(b), 120, 1e-9);

  Ref<ZVBezierPath> cloud = ZVBezierPath::bezierPathWithCloudInRectCount(kRect, 8);
  ZVRandom::srand(5);
  // The generator was left at another seed just before, so equality shows that the cloud restarts
  // it too.
  EXPECT_TRUE(sameElements(*cloud, *ZVBezierPath::bezierPathWithCloudInRectCount(kRect, 8)));
  EXPECT_GT(cloud->elementCount(), 8);
  b = cloud->bounds();
  EXPECT_NEAR(RectGetMinX(b), 10, 1e-6);
  EXPECT_NEAR(RectGetMinY(b), 20, 1e-6);
  EXPECT_NEAR(RectGetMaxX(b), 210, 1e-6);
  EXPECT_NEAR(RectGetMaxY(b), 120, 1e-6);
  EXPECT_TRUE(cloud->containsPoint({110, 70}));
  // One outline: the bumps overlap the base circle.
  EXPECT_EQ(cloud->subpaths().size(), 1u);
  // The bump sizes come from the fixed generator: its first draw after seeding with 100.
  ZVRandom::srand(100);
  // Pins the generator's own sequence: if this number changes, the bump sizes change with it, even
  // if the cloud code is untouched.
  EXPECT_EQ(ZVRandom::libraryRand(), 677741240);
}

TEST(ZVBezierPathShapes, HeartLogsAndAppendsNothing) {
  LogCapture log;
  Ref<ZVBezierPath> path = ZVBezierPath::bezierPathWithRect(kRect);
  path->appendBezierPathWithHeartInRectInset(kRect, 5);
  EXPECT_EQ(path->elementCount(), 5);
  EXPECT_EQ(ZVBezierPath::bezierPathWithHeartInRectInset(kRect, 5)->elementCount(), 0);
  // One message comes from the append and one from the factory. The assert stops the test before
  // an index into a shorter list.
  ASSERT_EQ(log.messages().size(), 2u);
  EXPECT_TRUE(log.messages()[0].contains(QStringLiteral("appendBezierPathWithHeartInRect:inset: unimplemented")));
}

TEST(ZVBezierPathShapes, DebugMarkers) {
  // The tip lies 15 ahead along the direction and the base is 10 wide across the point. The
  // outline returns to its first corner with a line before it closes, hence five elements.
  expectElements(*ZVBezierPath::triangleAtPointDirection({0, 0}, {1, 0}),
                 {M(0, 5), L(15, 0), L(0, -5), L(0, 5), Z(0, 5)});
  expectElements(*ZVBezierPath::rectAtPoint({10, 10}), {M(5, 5), L(15, 5), L(15, 15), L(5, 15), Z(5, 5)});
  EXPECT_EQ(ZVBezierPath::smallRectAtPoint({10, 10})->bounds(), (Rect{{7.5, 7.5}, {5, 5}}));
  Rect circle = ZVBezierPath::circleAtPoint({10, 10})->bounds();
  EXPECT_NEAR(circle.size.width, 10, 1e-9);
  EXPECT_NEAR(RectGetMidX(circle), 10, 1e-9);
  EXPECT_NEAR(ZVBezierPath::smallCircleAtPoint({0, 0})->bounds().size.width, 5, 1e-9);
}

TEST(ZVBezierPathShapes, SmartShapeTable) {
  auto params = make<ShapeParameters>();
  // The values mix double, int and float on purpose, so the lookup has to convert whichever number
  // type it receives.
  params->values = {{QStringLiteral("shape_insetX"), Value(10.0)},    {QStringLiteral("shape_insetY"), Value(3)},
                    {QStringLiteral("shape_handleX"), Value(30.0f)},  {QStringLiteral("shape_handleY"), Value(20)},
                    {QStringLiteral("shape_pointCount"), Value(5)},   {QStringLiteral("shape_pointOffset"), Value(40.0)}};
  // Pairs a type number with the factory call it must equal. An element count of -1 means the
  // count isn't checked; the comparison with the direct call still is.
  struct Row {
    int32_t type;
    int64_t elements;
    std::function<Ref<ZVBezierPath>()> direct;
  };
  // The distinct parameter values show which key feeds which shape: insets of 10 come from
  // shape_insetX, {30, 20} from the handles, and 5 and 40 from the point count and offset. The
  // rounded rect takes 10 for both radii, although shape_insetY is 3.
  const std::vector<Row> rows = {
      {0, 5, [] { return ZVBezierPath::bezierPathWithRect(kRect); }},
      {1, 6, [] { return ZVBezierPath::bezierPathWithOvalInRect(kRect); }},
      {2, 5, [] { return ZVBezierPath::bezierPathWithDiamondInRect(kRect); }},
      {3, 4, [] { return ZVBezierPath::bezierPathWithTriangleInRect(kRect); }},
      {4, 6, [] { return ZVBezierPath::bezierPathWithPolygonInRectCount(kRect, 5); }},
      {5, 4, [] { return ZVBezierPath::bezierPathWithRightTriangleInRect(kRect); }},
      {6, 4, [] { return ZVBezierPath::bezierPathWithArcInRect(kRect); }},
      {7, 3, [] { return ZVBezierPath::bezierPathWithSemiOvalInRect(kRect); }},
      {8, 6, [] { return ZVBezierPath::bezierPathWithBulgingRectBulge(kRect, 10); }},
      {9, 5, [] { return ZVBezierPath::bezierPathWithTrapezoidInRectInset(kRect, 10); }},
      {10, 10, [] { return ZVBezierPath::bezierPathWithRoundedRectXRadiusYRadius(kRect, 10, 10); }},
      {11, 10, [] { return ZVBezierPath::bezierPathWithInsetRoundedRectRadius(kRect, 10); }},
      {12, 10, [] { return ZVBezierPath::bezierPathWithBeveledRectRadius(kRect, 10); }},
      {13, 13, [] { return ZVBezierPath::bezierPathWithInsetSquareRectRadius(kRect, 10); }},
      {14, 5, [] { return ZVBezierPath::bezierPathWithSkewedRectRadius(kRect, 10); }},
      {15, 11, [] { return ZVBezierPath::bezierPathWithStarInRectOffsetCount(kRect, 40, 5); }},
      {16, 21, [] { return ZVBezierPath::bezierPathWithCogInRectOffsetCount(kRect, 40, 5); }},
      {17, 8, [] { return ZVBezierPath::bezierPathWithArrowInRectInset(kRect, {30, 20}); }},
      {18, 11, [] { return ZVBezierPath::bezierPathWithDoubleArrowInRectInset(kRect, {30, 20}); }},
      {19, 5, [] { return ZVBezierPath::bezierPathWithArrowheadInRectInset(kRect, 10); }},
      {20, -1, [] { return ZVBezierPath::bezierPathWithCloudInRectCount(kRect, 5); }},
      {21, 11, [] { return ZVBezierPath::bezierPathWithExclaimInRectOffsetCount(kRect, 40, 5); }},
      {22, 7, [] { return ZVBezierPath::bezierPathWithExclaim2InRectOffsetCount(kRect, 40, 5); }},
      {23, 11, [] { return ZVBezierPath::bezierPathWithRoughOvalInRectRoughness(kRect, 5); }},
      {24, 22, [] { return ZVBezierPath::bezierPathWithSpaceOvalInRect(kRect); }},
      {25, 0, [] { return ZVBezierPath::bezierPathWithHeartInRectInset(kRect, 3); }},
  };
  for (const Row& row : rows) {
    Ref<ZVBezierPath> path = ZVBezierPath::bezierPathWithSmartShapeRectForObjectWithType(kRect, params.get(), row.type);
    if (row.elements >= 0) {
      EXPECT_EQ(path->elementCount(), row.elements) << "type " << row.type;
    }
    EXPECT_TRUE(sameElements(*path, *row.direct())) << "type " << row.type;
    // The same shape twice gives the same path.
    EXPECT_TRUE(sameElements(*path, *ZVBezierPath::bezierPathWithSmartShapeRectForObjectWithType(kRect, params.get(),
                                                                                                 row.type)))
        << "type " << row.type;
  }

  // Missing keys read as 0; unknown types log and give the rect.
  expectElements(*ZVBezierPath::bezierPathWithSmartShapeRectForObjectWithType(kRect, nullptr, 4), {M(110, 20), Z(110, 20)});
  // Starts after the table has run, because type 25 logs as well and its messages would upset the
  // count of two below.
  LogCapture log;
  // 26 is the first number past the table and -1 lies before it, so both ends of the range are
  // covered.
  for (int32_t type : {26, -1}) {
    expectElements(*ZVBezierPath::bezierPathWithSmartShapeRectForObjectWithType(kRect, params.get(), type),
                   {M(10, 20), L(210, 20), L(210, 120), L(10, 120), Z(10, 20)});
  }
  ASSERT_EQ(log.messages().size(), 2u);
  EXPECT_TRUE(log.messages()[0].contains(QStringLiteral("unknown smart shape type: 26")));
  EXPECT_TRUE(log.messages()[1].contains(QStringLiteral("unknown smart shape type: -1")));
}
