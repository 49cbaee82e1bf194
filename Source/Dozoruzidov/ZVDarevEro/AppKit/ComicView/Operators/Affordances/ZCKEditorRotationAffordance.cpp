#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorRotationAffordance.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKAffordanceGeometry.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKAffordanceSupport.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKElementChanges.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditor.h"

namespace vg {

VG_DEFINE_CLASS(ZCKEditorRotationAffordance)

void ZCKEditorRotationAffordance::initWithOperator(ZCKOperator* op) {
  ZCKOperatorAffordance::initWithOperator(op);
  setTag(ZCKEditorRotationAffordanceTag);
}

ZCKElementEditor* ZCKEditorRotationAffordance::editor() const { return dynamic_cast<ZCKElementEditor*>(operatorObject()); }

bool ZCKEditorRotationAffordance::hitTest(Point p) {
  ZCKOperator* op = operatorObject();
  const Rect r = rectForHandle();
  if (!op || r.size.width <= 0 || r.size.height <= 0 || !ZCKIsFinitePoint(p)) return false;
  return ZCKAffordanceSupport::handleRectContainsPoint(op, r, p, ZCKAffordanceSupport::scaleForOperator(op));
}

void ZCKEditorRotationAffordance::beginDrag(Point p) {
  ZCKOperatorAffordance::beginDrag(p);
  addDragDecoration();
  ZCKOperator* op = operatorObject();
  if (ZCKOperatorInterface* iface = op ? op->platformInterface() : nullptr) iface->beginEchoingRectToRulers(op->frame());
}

void ZCKEditorRotationAffordance::continueDrag(Point p) {
  if (!ZCKIsFinitePoint(p)) return;
  if (!ZVPointIsValid(m_initialPoint)) return beginDrag(p);
  m_currentPoint = p;
  ZCKElementEditor* e = editor();
  if (!e) return;
  ZCKElementChanges::rotate(e, ZCKRotationHandleAngle(e->editingCenter(), p, shouldSnapRotation()));
  if (ZCKOperatorInterface* iface = e->platformInterface()) iface->continueEchoingRectToRulers(e->frame());
}

void ZCKEditorRotationAffordance::endDrag(Point p) {
  ZCKOperatorAffordance::endDrag(p);
  ZCKOperator* op = operatorObject();
  if (ZCKOperatorInterface* iface = op ? op->platformInterface() : nullptr) iface->stopEchoingRectToRulers();
}

}  // namespace vg
