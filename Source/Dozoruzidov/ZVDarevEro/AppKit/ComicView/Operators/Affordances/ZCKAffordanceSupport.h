// What the editors' handles share: the hit rectangle of a handle, the modifier keys of
// the application's current event, the canvas zoom and the element an editor edits.
#pragma once
#include <functional>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKOperator.h"

namespace vg {

class Element;
class PathNode;
class ZCKElementEditor;
class ZCKElementEditorAppKitInterface;

namespace ZCKAffordanceSupport {

// Modifier keys of the application's current event; none without an event.
bool shiftHeld();
bool optionHeld();
bool commandHeld();
// The canvas zoom of an editor with the AppKit interface; 1 otherwise.
double zoomForOperator(const ZCKOperator* op);
ZCKElementEditorAppKitInterface* appKitInterface(const ZCKOperator* op);
// The element of an editor operator, or none.
Element* elementOfOperator(const ZCKOperator* op);
// Path-node handles through the editor's canvas interface; 7 points at zoom 1 and
// nothing drawn without a canvas.
Size pathNodeHandleSize(const ZCKOperator* op);
void drawPathNode(const ZCKOperator* op, const PathNode* node, bool selected);
void addCursorRectsForPathNode(const ZCKOperator* op, const PathNode* node, bool selected);
// The handles moved: the canvas rebuilds its cursor rectangles.
void invalidateCursorRects(const ZCKOperator* op);
// While the pointer is over a handle area the canvas's window reports button-less moves:
// the first notes in `alreadyAccepting` whether it already did, the second puts that back.
void startAcceptingMouseMoved(const ZCKOperator* op, bool& alreadyAccepting);
void restoreAcceptingMouseMoved(const ZCKOperator* op, bool accepted);
// Redisplays the operator, if any.
void redisplay(ZCKOperator* op);
// Runs a change outside a drag as one undo step of that name on the canvas's undo
// manager (a double click on a node).
void performAsUndoStep(ZCKOperator* op, const QString& name, const std::function<void()>& change);
// The same on the undo manager of the element's comic (a palette's control).
void performAsUndoStepOfElement(Element* element, const QString& name, const std::function<void()>& change);

}  // namespace ZCKAffordanceSupport
}  // namespace vg
