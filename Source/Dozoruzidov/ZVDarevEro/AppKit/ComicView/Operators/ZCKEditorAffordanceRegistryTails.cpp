#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditorAppKitInterface.h"

namespace vg {

// Balloon and connecting tails, bubble varieties, caption threads and image parameters.
void registerTailAndParameterAffordanceClasses() {}

}  // namespace vg
