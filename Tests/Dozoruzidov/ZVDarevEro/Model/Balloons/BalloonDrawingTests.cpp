#include <gtest/gtest.h>

#include "../DrawingTestSupport.h"
#include "../ModelTestSupport.h"
#include "BalloonFixtures.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"

using namespace vg;
using namespace vg::test;

namespace {

// A white-filled, black-stroked balloon without shadow.
void plainLook(Balloon& balloon, double strokeWidth = 2) {
  balloon.setValueForKey(Value(true), StyleFillEnabled);
  balloon.setValueForKey(Value(1), StyleFillType);
  balloon.setValueForKey(solid(1, 1, 1), StyleFillGradient);
  balloon.setValueForKey(Value(true), StyleStrokeEnabled);
  balloon.setValueForKey(rgb(0, 0, 0), StyleStrokeColor);
  balloon.setValueForKey(Value(float(strokeWidth)), StyleStrokeWidth);
  balloon.setValueForKey(Value(false), StyleShadowEnabled);
}

bool dark(const PremultipliedPixel& p) { return p.red < 100 && p.alpha > 200; }

// Points of the top edge of a bubble of the frame (an oval for speech and whisper).
int darkAlongTopEdge(PageCanvas& canvas, double left, double right, double y) {
  int count = 0;
  for (double x = left; x <= right; x += 1) count += dark(canvas.at(x, y)) ? 1 : 0;
  return count;
}

TEST(BalloonDrawing, WhisperDashesStaySolidNearTheTailTip) {
  PageCanvas canvas({300, 200}, 2);
  auto balloon = simpleBalloon(kBubbleTypeWhisper, {150, 80}, {200, 80}, {60, 170});
  plainLook(*balloon);
  balloon->setValueForKey(Value(1), StyleStrokeType);
  canvas.draw(*balloon);
  canvas.save(QStringLiteral("/tmp/balloons-whisper.png"));
  EXPECT_EQ(balloon->type(), kBubbleTypeWhisper);
  EXPECT_EQ(balloon->strokeTypeInContext(canvas.context), 101);
  // The flat top of the bubble: dashes of 10 and 5 leave gaps.
  int top = darkAlongTopEdge(canvas, 120, 180, 40.5);
  EXPECT_GT(top, 20);
  EXPECT_LT(top, 55);
  // The outline beside the tip is stroked solid: both edges of the tail near its end.
  Point tip = balloon->tails().front()->endPoint();
  EXPECT_TRUE(dark(canvas.at(tip.x, tip.y - 0.5)) || dark(canvas.at(tip.x + 0.5, tip.y - 1)));
  // Inside the balloon it is white; outside, the page.
  EXPECT_EQ(canvas.at(150, 80), pixel(255, 255, 255));
}

TEST(BalloonDrawing, StrokedTailsAreLinesEvenWithoutTheOutlineStroke) {
  PageCanvas canvas({300, 200}, 2);
  auto balloon = simpleBalloon(kBubbleTypeSpeech, {150, 60}, {160, 60}, {150, 190});
  plainLook(*balloon);
  balloon->setValueForKey(solid(0, 0, 1), StyleFillGradient);
  balloon->setValueForKey(Value(false), StyleStrokeEnabled);
  balloon->changeTailKind(kTailKindStroked);
  balloon->setValueForKey(rgb(1, 0, 0), StyleBalloonTailKindStrokeColor);
  balloon->setValueForKey(Value(3.0f), StyleBalloonTailKindStrokeWidth);
  balloon->tails().front()->resetControlPoints();
  canvas.draw(*balloon);
  canvas.save(QStringLiteral("/tmp/balloons-stroked-tail.png"));
  EXPECT_EQ(balloon->tailKind(), kTailKindStroked);
  EXPECT_FALSE(balloon->tails().front()->outlinePath()->isEmpty()) << balloon->tails().front()->endPoint().y;
  EXPECT_TRUE(near(canvas.at(150, 60), pixel(0, 0, 255)));  // filled, not stroked
  EXPECT_TRUE(near(canvas.at(150, 150), pixel(255, 0, 0), 40));  // the tail line
  EXPECT_EQ(canvas.at(170, 150), pixel(255, 255, 255));  // nothing filled beside it
}

TEST(BalloonDrawing, ShadowIsCastByTheWholeOutline) {
  PageCanvas canvas({300, 200}, 1);
  auto balloon = simpleBalloon(kBubbleTypeSquare, {100, 60}, {100, 50}, {40, 150});
  plainLook(*balloon);
  balloon->setValueForKey(Value(true), StyleShadowEnabled);
  balloon->setValueForKey(rgb(0, 0, 0), StyleShadowColor);
  balloon->setValueForKey(Value(1.0f), StyleShadowOpacity);
  balloon->setValueForKey(Value(10.0f), StyleShadowXOffset);
  balloon->setValueForKey(Value(-10.0f), StyleShadowYOffset);
  balloon->setValueForKey(Value(0.0f), StyleShadowBlurRadius);
  canvas.draw(*balloon);
  canvas.save(QStringLiteral("/tmp/balloons-shadow.png"));
  EXPECT_EQ(canvas.at(100, 60), pixel(255, 255, 255));
  EXPECT_TRUE(dark(canvas.at(155, 80)));  // the bubble's shadow, right of and below it
  EXPECT_EQ(canvas.at(170, 30), pixel(255, 255, 255));
}

}  // namespace
