#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKAffordanceSupport.h"

#include "Dozoruzidov/ZVAppKit/Additions/ZVAppKitAdditions.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditorAppKitInterface.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/UI/Application/Application.h"

namespace vg::ZCKAffordanceSupport {

bool handleRectContainsPoint(const ZCKOperator* op, const Rect& rect, Point point, float scale) {
  ZCKOperatorInterface* iface = op ? op->platformInterface() : nullptr;
  const double padding = iface && scale > 0 ? iface->handlePadding() / scale : 0;
  const Rect grown = RectInset(rect, -padding, -padding);
  return point.x >= grown.origin.x && point.x <= grown.origin.x + grown.size.width && point.y >= grown.origin.y &&
         point.y <= grown.origin.y + grown.size.height;
}

float scaleForOperator(ZCKOperator* op) {
  ZCKOperatorDelegate* d = op ? op->delegate() : nullptr;
  const float s = d ? d->scaleForOperator(op) : 1.0f;
  return s > 0 ? s : 1.0f;
}

static Event* currentEvent() { return Application::shared().currentEvent(); }
bool shiftHeld() { return currentEvent() && shiftKeyIsDown(*currentEvent()); }
bool optionHeld() { return currentEvent() && optionKeyIsDown(*currentEvent()); }
bool commandHeld() { return currentEvent() && commandKeyIsDown(*currentEvent()); }

ZCKElementEditorAppKitInterface* appKitInterface(const ZCKOperator* op) {
  return op ? dynamic_cast<ZCKElementEditorAppKitInterface*>(op->platformInterface()) : nullptr;
}

double zoomForOperator(const ZCKOperator* op) {
  ZCKElementEditorAppKitInterface* iface = appKitInterface(op);
  auto* canvas = iface ? dynamic_cast<ZCKComicView*>(iface->comicView()) : nullptr;
  const double zoom = canvas ? canvas->zoom() : 1.0;
  return zoom > 0 ? zoom : 1.0;
}

Element* elementOfOperator(const ZCKOperator* op) {
  auto* editor = dynamic_cast<const ZCKElementEditor*>(op);
  return editor ? editor->element() : nullptr;
}

void redisplay(ZCKOperator* op) {
  if (op) op->setNeedsDisplay();
}

void performAsUndoStep(ZCKOperator* op, const QString& name, const std::function<void()>& change) {
  ZCKOperatorDelegate* d = op ? op->delegate() : nullptr;
  View* view = d ? d->comicViewForOperator(op) : nullptr;
  Ref<UndoManager> undo(view ? view->undoManager() : nullptr);
  if (!undo) return change();
  undo->beginUndoGrouping();
  change();
  undo->setActionName(name);
  undo->endUndoGrouping();
}

}  // namespace vg::ZCKAffordanceSupport
