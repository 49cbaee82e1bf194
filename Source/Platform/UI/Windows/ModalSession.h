// Modal runs and sheets. A modal run shows a window application-modal and spins a
// loop until stopModal; a sheet is window-modal over its parent, returns at once and
// runs its completion once with the return code when it ends. A sheet whose parent
// closes ends with the cancel code.
#pragma once
#include "Platform/UI/Windows/ModalResponse.h"

namespace vg {

class Window;

// Runs `window` modally until stopModal/abortModal; answers the code.
ModalResponse runModalForWindow(Window* window);
void stopModal();
void stopModalWithCode(ModalResponse code);
void abortModal();
// The window of the innermost modal run, if any.
Window* modalWindow();
// Whether the window is that of a modal run, inner or outer.
bool isModalWindow(const Window* window);

// Sheets.
void beginSheet(Window* parent, Window* sheet, ModalCompletion completion = {});
void endSheet(Window* parent, Window* sheet, ModalResponse code = ModalResponseStop);
// The sheet shown on `parent`, if any.
Window* attachedSheet(const Window* parent);
// The window a sheet is shown on, if it is one.
Window* sheetParent(const Window* sheet);

}  // namespace vg
