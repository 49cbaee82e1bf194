// Fonts shipped in the application's resources and registered with the font manager
// under their real style names.
#pragma once

namespace vg {

// Registers the shipped faces once per process; later calls do nothing.
void ZVRegisterBundledFonts();

}  // namespace vg
