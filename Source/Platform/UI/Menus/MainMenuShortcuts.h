// The main menu's key equivalents: an application-wide filter offers each key press
// with Command or Control to the main menu before the focused widget sees it.
#pragma once

namespace vg {

class Menu;

// Installs the filter once; it consults whatever main menu is set when a key arrives.
void installMainMenuShortcuts();

}  // namespace vg
