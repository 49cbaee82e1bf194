// What the editors' handles share: the hit rectangle of a handle, the modifier keys of
// the application's current event, the canvas zoom and the element an editor edits.
#pragma once
#include <functional>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKOperator.h"

namespace vg {

class Element;
class ZCKElementEditor;
class ZCKElementEditorAppKitInterface;

namespace ZCKAffordanceSupport {

// The handle rectangle grown by the interface's padding divided by the scale contains
// the point.
bool handleRectContainsPoint(const ZCKOperator* op, const Rect& rect, Point point, float scale);
// The delegate's drawing scale of handles; 1 without a delegate.
float scaleForOperator(ZCKOperator* op);
// Modifier keys of the application's current event; none without an event.
bool shiftHeld();
bool optionHeld();
bool commandHeld();
// The canvas zoom of an editor with the AppKit interface; 1 otherwise.
double zoomForOperator(const ZCKOperator* op);
ZCKElementEditorAppKitInterface* appKitInterface(const ZCKOperator* op);
// The element of an editor operator, or none.
Element* elementOfOperator(const ZCKOperator* op);
// Redisplays the operator, if any.
void redisplay(ZCKOperator* op);
// Runs a change outside a drag as one undo step of that name on the canvas's undo
// manager (a double click on a node).
void performAsUndoStep(ZCKOperator* op, const QString& name, const std::function<void()>& change);

}  // namespace ZCKAffordanceSupport
}  // namespace vg
