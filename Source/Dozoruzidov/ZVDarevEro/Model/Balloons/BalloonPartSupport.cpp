/*
 * Supplies the rules that bubbles and tails share: which keys belong to the balloon or to the
 * bubble, how a part's change is wrapped in a balloon transaction, and how a united outline loses
 * its enclosed pockets.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/BalloonPartSupport.h"

#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/ElementKeys.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

bool isKeyForwardedToBalloon(const QString& key) {
  return key == ElementKey::panel || key == ElementKey::page || key == ElementKey::pinned ||
         key == ElementKey::locked || key == ElementKey::shouldClip || key == ElementKey::styleDef;
}

// Matches by prefix and case, so "textAlignment" qualifies and "tailWidth" doesn't. A new key
// starting with one of these words is included without a change here.
bool isBubbleOwnStyleKey(const QString& key) {
  return key.startsWith(QLatin1String("font")) || key.startsWith(QLatin1String("text")) ||
         key.startsWith(QLatin1String("image"));
}

void changeInBalloon(Balloon* balloon, bool updateBalloon, const std::function<void()>& change) {
  // Keeps the balloon alive until the transaction has ended, whatever the change does.
  Ref<Balloon> b(balloon);
  if (!updateBalloon || !b) {
    change();
    return;
  }
  b->beginTransaction(kZCKElementTransactionExtent);
  change();
  // Must follow the change and precede the end of the transaction, so that the new geometry
  // belongs to the same transaction.
  b->updateGeometryFromSubcomponents();
  b->endTransaction();
}

Ref<ZVBezierPath> outlineWithPocketsFilled(const ZVBezierPath* outline) {
  if (!outline) return ZVBezierPath::bezierPath();
  std::vector<Ref<ZVBezierPath>> parts = outline->subpaths();
  if (parts.size() < 2) return outline->copyPath();
  // The middle of a subpath's first line or curve lies inside the subpath enclosing
  // it; its ends may touch that subpath.
  auto firstPoint = [](const ZVBezierPath& part) {
    Point start[3], p[3];
    part.elementAtIndexAssociatedPoints(0, start);
    if (part.elementCount() < 2) return start[0];
    if (part.elementAtIndexAssociatedPoints(1, p) != ZVCurveToBezierPathElement)
      return Point{(start[0].x + p[0].x) / 2, (start[0].y + p[0].y) / 2};
    // This is the cubic curve at its halfway parameter. A start of (0, 0), controls (0, 4) and (4,
    // 4) and an end of (4, 0) give (2, 3).
    return Point{(start[0].x + 3 * p[0].x + 3 * p[1].x + p[2].x) / 8, (start[0].y + 3 * p[0].y + 3 * p[1].y + p[2].y) / 8};
  };
  auto filled = ZVBezierPath::bezierPath();
  for (size_t i = 0; i < parts.size(); ++i) {
    Rect bounds = parts[i]->bounds();
    Point probe = firstPoint(*parts[i]);
    bool enclosed = false;
    // Tests one subpath at a time, because the whole outline could report a point in a pocket as
    // outside. The bounds check comes first to spare the costlier containment test.
    for (size_t j = 0; j < parts.size() && !enclosed; ++j)
      enclosed = j != i && RectIntersectsRect(parts[j]->bounds(), bounds) && parts[j]->containsPoint(probe);
    if (!enclosed) filled->appendBezierPath(parts[i].get());
  }
  // The collecting path starts with its own settings, so those of the source are carried over.
  filled->setMiterLimit(outline->miterLimit());
  filled->setWindingRule(outline->windingRule());
  return filled;
}

}  // namespace vg
