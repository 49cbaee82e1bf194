/*
 * Supplies BrowserRootView's class definition; its methods are inline in the header.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/BrowserRootView.h"

namespace vg {

VG_DEFINE_CLASS(BrowserRootView)

}  // namespace vg
