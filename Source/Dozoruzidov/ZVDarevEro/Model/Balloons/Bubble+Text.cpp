// The bubble's text: plain text restyled from the balloon's style, the style values
// the text reads, and fitting that reshapes the balloon.
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/BalloonPartSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"

namespace vg {

void Bubble::setPlainText(const QString& text) {
  setString(AttributedString::withString(text).get());
  updateStringFromStyle();
}

Value Bubble::effectiveStyleValue(const QString& key) const {
  if (isBubbleOwnStyleKey(key) && hasOverrideForKey(key)) return styleOverrides().get(key);
  if (Balloon* b = balloon()) return b->effectiveStyleValue(key);
  return BubbleTextBase::effectiveStyleValue(key);
}

void Bubble::drawUncachableAspectsWithContext(GraphicsContext&, ComicDrawingContext&) {}

bool Bubble::resizeToFitLayout() {
  bool resized = BubbleTextBase::resizeToFitLayout();
  if (resized)
    if (Balloon* b = balloon()) b->updateGeometryFromSubcomponents();
  return resized;
}

}  // namespace vg
