#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditorAppKitInterface.h"

namespace vg {

// Resize, rotation, contour, line, lettering and smart-shape handles.
void registerResizeAndReshapeAffordanceClasses() {}

}  // namespace vg
