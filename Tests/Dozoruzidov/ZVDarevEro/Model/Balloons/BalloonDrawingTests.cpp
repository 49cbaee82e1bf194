/*
 * Draws balloons on small canvases and checks sampled pixels, and in places the outline paths as
 * well. A test usually makes a balloon, gives it a flat look, changes the few style values it is
 * about, draws it and reads colours at points worked out from its geometry. The flat look
 * overwrites fill, stroke and shadow, so special settings have to be applied after it. Samples are
 * given in canvas coordinates with y growing downwards. Each sheet is also saved as a picture to
 * look at.
 */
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
  // The fill colour is taken from the gradient key, so tests that want a blue balloon replace this
  // value afterwards.
  balloon.setValueForKey(solid(1, 1, 1), StyleFillGradient);
  balloon.setValueForKey(Value(true), StyleStrokeEnabled);
  balloon.setValueForKey(rgb(0, 0, 0), StyleStrokeColor);
  balloon.setValueForKey(Value(float(strokeWidth)), StyleStrokeWidth);
  balloon.setValueForKey(Value(false), StyleShadowEnabled);
}

// A sharp black shadow 10 to the right of and below the balloon.
void hardShadow(Balloon& balloon) {
  // Has to come after plainLook, which switches the shadow off again.
  balloon.setValueForKey(Value(true), StyleShadowEnabled);
  balloon.setValueForKey(rgb(0, 0, 0), StyleShadowColor);
  balloon.setValueForKey(Value(1.0f), StyleShadowOpacity);
  balloon.setValueForKey(Value(10.0f), StyleShadowXOffset);
  // The offset's y axis points up while canvas rows run down, so -10 moves the shadow down by 10.
  balloon.setValueForKey(Value(-10.0f), StyleShadowYOffset);
  balloon.setValueForKey(Value(0.0f), StyleShadowBlurRadius);
}

// Looks at red and alpha alone, so pure blue counts as dark too. With a blue fill, sample only
// points outside the balloon.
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
  // The style asks for stroke type 1, but the whisper kind replaces it when drawing, and the
  // context reports 101.
  EXPECT_EQ(balloon->strokeTypeInContext(canvas.context), 101);
  // The flat top of the bubble: dashes of 10 and 5 leave gaps.
  int top = darkAlongTopEdge(canvas, 120, 180, 40.5);
  // The line takes 61 samples. Dashes of 10 with gaps of 5 darken about two thirds of them, some
  // 41, while a solid stroke would darken all 61 and break the upper bound. The row at 40.5 lies
  // in the stroke, since the bubble's top is at 80 - 40 = 40.
  EXPECT_GT(top, 20);
  EXPECT_LT(top, 55);
  // The outline beside the tip is stroked solid: both edges of the tail near its end.
  Point tip = balloon->tails().front()->endPoint();
  // The tail is very narrow at its tip, so a hit at either of two neighbouring points is enough.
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
  // Lays the tail's curve out afresh after the change of kind. The sample at (150, 150) needs the
  // line to run close to x = 150, where both the bubble's centre and the tip lie.
  balloon->tails().front()->resetControlPoints();
  canvas.draw(*balloon);
  canvas.save(QStringLiteral("/tmp/balloons-stroked-tail.png"));
  EXPECT_EQ(balloon->tailKind(), kTailKindStroked);
  EXPECT_FALSE(balloon->tails().front()->outlinePath()->isEmpty()) << balloon->tails().front()->endPoint().y;
  EXPECT_TRUE(near(canvas.at(150, 60), pixel(0, 0, 255)));  // filled, not stroked
  // The stroke is only 3 wide, so the wider tolerance allows for softened edges.
  EXPECT_TRUE(near(canvas.at(150, 150), pixel(255, 0, 0), 40));  // the tail line
  EXPECT_EQ(canvas.at(170, 150), pixel(255, 255, 255));  // nothing filled beside it
}

TEST(BalloonDrawing, ShadowIsCastByTheWholeOutline) {
  PageCanvas canvas({300, 200}, 1);
  auto balloon = simpleBalloon(kBubbleTypeSquare, {100, 60}, {100, 50}, {40, 150});
  plainLook(*balloon);
  hardShadow(*balloon);
  canvas.draw(*balloon);
  canvas.save(QStringLiteral("/tmp/balloons-shadow.png"));
  EXPECT_EQ(canvas.at(100, 60), pixel(255, 255, 255));
  // The bubble covers 50 to 150 across and 35 to 85 down, its shadow 60 to 160 and 45 to 95. The
  // point (155, 80) is therefore in the shadow but clear of the bubble.
  EXPECT_TRUE(dark(canvas.at(155, 80)));  // the bubble's shadow, right of and below it
  EXPECT_EQ(canvas.at(170, 30), pixel(255, 255, 255));
}



const QString kLongText = QStringLiteral("Long text that fills the balloon from side to side, and then some more words.");

// Every balloon kind with text, in one sheet to look at; each kind's text stays in its
// text area: no dark pixel of the text lies more than a pixel beyond it.
TEST(BalloonDrawing, EveryKindKeepsItsTextInsideItsTextArea) {
  registerModelClasses();
  PageCanvas canvas({900, 700}, 2);
  std::vector<Ref<Balloon>> drawn;
  for (int type = 0; type < kBubbleTypeCount; ++type) {
    auto balloon = Balloon::balloonWithTypeStyleAndText(type, balloonStyle().get(), kLongText);
    plainLook(*balloon);
    // A red outline keeps the stroke apart from the black text when pixels are sorted below.
    balloon->setValueForKey(rgb(1, 0, 0), StyleStrokeColor);
    // Four kinds to a row, 220 apart: type 5 goes to column 1, row 1, at (340, 330). The canvas
    // has room for three rows, so more than twelve kinds would need a taller one.
    balloon->moveToPoint({120.0 + (type % 4) * 220, 110.0 + (type / 4) * 220});
    canvas.draw(*balloon);
    drawn.push_back(balloon);
  }
  canvas.save(QStringLiteral("/tmp/balloons-every-kind.png"));
  for (const Ref<Balloon>& balloon : drawn) {
    Bubble* bubble = balloon->primaryBubble();
    Ref<ZVBezierPath> area = bubble->textOutline();
    Rect frame = bubble->frame();
    int textPixels = 0, outside = 0;
    // Steps of half a unit match the canvas scale of 2, one sample for each pixel.
    for (double y = frame.minY(); y < frame.maxY(); y += 0.5)
      for (double x = frame.minX(); x < frame.maxX(); x += 0.5) {
        PremultipliedPixel p = canvas.at(x, y);
        // The red bar drops the white fill and the red stroke, and the alpha bar drops faint
        // pixels, which leaves the solid parts of the glyphs.
        if (p.red > 100 || p.green > 100 || p.alpha < 200) continue;  // text is black, the stroke red
        ++textPixels;
        // A text pixel counts as outside as soon as one of the four points a unit away from it
        // leaves the area, so the text has to keep that much clear of the edge. The break counts a
        // pixel once, however many sides fail.
        for (Point d : {Point{1, 0}, Point{-1, 0}, Point{0, 1}, Point{0, -1}})
          if (!area->containsPoint({x + d.x, y + d.y})) {
            ++outside;
            break;
          }
      }
    // Without a minimum of text found, a balloon that drew no text would pass the next check.
    EXPECT_GT(textPixels, 200) << "type " << balloon->type();
    EXPECT_EQ(outside, 0) << "type " << balloon->type();
  }
}

TEST(BalloonDrawing, TailsEncloseNoPocketsWithTheirBubble) {
  registerModelClasses();
  PageCanvas canvas({500, 200}, 3);
  int column = 0;
  for (int type : {kBubbleTypeExclaim, kBubbleTypeExclaim2, kBubbleTypeBuzz}) {
    auto balloon = Balloon::balloonWithTypeStyleAndText(type, balloonStyle().get(), kLongText);
    plainLook(*balloon);
    balloon->moveToPoint({90.0 + 160 * column++, 90});
    canvas.draw(*balloon);
    Ref<ZVBezierPath> outline = balloon->mainBubbleAndTailOutline();
    // A merged bubble and tail form one closed contour. A pocket caught between the jagged edge
    // and the tail would show up as a second subpath.
    EXPECT_EQ(outline->subpaths().size(), 1u) << "type " << type << " " << outline->description().toStdString();
  }
  canvas.save(QStringLiteral("/tmp/balloons-jagged-tails.png"));
}

TEST(BalloonDrawing, JaggedConnectingTailsKeepBothBubbles) {
  registerModelClasses();
  PageCanvas canvas({500, 400}, 2);
  int column = 0;
  // Places the second bubble once below and once above the first, so the connecting tail is tried
  // in both directions: from (150, 200) to (60, 320), then from (350, 200) to (260, 80).
  for (double dy : {120.0, -120.0}) {
    auto balloon = simpleBalloon(kBubbleTypeSpeech, {150 + 200.0 * column, 200}, {100, 50}, {110.0 + 200 * column, 380});
    balloon->setTailType(kTailTypeJagged);
    Bubble* second = addBubble(balloon.get(), {60 + 200.0 * column, 200 + dy}, {100, 50});
    // Brings the balloon's frame up to date with the bubble just added.
    balloon->updateGeometryFromSubcomponents();
    plainLook(*balloon);
    balloon->setValueForKey(solid(0, 0, 1), StyleFillGradient);
    canvas.draw(*balloon);
    ++column;
    Ref<ZVBezierPath> outline = balloon->unitedOutline();
    Point c = second->center();
    // Four points well inside the second bubble, 40 of its half width of 50 and 18 of its half
    // height of 25. A union that lost the bubble, or cut a hole in it, would miss at least one
    // when the damage reaches these points.
    for (Point p : {Point{c.x - 40, c.y}, Point{c.x + 40, c.y}, Point{c.x, c.y - 18}, Point{c.x, c.y + 18}}) {
      EXPECT_TRUE(outline->containsPoint(p)) << dy << " at " << p.x << ", " << p.y;
      EXPECT_TRUE(near(canvas.at(p.x, p.y), pixel(0, 0, 255))) << dy << " at " << p.x << ", " << p.y;
    }
  }
  canvas.save(QStringLiteral("/tmp/balloons-connected-jagged.png"));
}

TEST(BalloonDrawing, TurnedBalloonCastsItsWholeShadow) {
  PageCanvas canvas({300, 300}, 1);
  auto balloon = simpleBalloon(kBubbleTypeSquare, {150, 150}, {240, 50}, {150, 200});
  plainLook(*balloon);
  balloon->setValueForKey(solid(0, 0, 1), StyleFillGradient);
  hardShadow(*balloon);
  balloon->rotateByDegrees(90);
  canvas.draw(*balloon);
  canvas.save(QStringLiteral("/tmp/balloons-turned-shadow.png"));
  // Turned upright: 50 wide and 240 tall, drawn from end to end with its shadow beside.
  Rect b = balloon->primaryBubble()->rotatedOutlinePath()->bounds();
  EXPECT_NEAR(b.size.width, 50, 1);
  EXPECT_NEAR(b.size.height, 240, 1);
  // Half of the turned width of 50, which gives the column through the middle of the bubble.
  double middle = b.origin.x + 25;
  for (double f : {0.03, 0.25, 0.5, 0.75, 0.97}) {
    double y = b.origin.y + f * b.size.height;
    EXPECT_TRUE(near(canvas.at(middle, y), pixel(0, 0, 255))) << f;
    // The shadow still falls right and down by 10 after the turn, so it begins 10 below the
    // balloon's top. At 0.03 the sample is 7.2 below the top and would miss it; adding 5 gives
    // 12.2. In the lower half the shift goes up, away from the end.
    EXPECT_TRUE(dark(canvas.at(b.maxX() + 5, y + (f < 0.5 ? 5 : -5)))) << f;  // the shadow, right of it
  }
  // The shadow reaches 10 past the right edge, so a point 30 past it must show the bare page.
  EXPECT_EQ(canvas.at(b.maxX() + 30, b.origin.y + 120), pixel(255, 255, 255));
}

}  // namespace
