#include <gtest/gtest.h>

#include <cmath>

#include "../DrawingTestSupport.h"
#include "BalloonFixtures.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/BubbleTypes.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVGraphics2DKit/Booleans/ZVBezierGraph.h"

using namespace vg;
using namespace vg::test;

namespace {

Point cubicAt(const Point c[4], double t) {
  const double u = 1 - t;
  return {u * u * u * c[0].x + 3 * u * u * t * c[1].x + 3 * u * t * t * c[2].x + t * t * t * c[3].x,
          u * u * u * c[0].y + 3 * u * u * t * c[1].y + 3 * u * t * t * c[2].y + t * t * t * c[3].y};
}

using Pieces = std::vector<Ref<ZVBezierContour>>;

// Whether any of the pieces holds the point.
bool insidePieces(const Pieces& pieces, Point p) {
  for (const Ref<ZVBezierContour>& piece : pieces)
    if (piece->containsPoint(p)) return true;
  return false;
}

// The bubbles, tails and connecting tails of the balloon, each subpath apart.
Pieces piecesOf(const Balloon& balloon) {
  Pieces pieces;
  auto add = [&pieces](const Ref<ZVBezierPath>& path) {
    const Ref<ZVBezierGraph> graph = ZVBezierGraph::bezierGraphWithBezierPath(path.get());
    pieces.insert(pieces.end(), graph->contours().begin(), graph->contours().end());
  };
  for (Bubble* bubble : balloon.bubbles()) {
    auto outline = bubble->_internalOutlinePathRotatedType(true, bubble->isPrimary() ? balloon.type() : bubble->type());
    if (bubble->isPrimary()) {
      add(outline);
      continue;
    }
    // Bubbles of a connecting tail are left out where the bubble's bounds hold them, so
    // they are laid beside its outline; a wide tail is made alone.
    const bool bubbles = balloon.tailKind() == kTailKindBubbles;
    auto connecting = bubbles ? outline->copyPath() : ZVBezierPath::bezierPath();
    bubble->addConnectingTailAtPointToPathTypeTailTypeTailKind(balloon.tailOriginForBubble(bubble), connecting.get(),
                                                               bubble->type(), balloon.tailType(), balloon.tailKind(),
                                                               bubbles ? OutlineForm::Simple : OutlineForm::Exact);
    if (!bubbles) add(outline);
    add(connecting);
  }
  for (Tail* tail : balloon.tails()) add(tail->outlinePath());
  return pieces;
}

// The places where the outline fails to part the balloon from the page: a point a
// little to either side of it both inside the balloon's pieces (a hook or a loop
// inside the balloon) or both outside (a spike into the page), over 1 or more. Points
// within 2 of an element's ends are left alone, where corners are meant to be sharp,
// and shorter stretches are where pieces nearly touch.
std::vector<Point> strayStretches(const ZVBezierPath& outline, const Pieces& pieces) {
  std::vector<Point> stray;
  Point current{}, start{};
  for (int64_t i = 0; i < outline.elementCount(); ++i) {
    Point p[3];
    const uint64_t kind = outline.elementAtIndexAssociatedPoints(i, p);
    Point c[4] = {current, current, current, current};
    if (kind == ZVMoveToBezierPathElement) {
      current = start = p[0];
      continue;
    }
    if (kind == ZVCurveToBezierPathElement) {
      c[1] = p[0], c[2] = p[1], c[3] = p[2];
    } else {
      const Point end = kind == ZVLineToBezierPathElement ? p[0] : start;
      c[1] = {current.x + (end.x - current.x) / 3, current.y + (end.y - current.y) / 3};
      c[2] = {current.x + 2 * (end.x - current.x) / 3, current.y + 2 * (end.y - current.y) / 3};
      c[3] = end;
    }
    current = c[3];
    constexpr int steps = 400;
    std::vector<Point> along(steps + 1);
    std::vector<double> travelled(steps + 1, 0);
    for (int k = 0; k <= steps; ++k) {
      along[k] = cubicAt(c, double(k) / steps);
      if (k > 0) travelled[k] = travelled[k - 1] + std::hypot(along[k].x - along[k - 1].x, along[k].y - along[k - 1].y);
    }
    const double length = travelled[steps];
    double next = 0.5;
    std::vector<Point> run;
    for (int k = 1; k < steps; ++k) {
      if (travelled[k] < next || travelled[k] > length - 0.5) continue;
      next = travelled[k] + 0.5;
      const Point d{along[k + 1].x - along[k - 1].x, along[k + 1].y - along[k - 1].y};
      const double n = std::hypot(d.x, d.y);
      if (n == 0) continue;
      // Probed 0.03 to either side, and 0.003 where pieces nearly touch.
      auto parts = [&](double reach) {
        const Point side{-d.y / n * reach, d.x / n * reach};
        return insidePieces(pieces, {along[k].x + side.x, along[k].y + side.y}) !=
               insidePieces(pieces, {along[k].x - side.x, along[k].y - side.y});
      };
      if (parts(0.03) || parts(0.003)) {
        if (run.size() >= 2) stray.insert(stray.end(), run.begin(), run.end());
        run.clear();
      } else {
        run.push_back(along[k]);
      }
    }
    if (run.size() >= 2) stray.insert(stray.end(), run.begin(), run.end());
  }
  return stray;
}

struct BalloonCase {
  int type, tailType, tailKind;
  float variety;
  Point centre, tailEnd, second;  // the bubble's centre, the tail's end, the second bubble's centre
};

// A balloon of the case: the primary bubble 110 × 70, one tail, a second bubble 90 × 55
// joined by a connecting tail.
Ref<Balloon> balloonOf(const BalloonCase& c) {
  auto balloon = simpleBalloon(c.type, c.centre, {110, 70}, c.tailEnd);
  balloon->setTailType(c.tailType);
  balloon->changeTailKind(c.tailKind);
  balloon->primaryBubble()->setVariety(c.variety);
  addBubble(balloon.get(), c.second, {90, 55});
  balloon->updateGeometryFromSubcomponents();
  balloon->setValueForKey(Value(false), StyleShadowEnabled);
  return balloon;
}

void expectPartsBalloonFromPage(const BalloonCase& c) {
  auto balloon = balloonOf(c);
  const std::vector<Point> stray = strayStretches(*balloon->unitedOutline(), piecesOf(*balloon));
  EXPECT_TRUE(stray.empty()) << "type " << c.type << " tail type " << c.tailType << " kind " << c.tailKind
                             << " variety " << c.variety << " at " << c.centre.x << ", " << c.centre.y << ": "
                             << stray.size() << " stray points, first at " << (stray.empty() ? 0 : stray.front().x)
                             << ", " << (stray.empty() ? 0 : stray.front().y);
}

// Every bubble type with every tail type and every filled tail kind, at varieties 0,
// 0.5 and 1, with a second bubble joined by a connecting tail: each united outline
// runs between the balloon and the page everywhere. One sheet per type to look at.
TEST(BalloonOutlineSweep, OutlinesPartBalloonFromPageEverywhere) {
  registerModelClasses();
  for (int type = 0; type < kBubbleTypeCount; ++type) {
    PageCanvas sheet({1500, 1260}, 1);
    int cell = 0;
    for (int tailType : {kTailTypeCurved, kTailTypeStraight, kTailTypeJagged})
      for (int tailKind : {kTailKindTapered, kTailKindBubbles, kTailKindArrow, kTailKindBurst})
        for (float variety : {0.0f, 0.5f, 1.0f}) {
          const Point origin{double(cell % 6) * 250, double(cell / 6) * 210};
          ++cell;
          const BalloonCase c{type, tailType, tailKind, variety, {origin.x + 70, origin.y + 60},
                              {origin.x + 20, origin.y + 190}, {origin.x + 190, origin.y + 120}};
          sheet.draw(*balloonOf(c));
          expectPartsBalloonFromPage(c);
        }
    sheet.save(QStringLiteral("/tmp/balloons-sweep-type%1.png").arg(type));
  }
}

// Tails and second bubbles that meet spikes, puffs and each other nearly tangent, near
// a vertex, or across a corner: the outlines lost the second bubble, kept a circle
// whole inside a puff, or drew a sliver of page into the balloon.
TEST(BalloonOutlineSweep, NearTangentMeetingsLeaveCleanOutlines) {
  registerModelClasses();
  auto at = [](Point origin, Point p) { return Point{origin.x + p.x, origin.y + p.y}; };
  struct Layout {
    int type, tailType, tailKind;
    float variety;
    Point origin, tailEnd, second;
  };
  const Layout layouts[] = {
      {kBubbleTypeThought, kTailTypeCurved, kTailKindTapered, 0.5f, {250, 0}, {-44.375311692655757, 162.81301061431199},
       {4.025427101358602, -16.579586342673281}},
      {kBubbleTypeRough2, kTailTypeJagged, kTailKindTapered, 0.5f, {250, 840}, {216.32319662232331, 108.92159133676299},
       {146.03651389532791, 93.103655567262734}},
      {kBubbleTypeSpace, kTailTypeStraight, kTailKindBurst, 0, {750, 630}, {-29.109841798116037, 107.62546692949377},
       {114.74280231912348, -17.491490905425863}},
      {kBubbleTypeTV, kTailTypeCurved, kTailKindBubbles, 0, {750, 0}, {196.02979129910869, 73.107012112944204},
       {69.710647892690289, 163.78981787762308}},
      {kBubbleTypeBuzz, kTailTypeJagged, kTailKindTapered, 1, {500, 840}, {126.10893276800121, 76.812271453991571},
       {131.79922445775935, -58.483682737333481}},
      {kBubbleTypeThought, kTailTypeJagged, kTailKindBubbles, 0.5f, {1000, 840}, {76.465773824547924, 186.52971010980662},
       {144.12743149404412, 107.14412496602129}},
  };
  for (const Layout& l : layouts)
    expectPartsBalloonFromPage({l.type, l.tailType, l.tailKind, l.variety, at(l.origin, {70, 60}),
                                at(l.origin, l.tailEnd), at(l.origin, l.second)});
}

// The balloon each kind starts as, with its own tail: the outline parts it from the page.
TEST(BalloonOutlineSweep, NewBalloonsOfEveryKindHaveCleanOutlines) {
  registerModelClasses();
  for (int type = 0; type < kBubbleTypeCount; ++type) {
    auto balloon = Balloon::balloonWithTypeStyleAndText(
        type, balloonStyle().get(),
        QStringLiteral("Long text that fills the balloon from side to side, and then some more words."));
    const std::vector<Point> stray = strayStretches(*balloon->unitedOutline(), piecesOf(*balloon));
    EXPECT_TRUE(stray.empty()) << "type " << type << ": " << stray.size() << " stray points, first at "
                               << (stray.empty() ? 0 : stray.front().x) << ", " << (stray.empty() ? 0 : stray.front().y);
  }
}

}  // namespace
