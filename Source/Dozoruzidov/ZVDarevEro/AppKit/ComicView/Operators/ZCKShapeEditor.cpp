/*
 * Chooses the handles of a shape editor by the kind of outline its shape has. A straight user
 * contour keeps the reshape handle but loses rotation and resizing, and a shape without a user
 * contour gains the smart shape handle. elementChanged repeats the update when the handles no
 * longer match the shape.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditors.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Model/Path.h"

namespace vg {

VG_DEFINE_CLASS(ZCKShapeEditor)

namespace {
bool shapeIsStraightLine(const Shape* shape) {
  if (!shape || !shape->hasUserContour() || !shape->path()) return false;
  Ref<MutablePath> path = Path::pathFromBezierPath(shape->path());
  return path && path->isStraightLine();
}
}  // namespace

Shape* ZCKShapeEditor::shape() const { return dynamic_cast<Shape*>(m_element.get()); }

double ZCKShapeEditor::lineAngle() {
  // The angle is read from the reshape handle, so it is 0 while that handle is absent.
  ZCKOperatorAffordance* a = affordanceWithTag(ZCKEditorReshapeAffordanceTag);
  return a ? a->currentAngle() : 0.0;
}

Ref<ZCKOperatorAffordance> ZCKShapeEditor::newReshapeAffordance() {
  const Class* cls = shapeIsStraightLine(shape()) ? ZCKElementEditorInterface::reshapeLineAffordanceClass()
                                                  : ZCKElementEditorInterface::reshapeContourAffordanceClass();
  return cls ? newAffordanceOfClass(cls) : nullptr;
}

void ZCKShapeEditor::updateAffordancesForUnlockedElement() {
  // Runs first, so that the removals below act on whatever the base class has put in place.
  ZCKElementEditor::updateAffordancesForUnlockedElement();
  ZCKOperatorInterface* iface = platformInterface();
  Shape* s = shape();
  if (!s || (iface && iface->isTextEditing())) return;
  if (s->hasUserContour()) {
    if (shapeIsStraightLine(s)) {
      removeAffordanceWithTag(ZCKEditorRotationAffordanceTag);
      removeAffordanceWithTag(ZCKOperatorResizeAffordanceTag);
      if (ZCKOperatorAffordance* a = affordanceWithTag(ZCKEditorReshapeAffordanceTag)) a->setEnabled(true);
    }
    return;
  }
  if (Ref<ZCKOperatorAffordance> a = newSmartShapeAffordance()) {
    a->setTag(ZCKEditorSmartShapeAffordanceTag);
    addAffordance(a.get());
  }
}

void ZCKShapeEditor::elementChanged(const Notification& note) {
  if (m_state == Inactive) return;
  Shape* s = shape();
  // The smart shape handle belongs to a shape without a user contour, so equal flags mean stale
  // handles: a contour with the handle still there, or no contour and no handle.
  if (s && !s->locked() && s->hasUserContour() == (affordanceWithTag(ZCKEditorSmartShapeAffordanceTag) != nullptr))
    updateAffordancesForUnlockedElement();
  ZCKElementEditor::elementChanged(note);
}

}  // namespace vg
