// Names the undo step that a control's change made: the name goes to the step only when
// the control's write through its binding registered one (a value written back unchanged
// names nothing), so that Edit ▸ Undo reads "Undo <name>".
#pragma once
#include <functional>

#include <QString>

namespace vg {

class Control;
class UndoManager;

// `undoManager` answers the manager the control's model registers with, when it is asked.
void zvNameUndoStepsOfControl(Control& control, std::function<UndoManager*()> undoManager, const QString& name);

}  // namespace vg
