// Fonts shipped in the application's resources, registered with the font manager under
// their real style names, and the font configuration that names the shipped face each
// lettering family that is not shipped draws in (Resources/Fonts/fonts.conf).
#pragma once

namespace vg {

// Registers the shipped faces once per process; later calls do nothing.
void ZVRegisterBundledFonts();

}  // namespace vg
