/*
 * Makes the tools of a comic view controller and returns each as a reference that the caller must
 * hold.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKToolFactory.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKDrawShapeAppKitTool.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKSelectionAppKitTool.h"

namespace vg {

Ref<ZCKSelectionTool> ZCKToolFactory::selectionToolForComicViewController(ZCKNSBaseComicViewController* controller) {
  // Built in two steps: the tool must be given its controller before it is returned, while the
  // AppKit tools leave this to create().
  auto tool = make<ZCKSelectionTool>();
  tool->initWithComicViewController(controller);
  return tool;
}

Ref<ZCKSelectionAppKitTool> ZCKToolAppKitFactory::selectionToolForComicViewController(ZCKComicViewController* controller) {
  return ZCKSelectionAppKitTool::create(controller);
}

Ref<ZCKDrawShapeAppKitTool> ZCKToolAppKitFactory::drawShapeToolForComicViewController(ZCKComicViewController* controller) {
  return ZCKDrawShapeAppKitTool::create(controller);
}

}  // namespace vg
