// What bubbles and tails share as parts of a balloon.
#pragma once
#include <QString>
#include <functional>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

namespace vg {

class Balloon;

// The keys a part forwards to its balloon: page, panel, flags and style.
bool isKeyForwardedToBalloon(const QString& key);
// "font", "text" and "image" keys, which a bubble may hold as its own overrides.
bool isBubbleOwnStyleKey(const QString& key);
// Runs the change inside an extent transaction of the balloon when asked, then lets
// the balloon take its geometry from its parts; without a balloon only the change.
void changeInBalloon(Balloon* balloon, bool updateBalloon, const std::function<void()>& change);

// The outline without the pockets a union of a bubble and its tails can enclose
// between them: every subpath lying inside another subpath goes.
Ref<ZVBezierPath> outlineWithPocketsFilled(const ZVBezierPath* outline);

}  // namespace vg
