/*
 * Turns an element to follow the pointer around its editing centre. A drag brackets its steps with
 * the editor's ruler decoration: beginDrag opens it, continueDrag updates it after turning the
 * element, and endDrag closes it.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorRotationAffordance.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKAffordanceGeometry.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKTailHandleGeometry.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKOperatorDecorations.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditor.h"

namespace vg {

VG_DEFINE_CLASS(ZCKEditorRotationAffordance)

void ZCKEditorRotationAffordance::initWithOperator(ZCKOperator* op) {
  ZCKOperatorAffordance::initWithOperator(op);
  setTag(ZCKEditorRotationAffordanceTag);
}

ZCKElementEditor* ZCKEditorRotationAffordance::editor() const { return dynamic_cast<ZCKElementEditor*>(operatorObject()); }

bool ZCKEditorRotationAffordance::hitTest(Point p) {
  const Rect r = rectForHandle();
  // The base class's handle rectangle is empty, so nothing is hit until a subclass supplies a real
  // one.
  if (r.size.width <= 0 || r.size.height <= 0 || !ZCKIsFinitePoint(p)) return false;
  return handleRectContainsPoint(r, p, operatorScale());
}

void ZCKEditorRotationAffordance::beginDrag(Point p) {
  ZCKOperatorAffordance::beginDrag(p);
  addReadoutOfClass(ZCKOperatorAngleDecoration::staticClass());
  if (ZCKElementEditor* e = editor()) e->beginRulerDecoration();
}

void ZCKEditorRotationAffordance::continueDrag(Point p) {
  if (!ZCKIsFinitePoint(p)) return;
  // A step that arrives without a valid start point becomes the start of the drag, and the element
  // does not turn until the next step.
  if (!ZVPointIsValid(m_initialPoint)) return beginDrag(p);
  m_currentPoint = p;
  ZCKElementEditor* e = editor();
  if (!e) return;
  // The angle is worked out afresh from the centre and the pointer, so rounding in one step does
  // not add up over a long drag.
  e->rotateByDegrees(float(ZCKRotationHandleAngle(e->editingCenter(), p, shouldSnapRotation())));
  e->continueRulerDecoration();
}

void ZCKEditorRotationAffordance::endDrag(Point p) {
  ZCKOperatorAffordance::endDrag(p);
  if (ZCKElementEditor* e = editor()) e->endRulerDecoration();
}

}  // namespace vg
