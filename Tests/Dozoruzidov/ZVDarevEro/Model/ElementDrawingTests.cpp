/*
 * Draws elements into small bitmaps and reads single pixels back at page points, with y running
 * downwards. A test sets up a shape and its style, adjusts the settings of the canvas context,
 * draws, and then probes points where a wrong stroke, shadow, clip or layer would show another
 * colour. Exact comparison is used for opaque colours, a tolerance where blending rounds. Style
 * values have to be set before the draw call, and setFlatFill has to come before any stroke or
 * shadow a test wants, since it switches both off. A few tests call the helpers for picture
 * rectangles and blend modes directly, without drawing.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Dozoruzidov/ZVDarevEro/Model/Drawing/DrawingSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/ElementFill.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/GroupElement.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDefaults.h"
#include "DrawingTestSupport.h"
#include "ModelTestSupport.h"

using namespace vg;
using namespace vg::test;

namespace {

Ref<Shape> square(Rect frame) {
  auto shape = Shape::createWithSizeStyleType(frame.size, defaultStyleForType(QStringLiteral("Shape")).get(),
                                              Shape::Rectangle);
  // Creation takes only a size, so the frame is reached through its centre: a 40 x 40 frame at
  // (20, 20) is centred on (40, 40).
  shape->setCenter({frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2});
  return shape;
}

// A square with only a stroke (no fill, no shadow) in the colour.
Ref<Shape> strokedSquare(Rect frame, double width) {
  auto shape = square(frame);
  shape->setValueForKey(Value(false), StyleFillEnabled);
  shape->setValueForKey(Value(false), StyleShadowEnabled);
  shape->setValueForKey(rgb(0, 0, 1), StyleStrokeColor);
  // Appears only when extra outline rounds are drawn, so red in a probe means an alternate round.
  shape->setValueForKey(rgb(1, 0, 0), StyleStrokeOutlineAltColor);
  shape->setValueForKey(Value(float(width)), StyleStrokeWidth);
  return shape;
}

const PremultipliedPixel White = pixel(255, 255, 255);
const PremultipliedPixel Blue = pixel(0, 0, 255);
const PremultipliedPixel Red = pixel(255, 0, 0);

TEST(ElementDrawing, FlatFillFillsTheOutline) {
  PageCanvas canvas({200, 200}, 1);
  auto shape = square({{50, 50}, {100, 100}});
  setFlatFill(*shape, 0, 1, 0);
  canvas.draw(*shape);
  EXPECT_EQ(canvas.at(100, 100), pixel(0, 255, 0));
  EXPECT_EQ(canvas.at(45, 100), White);
  EXPECT_EQ(canvas.at(100, 155), White);
  // Drawing has to restore each graphics state it saves; a clip or transform left behind would
  // affect the next element drawn into the same bitmap.
  EXPECT_EQ(canvas.bitmap->gStateDepth(), 0);
}

// The outline rounds are bands outside the shape, widest first; the element's own
// stroke lies on top.
TEST(ElementDrawing, ExtraOutlinesAlternateColoursOutsideTheShape) {
  struct Case {
    bool compact;
    double width;
    // Distance outside the right edge and the colour expected there.
    std::vector<std::pair<double, PremultipliedPixel>> probes;
  };
  // Strokes are centred on the edge at x = 60, so a line reaches half its width outwards. Widths
  // 6, 4 and 2 end 3, 2 and 1 points outside, which leaves visible bands of 2 to 3, 1 to 2 and 0
  // to 1. In the compact case 6, 3 and 1 end at 3, 1.5 and 0.5. Each probe lies inside one band,
  // and 3.4 lies beyond them all.
  const Case cases[] = {
      // Widths 6 (stroke colour), 4 (alternate), then the stroke at 2.
      {false, 2, {{2.6, Blue}, {1.6, Red}, {0.6, Blue}, {3.4, White}}},
      // Compact, width 6: rounds at 6 and 3, the stroke at 1.
      {true, 6, {{2.6, Blue}, {1.1, Red}, {0.25, Blue}, {3.4, White}}},
  };
  for (const Case& c : cases) {
    // Eight pixels per point, so that the compact stroke, half a point outside the edge, is still
    // four pixels wide and a probe does not land on a blended border.
    PageCanvas canvas({100, 100}, 8);
    auto shape = strokedSquare({{20, 20}, {40, 40}}, c.width);
    // The count includes the element's own stroke: 3 means two extra rounds and the stroke on top.
    shape->setValueForKey(Value(3), StyleStrokeOutlineCount);
    shape->setValueForKey(Value(c.compact), StyleStrokeOutlineCompact);
    canvas.draw(*shape);
    for (auto [distance, expected] : c.probes)
      EXPECT_EQ(canvas.at(60 + distance, 40), expected) << "compact " << c.compact << " at " << distance;
    // The interior is left to the fill: the outline rounds never reach inside.
    EXPECT_EQ(canvas.at(60 - 1.6, 40), White) << "compact " << c.compact;
  }
}

TEST(ElementDrawing, CompactOutlinesNeverStrokeThinnerThanOnePoint) {
  PageCanvas canvas({100, 100}, 8);
  // A line of 0.5 would reach only to 60.25 and leave the probe at 60.4 white; the minimum of 1
  // point carries it to 60.5.
  auto shape = strokedSquare({{20, 20}, {40, 40}}, 0.5);
  shape->setValueForKey(Value(1), StyleStrokeOutlineCount);
  shape->setValueForKey(Value(true), StyleStrokeOutlineCompact);
  canvas.draw(*shape);
  EXPECT_EQ(canvas.at(60.4, 40), Blue);  // half of a 1-point line
  EXPECT_EQ(canvas.at(60.6, 40), White);
}

TEST(ElementDrawing, FastPathLeavesOutStrokeOverFillAndShadow) {
  for (bool fill : {true, false}) {
    PageCanvas canvas({100, 100}, 4);
    canvas.context.settings.fastDrawPath = true;
    auto shape = strokedSquare({{20, 20}, {40, 40}}, 4);
    setFlatFill(*shape, 0, 1, 0);
    shape->setValueForKey(Value(fill), StyleFillEnabled);
    // Has to follow setFlatFill, which turned the stroke off; otherwise the white pixel at 61
    // would prove nothing about the fast path.
    shape->setValueForKey(Value(true), StyleStrokeEnabled);
    shape->setValueForKey(Value(102), StyleStrokeType);  // dashed, drawn solid in the fast path
    shape->setValueForKey(Value(true), StyleShadowEnabled);
    canvas.draw(*shape);
    if (fill) {
      // A stroke of 4 would cover 58 to 62. With a fill present both sides of the edge show that
      // it was left out: white outside, the fill colour inside.
      EXPECT_EQ(canvas.at(61, 40), White);
      EXPECT_EQ(canvas.at(59, 40), pixel(0, 255, 0));
    } else {
      // Several heights along the edge, since a dashed line could show blue at one of them by
      // chance.
      for (double y : {21.0, 30.0, 40.0, 50.0}) EXPECT_EQ(canvas.at(61, y), Blue) << y;
    }
    EXPECT_EQ(canvas.at(66, 66), White) << "no shadow in the fast path";
  }
}

TEST(ElementDrawing, ElementMaskPaintsBlackWhateverTheStyle) {
  PageCanvas canvas({100, 100}, 1);
  canvas.context.settings.buildElementMask = true;
  auto shape = strokedSquare({{20, 20}, {40, 40}}, 4);
  canvas.draw(*shape);
  // The fill is disabled in this shape, yet its interior belongs to the mask. The point at 61 lies
  // in the outer half of the stroke, so the mask covers that too.
  EXPECT_EQ(canvas.at(40, 40), pixel(0, 0, 0));
  EXPECT_EQ(canvas.at(61, 40), pixel(0, 0, 0));
}

TEST(ElementDrawing, ShadowFollowsOffsetScaleAndOrientation) {
  for (bool ulo : {false, true}) {
    PageCanvas canvas({100, 100}, 2);
    canvas.context.settings.ULO = ulo;
    auto shape = square({{20, 20}, {20, 20}});
    setFlatFill(*shape, 0, 0, 1);
    shape->setValueForKey(Value(true), StyleShadowEnabled);
    shape->setValueForKey(rgb(0, 0, 0), StyleShadowColor);
    shape->setValueForKey(Value(1.0f), StyleShadowOpacity);
    // No blur and full opacity give a shadow with hard edges in pure black, which can be compared
    // exactly.
    shape->setValueForKey(Value(0.0f), StyleShadowBlurRadius);
    shape->setValueForKey(Value(10.0f), StyleShadowXOffset);
    shape->setValueForKey(Value(-10.0f), StyleShadowYOffset);
    canvas.draw(*shape);
    EXPECT_EQ(canvas.at(30, 30), Blue);
    // Offset (10, -10) in a lower-left-origin destination lies below on the page; an
    // upper-left-origin one turns it upwards (within the styled extent, which bounds the layer).
    double shadowY = ulo ? 25 : 45;
    double clearY = ulo ? 45 : 25;
    // The square spans 20 to 40 on both axes and its shadow 30 to 50 in x. At x = 45 only the
    // shadow can be hit: it spans 30 to 50 in y when it falls below and 10 to 30 when it falls
    // above, so 45 and 25 tell the two apart.
    EXPECT_EQ(canvas.at(45, shadowY), pixel(0, 0, 0)) << "ULO " << ulo;
    EXPECT_EQ(canvas.at(45, clearY), White) << "ULO " << ulo;
  }
}

TEST(ElementDrawing, CompositeOpacityAppliesToTheWholeElementButNotToPages) {
  PageCanvas canvas({100, 100}, 1);
  auto shape = strokedSquare({{20, 20}, {40, 40}}, 10);
  setFlatFill(*shape, 0, 0, 0);
  shape->setValueForKey(Value(true), StyleStrokeEnabled);
  shape->setValueForKey(rgb(0, 0, 0), StyleStrokeColor);
  // The stroke covers 55 to 65 and overlaps the fill up to 60. Painted separately at half alpha,
  // the overlap at x = 58 would go down to about 64; as one layer it stays at 128 like the rest.
  shape->setValueForKey(Value(0.5f), StyleCompositeOpacity);
  canvas.draw(*shape);
  // Fill and stroke overlap inside the edge, yet the element is one layer at half alpha.
  EXPECT_EQ(canvas.at(58, 40), canvas.at(40, 40));
  EXPECT_NEAR(canvas.at(40, 40).red, 128, 1);

  // A page draws its elements at full opacity whatever its style says.
  PageCanvas pageCanvas({100, 100}, 1);
  auto page = Page::create<Page>({100, 100}, defaultStyleForType(QStringLiteral("Page")).get());
  auto member = square({{20, 20}, {40, 40}});
  setFlatFill(*member, 0, 0, 0);
  page->addElement(member.get());
  // If the page applied this opacity, the black member would come out light grey.
  page->setValueForKey(Value(0.25f), StyleCompositeOpacity);
  page->drawWithContext(*pageCanvas.bitmap, pageCanvas.context);
  EXPECT_EQ(pageCanvas.at(40, 40), pixel(0, 0, 0));
}

TEST(ElementDrawing, GroupOpacityIsOneLayerForAllMembers) {
  PageCanvas canvas({100, 100}, 1);
  auto a = square({{10, 10}, {40, 40}});
  auto b = square({{30, 30}, {40, 40}});
  setFlatFill(*a, 0, 0, 0);
  setFlatFill(*b, 0, 0, 0);
  auto group = make<GroupElement>();
  group->addElement(a.get());
  group->addElement(b.get());
  // Black at 0.4 over white gives 255 x 0.6 = 153. The squares overlap from 30 to 50; applying the
  // opacity to each member would darken that part to about 92, so equal pixels at (15, 15) and
  // (40, 40) show a single layer.
  group->setValueForKey(Value(0.4f), StyleCompositeOpacity);
  canvas.draw(*group);
  PremultipliedPixel single = canvas.at(15, 15);
  EXPECT_NEAR(single.red, 153, 1);
  EXPECT_EQ(canvas.at(40, 40), single);
}

TEST(ElementDrawing, HiddenGroupMembersAreDrawnOnlyWhenTheContextAsks) {
  for (bool drawHidden : {false, true}) {
    PageCanvas canvas({100, 100}, 1);
    canvas.context.settings.drawHiddenElements = drawHidden;
    auto a = square({{10, 10}, {20, 20}});
    auto b = square({{50, 50}, {20, 20}});
    setFlatFill(*a, 0, 0, 1);
    setFlatFill(*b, 0, 0, 1);
    // Both members have the same fill, so the hidden flag alone decides whether the second one
    // appears.
    b->setHidden(true);
    auto group = make<GroupElement>();
    group->addElement(a.get());
    group->addElement(b.get());
    canvas.draw(*group);
    EXPECT_EQ(canvas.at(20, 20), Blue);
    EXPECT_EQ(canvas.at(60, 60), drawHidden ? Blue : White);
  }
}

TEST(ElementDrawing, ImageFillRectsFollowTheMode) {
  struct Case {
    int32_t mode;
    double scale;
    Rect expected;
  };
  const Rect bounds{{10, 20}, {200, 100}};
  const Size picture{50, 50};
  // For a 50 x 50 picture in 200 x 100 bounds, fit takes the smaller ratio, 2, giving 100 x 100
  // with x = 10 + (200 - 100) / 2 = 60. Fill takes the larger, 4, giving 200 x 200 with y = 20 +
  // (100 - 200) / 2 = -30, so it overhangs the bounds. The first three modes do not use the scale;
  // centring and tiling multiply the picture size by it.
  const Case cases[] = {
      {0, 1, {{60, 20}, {100, 100}}},    // fit
      {1, 1, {{10, -30}, {200, 200}}},   // fill
      {2, 1, bounds},                    // stretch
      {3, 2, {{60, 20}, {100, 100}}},    // centred at twice the size
      {3, 0, {{85, 45}, {50, 50}}},      // a scale of 0 counts as 1
      {4, 0.5, {{0, 0}, {25, 25}}},      // tiles start at the origin
      {9, 1, {{0, 0}, {50, 50}}},        // unknown modes: natural size at the origin
  };
  for (const Case& c : cases) {
    Rect r = imageFillRect(picture, bounds, c.mode, c.scale);
    EXPECT_NEAR(r.origin.x, c.expected.origin.x, 1e-9) << c.mode;
    EXPECT_NEAR(r.origin.y, c.expected.origin.y, 1e-9) << c.mode;
    EXPECT_NEAR(r.size.width, c.expected.size.width, 1e-9) << c.mode;
    EXPECT_NEAR(r.size.height, c.expected.size.height, 1e-9) << c.mode;
  }
}

// A 2 x 2 picture: red on the top row, blue on the bottom row.
Ref<ZVImage> twoRowPicture() {
  auto bitmap = BitmapContext::create(2, 2);
  bitmap->setFillColor({1, 0, 0, 1});
  // This bitmap has its origin at the lower left, without the flip that PageCanvas adds, so y = 1
  // is the top row.
  bitmap->fillRect({{0, 1}, {2, 1}});
  bitmap->setFillColor({0, 0, 1, 1});
  bitmap->fillRect({{0, 0}, {2, 1}});
  return ZVImage::imageWithCGImage(bitmap->makeImage().get());
}

TEST(ElementDrawing, PictureFillsAreUprightStretchedOrTiledInsideThePath) {
  for (int32_t mode : {2, 4}) {
    PageCanvas canvas({100, 100}, 1);
    auto shape = square({{20, 20}, {40, 40}});
    setFlatFill(*shape, 0, 0, 0);
    shape->setValueForKey(Value(2), StyleFillType);
    shape->setValueForKey(Value(twoRowPicture()), StyleFillImageHandle);
    shape->setValueForKey(Value(mode), StyleFillImageMode);
    // Only tiling uses it: 2 pixels times 5 make a tile of 10 points. The stretched picture
    // ignores it and fills the square with two rows of 20 points each.
    shape->setValueForKey(Value(5.0f), StyleFillImageScale);
    canvas.draw(*shape);
    if (mode == 2) {
      EXPECT_EQ(canvas.at(40, 25), Red);   // top half of the square
      EXPECT_EQ(canvas.at(40, 55), Blue);  // bottom half
    } else {
      // 10 x 10 tiles from the page origin: rows of 5 alternate red, blue.
      EXPECT_EQ(canvas.at(32, 21), Red);
      // The tile row follows from y modulo 10: 26 leaves 6, the lower blue half, while 21 and 51
      // leave 1, the upper red half.
      EXPECT_EQ(canvas.at(32, 26), Blue);
      EXPECT_EQ(canvas.at(32, 51), Red);
    }
    EXPECT_EQ(canvas.at(15, 40), White) << "clipped to the path, mode " << mode;
  }
}

TEST(ElementDrawing, MissingPicturesStillTintWithTheGradient) {
  PageCanvas canvas({100, 100}, 1);
  auto shape = square({{20, 20}, {40, 40}});
  setFlatFill(*shape, 0, 0, 1);
  shape->setValueForKey(Value(4), StyleFillType);  // tinted picture without a picture
  shape->setValueForKey(Value(0.5f), StyleFillImageTintOpacity);
  canvas.draw(*shape);
  // Blue at half opacity over the white canvas halves red and green to about 127 and leaves blue
  // at 255. The missing picture therefore suppresses neither the tint nor the rest of the drawing.
  EXPECT_TRUE(near(canvas.at(40, 40), pixel(127, 127, 255)));
  shape->setValueForKey(Value(7), StyleFillType);  // unknown: nothing
  // A fresh canvas, as the first one already carries the tint and could not show that an unknown
  // fill type paints nothing.
  PageCanvas other({100, 100}, 1);
  other.draw(*shape);
  EXPECT_EQ(other.at(40, 40), White);
}

TEST(ElementDrawing, BlendModeNumbersOutsideTheTableDrawNormally) {
  EXPECT_EQ(blendModeForModelNumber(0), BlendMode::Normal);
  EXPECT_EQ(blendModeForModelNumber(1), BlendMode::Multiply);
  EXPECT_EQ(blendModeForModelNumber(5), BlendMode::Lighten);
  EXPECT_EQ(blendModeForModelNumber(14), BlendMode::Color);
  EXPECT_EQ(blendModeForModelNumber(16), BlendMode::Clear);
  EXPECT_EQ(blendModeForModelNumber(27), BlendMode::PlusLighter);
  // 27 is the last number with an entry of its own; above it and below zero the lookup falls back
  // to Normal and does not fail.
  EXPECT_EQ(blendModeForModelNumber(28), BlendMode::Normal);
  EXPECT_EQ(blendModeForModelNumber(-1), BlendMode::Normal);

  PageCanvas canvas({100, 100}, 1);
  auto under = square({{10, 10}, {60, 60}});
  setFlatFill(*under, 1, 1, 0);
  auto over = square({{30, 30}, {60, 60}});
  setFlatFill(*over, 0, 1, 1);
  over->setValueForKey(Value(1), StyleCompositeMode);
  canvas.draw(*under);
  canvas.draw(*over);
  // Multiplying (1, 1, 0) by (0, 1, 1) per channel leaves only green. At (80, 80) the upper square
  // lies on the white canvas, and multiplying by white keeps its cyan. The yellow square has to be
  // drawn first for the blend to have something to work on.
  EXPECT_EQ(canvas.at(50, 50), pixel(0, 255, 0));  // yellow times cyan
  EXPECT_EQ(canvas.at(80, 80), pixel(0, 255, 255));
}

}  // namespace

namespace {

Ref<Shape> horizontalLine(double y, int32_t leftEnd, int32_t strokeType) {
  auto line = Shape::createLineShapeTypeSizeAndStyle(2, {60, 0.001}, defaultStyleForType(QStringLiteral("Shape")).get());
  // The line is 60 points long and centred on x = 50, so it runs from 20 to 80 with its left end
  // point at 20.
  line->moveToPoint({50, y});
  line->setValueForKey(Value(false), StyleShadowEnabled);
  line->setValueForKey(Value(2.0f), StyleStrokeWidth);
  line->setValueForKey(rgb(0, 0, 1), StyleStrokeColor);
  line->setValueForKey(Value(leftEnd), StyleStrokeLeftEndPoint);
  line->setValueForKey(Value(strokeType), StyleStrokeType);
  return line;
}

TEST(ElementDrawing, EndPointsAndDashes) {
  PageCanvas canvas({100, 100}, 4);
  // Each entry is the height, the left end point type and the stroke type. The lines are 20 points
  // apart, so one canvas serves all four without their end points meeting.
  for (auto [y, end, type] : {std::tuple{20.0, 1, 1}, {40.0, 2, 1}, {60.0, 4, 102}, {80.0, 0, 104}}) {
    auto line = horizontalLine(y, end, type);
    canvas.draw(*line);
  }
  // Writes the picture for viewing only when the environment variable names a folder; the checks
  // do not depend on it.
  if (QByteArray dir = qgetenv("VG_RENDER_DIR"); !dir.isEmpty())
    canvas.save(QString::fromLocal8Bit(dir) + QStringLiteral("/endpoints.png"));
  // Arrow head type 1 is filled; type 2 is only stroked.
  EXPECT_EQ(canvas.at(26, 22.5), Blue);
  // The probe lies 2.5 points off the axis, beyond the half width of 1 of the line itself, so it
  // hits the inside of the arrow head: blue when filled, white when only stroked.
  EXPECT_EQ(canvas.at(26, 42.5), White);
  EXPECT_EQ(canvas.at(18.5, 40), Blue);
  // A dashed line ends in a solid end point; dashes and round dots leave gaps.
  EXPECT_EQ(canvas.at(24, 60), Blue);
  int blue = 0, white = 0;
  // Counts 180 samples between the end points instead of testing fixed dashes, so the test needs
  // both colours but not a particular dash length or phase.
  for (double x = 30; x < 75; x += 0.25) (canvas.at(x, 60) == Blue ? blue : white)++;
  EXPECT_GT(blue, 20);
  EXPECT_GT(white, 20);
  EXPECT_EQ(canvas.at(24.5, 80), Blue);
  // With end point type 0 nothing is added at the left: 1.5 points from the axis is already
  // outside a stroke of width 2.
  EXPECT_EQ(canvas.at(24.5, 81.5), White);
}

}  // namespace

namespace {

TEST(ElementDrawing, TextureBlendsOverTheElementWithinItsExtent) {
  PageCanvas canvas({100, 100}, 1);
  auto shape = square({{20, 20}, {40, 40}});
  setFlatFill(*shape, 1, 1, 0);
  shape->setValueForKey(Value(true), StyleTextureEnabled);
  // A single colour makes the result independent of how the small picture is scaled or repeated
  // over the element.
  shape->setValueForKey(Value(solidPicture(1, 0, 1)), StyleTextureImageHandle);
  shape->setValueForKey(Value(1), StyleTextureBlendMode);  // multiply
  EXPECT_TRUE(shape->isTextured());
  canvas.draw(*shape);
  EXPECT_EQ(canvas.at(40, 40), Red);  // yellow times magenta
  // Multiplying magenta onto the white canvas would show as magenta, so white here means the
  // texture stays within the element.
  EXPECT_EQ(canvas.at(70, 40), White);
}

TEST(ElementDrawing, FillOpacityAndBrushStrokes) {
  PageCanvas canvas({100, 100}, 2);
  auto faint = square({{10, 10}, {30, 30}});
  setFlatFill(*faint, 0, 0, 0);
  faint->setValueForKey(Value(0.5f), StyleFillOpacity);
  canvas.draw(*faint);
  EXPECT_TRUE(near(canvas.at(25, 25), pixel(128, 128, 128)));

  // A brush stroke paints along the outline; a stroke type without a brush paints nothing.
  for (auto [type, x] : {std::pair{201, 50.0}, {299, 75.0}}) {
    auto shape = strokedSquare({{x, 50}, {20, 20}}, 6);
    shape->setValueForKey(Value(type), StyleStrokeType);
    canvas.draw(*shape);
    int painted = 0;
    // Takes 41 samples along the top edge. The brush only has to colour more than 10 of them, as
    // its art may leave gaps, while the type without a brush must leave all of them untouched.
    for (double t = 0; t <= 20; t += 0.5) painted += canvas.at(x + t, 50) != White;
    if (type == 201)
      EXPECT_GT(painted, 10);
    else
      EXPECT_EQ(painted, 0);
  }
}

// The art is bent along the element's path once: drawing again fills the kept outlines
// (the same pixels), and only a new path, brush or width bends it again.
TEST(ElementDrawing, BrushStrokesBendTheirArtOnceUntilPathBrushOrWidthChange) {
  auto shape = strokedSquare({{20, 20}, {60, 60}}, 6);
  shape->setValueForKey(Value(201), StyleStrokeType);
  auto bends = [&] { return shape->brushStrokeOutlines().bendCount(); };
  // One canvas for each draw: repeated painting on the same bitmap would blend the edges twice and
  // make the pixel comparison meaningless.
  PageCanvas first({100, 100}, 2), again({100, 100}, 2), third({100, 100}, 2);
  first.draw(*shape);
  // Outlines are built on the first draw and not when the style is set; the two further draws have
  // to leave the count at 1.
  EXPECT_EQ(bends(), 1);
  again.draw(*shape);
  third.draw(*shape);
  EXPECT_EQ(bends(), 1);
  if (QByteArray dir = qgetenv("VG_RENDER_DIR"); !dir.isEmpty())
    again.save(QString::fromLocal8Bit(dir) + QStringLiteral("/brush-stroke-redrawn.png"));
  int painted = 0;
  for (double y = 10; y < 90; y += 0.5)
    for (double x : {20.0, 50.0, 80.0}) {
      EXPECT_EQ(first.at(x, y), again.at(x, y)) << x << "," << y;
      painted += first.at(x, y) != White;
    }
  // Without this, two blank canvases would also count as equal.
  EXPECT_GT(painted, 10);

  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  // The changes are applied one after another to the same shape, so each starts from the outlines
  // kept after the previous one.
  const Change changes[] = {
      {"width", [&] { shape->setValueForKey(Value(8.0f), StyleStrokeWidth); }},
      {"brush", [&] { shape->setValueForKey(Value(203), StyleStrokeType); }},
      {"path", [&] { shape->setSize({70, 50}); }},
  };
  int64_t expected = 1;
  for (const Change& change : changes) {
    change.apply();
    PageCanvas canvas({100, 100}, 2);
    canvas.draw(*shape);
    // A change has to cause exactly one new bend at the next draw. The second draw then shows that
    // the new outlines are kept in turn and not built again each time.
    EXPECT_EQ(bends(), ++expected) << change.what;
    canvas.draw(*shape);
    EXPECT_EQ(bends(), expected) << change.what;
  }
  // A copy of the element keeps nothing of the original's outlines.
  auto copy = dynamicCast<Shape>(shape->copy());
  ASSERT_TRUE(copy);
  // The count of 0 means the copy has to bend the art itself when first drawn, so later changes to
  // either element cannot reach the other's outlines.
  EXPECT_EQ(copy->brushStrokeOutlines().bendCount(), 0);
}

}  // namespace

namespace {

TEST(ElementDrawing, HalftoneDotsLieOverTheBackgroundInsideThePath) {
  PageCanvas canvas({100, 100}, 2);
  auto shape = square({{20, 20}, {40, 40}});
  setFlatFill(*shape, 1, 1, 0);
  // Replaces the flat fill type set above, but the yellow gradient stays in the style and serves
  // as the background between the dots.
  shape->setValueForKey(Value(5), StyleFillType);
  shape->setValueForKey(solid(0.5, 0.5, 0.5), StyleFillHalftoneGradient);  // mid grey: half-size dots
  shape->setValueForKey(solid(0, 0, 1), StyleFillHalftoneColor);
  shape->setValueForKey(Value(8.0f), StyleFillHalftoneDotSize);
  canvas.draw(*shape);
  int dots = 0, background = 0;
  for (double y = 21; y < 59; y += 0.5)
    for (double x = 21; x < 59; x += 0.5) {
      PremultipliedPixel p = canvas.at(x, y);
      // Only exact matches are counted. Pixels blended at the rim of a dot fall into neither
      // group, so the limits are set far below the 5776 samples taken.
      dots += p == Blue;
      background += p == pixel(255, 255, 0);
    }
  EXPECT_GT(dots, 500);
  EXPECT_GT(background, 100);
  // Both probes lie 5 points outside the square, left and right, where dots cut off by the path
  // must not appear.
  EXPECT_EQ(canvas.at(15, 40), White);
  EXPECT_EQ(canvas.at(65, 40), White);
}

}  // namespace
