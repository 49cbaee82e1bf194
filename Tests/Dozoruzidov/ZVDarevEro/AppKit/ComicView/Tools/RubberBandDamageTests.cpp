// A rubber band step repaints every point whose look changes, and little else.
#include <gtest/gtest.h>

#include <cmath>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKRubberBandDamage.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {
namespace {

bool inside(const Rect& r, Point p) { return !RectIsNull(r) && RectContainsPoint(RectStandardize(r), p); }

bool nearBorder(const Rect& band, Point p, double edge) {
  if (RectIsNull(band)) return false;
  const Rect r = RectStandardize(band);
  const bool withinOuter = p.x >= r.minX() - edge && p.x <= r.maxX() + edge && p.y >= r.minY() - edge && p.y <= r.maxY() + edge;
  const bool withinInner = p.x > r.minX() + edge && p.x < r.maxX() - edge && p.y > r.minY() + edge && p.y < r.maxY() - edge;
  return withinOuter && !withinInner;
}

TEST(RubberBandDamage, CoversEveryPointThatChangesLookAndSparesTheSharedInside) {
  const double edge = 3;
  struct Case {
    Rect before, after;
  };
  const Case cases[] = {
      {RectNull, makeRect(10, 10, 40, 30)},                   // the first step
      {makeRect(10, 10, 40, 30), RectNull},                   // the band goes
      {makeRect(10, 10, 40, 30), makeRect(10, 10, 60, 50)},   // grows
      {makeRect(10, 10, 60, 50), makeRect(10, 10, 20, 45)},   // shrinks
      {makeRect(40, 40, 30, 30), makeRect(5, 5, 35, 35)},     // flips past its anchor
      {makeRect(10, 10, 1, 80), makeRect(10, 10, 4, 80)},     // thinner than the strips
      {makeRect(0, 0, 100, 100), makeRect(150, 150, 10, 10)}, // jumps away
  };
  for (const Case& c : cases) {
    const std::vector<Rect> damage = rubberBandDamage(c.before, c.after, edge);
    for (double y = -10; y <= 180; y += 0.5)
      for (double x = -10; x <= 180; x += 0.5) {
        const Point p{x, y};
        const bool changes = inside(c.before, p) != inside(c.after, p) || nearBorder(c.before, p, edge) ||
                             nearBorder(c.after, p, edge);
        if (!changes) continue;
        const bool covered = std::any_of(damage.begin(), damage.end(), [&](const Rect& r) {
          return p.x >= r.minX() && p.x <= r.maxX() && p.y >= r.minY() && p.y <= r.maxY();
        });
        ASSERT_TRUE(covered) << "(" << x << ", " << y << ") in case " << (&c - cases);
      }
  }
  // One point of growth on a large band repaints a thin frame, not the band.
  double area = 0;
  for (const Rect& r : rubberBandDamage(makeRect(0, 0, 1000, 800), makeRect(0, 0, 1001, 801), edge))
    area += r.size.width * r.size.height;
  EXPECT_LT(area, 0.1 * 1000 * 800);
}

}  // namespace
}  // namespace vg
