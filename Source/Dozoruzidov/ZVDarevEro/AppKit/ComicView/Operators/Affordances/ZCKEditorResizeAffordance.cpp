/*
 * Carries the sizes, centres and angles worked out by the base resize arithmetic over to an
 * element editor. Calls do nothing when the operator is not such an editor or the value is not
 * finite. Resizing and moving ask shouldResizeSubElements afresh on each call, so a subclass's
 * answer may change during a drag.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorResizeAffordance.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKAffordanceGeometry.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditor.h"

#include <cmath>

namespace vg {

VG_DEFINE_CLASS(ZCKEditorResizeAffordance)

ZCKElementEditor* ZCKEditorResizeAffordance::editor() const { return dynamic_cast<ZCKElementEditor*>(operatorObject()); }

void ZCKEditorResizeAffordance::resizeOperatorToSize(Size size) {
  if (ZCKElementEditor* e = editor(); e && ZCKIsFiniteSize(size)) e->resizeToSizeWithSubElements(size, shouldResizeSubElements());
}

void ZCKEditorResizeAffordance::moveOperatorToPoint(Point p) {
  if (ZCKElementEditor* e = editor(); e && ZCKIsFinitePoint(p)) e->moveToPointWithSubElements(p, shouldResizeSubElements());
}

// Takes the angle to turn to, not a step to add, and narrows it to float for the editor.
void ZCKEditorResizeAffordance::rotateOperatorByDegrees(double degrees) {
  if (ZCKElementEditor* e = editor(); e && std::isfinite(degrees)) e->rotateByDegrees(float(degrees));
}

}  // namespace vg
