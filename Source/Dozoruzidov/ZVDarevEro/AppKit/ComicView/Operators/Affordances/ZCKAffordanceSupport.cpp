/*
 * Gives the handles one way from an operator to its canvas, window, zoom, element and undo
 * manager. Most functions go through appKitInterface and check each step, so an operator without a
 * canvas gets a neutral default or no effect. The undo helpers wrap a change in one named group,
 * found through the canvas or through the element's comic.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKTailHandleGeometry.h"

#include "Dozoruzidov/ZVAppKit/Additions/ZVAppKitAdditions.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditorAppKitInterface.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/ComicBase.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Element.h"
#include "Dozoruzidov/ZVFoundation/ZVCoalescingUndoManager.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/UI/Application/Application.h"

namespace vg::ZCKAffordanceSupport {

// Null when the application has no current event, hence the test in each modifier function before
// it is dereferenced.
static Event* currentEvent() { return Application::shared().currentEvent(); }
bool shiftHeld() { return currentEvent() && shiftKeyIsDown(*currentEvent()); }
bool optionHeld() { return currentEvent() && optionKeyIsDown(*currentEvent()); }
bool commandHeld() { return currentEvent() && commandKeyIsDown(*currentEvent()); }

ZCKElementEditorAppKitInterface* appKitInterface(const ZCKOperator* op) {
  // The cast also gives null for an operator whose platform interface is of another kind; callers
  // rely on that instead of testing the kind themselves.
  return op ? dynamic_cast<ZCKElementEditorAppKitInterface*>(op->platformInterface()) : nullptr;
}

namespace {

Window* canvasWindowOf(const ZCKOperator* op) {
  ZCKElementEditorAppKitInterface* iface = appKitInterface(op);
  View* canvas = iface ? iface->comicView() : nullptr;
  return canvas ? canvas->window() : nullptr;
}

}  // namespace

void startAcceptingMouseMoved(const ZCKOperator* op, bool& alreadyAccepting) {
  Window* w = canvasWindowOf(op);
  // Without a window `alreadyAccepting` isn't written, so the caller must have given it a value
  // beforehand.
  if (!w) return;
  // Read before the next line turns the reports on; the other way round the earlier setting would
  // be lost and restoreAcceptingMouseMoved would put back true.
  alreadyAccepting = w->acceptsMouseMovedEvents();
  w->setAcceptsMouseMovedEvents(true);
}

void restoreAcceptingMouseMoved(const ZCKOperator* op, bool accepted) {
  if (Window* w = canvasWindowOf(op)) w->setAcceptsMouseMovedEvents(accepted);
}

double zoomForOperator(const ZCKOperator* op) {
  ZCKElementEditorAppKitInterface* iface = appKitInterface(op);
  auto* canvas = iface ? dynamic_cast<ZCKComicView*>(iface->comicView()) : nullptr;
  const double zoom = canvas ? canvas->zoom() : 1.0;
  // The result is above zero, so callers can divide by it to turn screen sizes into page sizes.
  return zoom > 0 ? zoom : 1.0;
}

Element* elementOfOperator(const ZCKOperator* op) {
  auto* editor = dynamic_cast<const ZCKElementEditor*>(op);
  return editor ? editor->element() : nullptr;
}

Size pathNodeHandleSize(const ZCKOperator* op) {
  if (ZCKElementEditorAppKitInterface* iface = appKitInterface(op)) return iface->pathNodeHandleSize();
  return {7, 7};
}

void drawPathNode(const ZCKOperator* op, const PathNode* node, bool selected) {
  auto* editor = dynamic_cast<const ZCKElementEditor*>(op);
  ZCKElementEditorAppKitInterface* iface = appKitInterface(op);
  // Needs both sides of the operator: the editor supplies the page, the interface does the
  // drawing. The cursor rectangles below follow the same rule.
  if (editor && iface && node) iface->drawPathNode(*node, editor->page(), selected);
}

void addCursorRectsForPathNode(const ZCKOperator* op, const PathNode* node, bool selected) {
  auto* editor = dynamic_cast<const ZCKElementEditor*>(op);
  ZCKElementEditorAppKitInterface* iface = appKitInterface(op);
  if (editor && iface && node) iface->addCursorRectsForPathNode(*node, editor->page(), selected);
}

void invalidateCursorRects(const ZCKOperator* op) {
  if (ZCKElementEditorAppKitInterface* iface = appKitInterface(op)) iface->invalidateCursorRects();
}

void redisplay(ZCKOperator* op) {
  if (op) op->setNeedsDisplay();
}

void performAsUndoStep(ZCKOperator* op, const QString& name, const std::function<void()>& change) {
  ZCKElementEditorAppKitInterface* iface = appKitInterface(op);
  ZCKComicViewController* c = iface ? iface->comicViewController() : nullptr;
  ZCKBaseDocumentViewController* dvc = c ? c->documentViewController() : nullptr;
  // The reference keeps the undo manager alive while `change` runs.
  Ref<UndoManager> undo(dvc ? dvc->undoManager() : nullptr);
  // The change is made even when it can't be undone.
  if (!undo) return change();
  undo->beginUndoGrouping();
  change();
  // Named after the change and inside the open group, so this name replaces one the change may
  // have set itself.
  undo->setActionName(name);
  undo->endUndoGrouping();
}

void performAsUndoStepOfElement(Element* element, const QString& name, const std::function<void()>& change) {
  // Starts from the element instead of the operator, so it works without a canvas. The undo
  // manager is looked up before the change, which may alter what the element belongs to.
  ComicBase* comic = element ? element->comic() : nullptr;
  UndoManager* undo = comic ? comic->undoManager() : nullptr;
  if (!undo) return change();
  undo->beginUndoGrouping();
  change();
  undo->setActionName(name);
  undo->endUndoGrouping();
}

}  // namespace vg::ZCKAffordanceSupport
