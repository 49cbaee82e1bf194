// The factories that make the tools of a comic view controller. The platform-neutral
// one serves headless use; the canvas uses the AppKit one.
#pragma once
#include "Platform/Foundation/Runtime.h"

namespace vg {

class ZCKComicViewController;
class ZCKDrawShapeAppKitTool;
class ZCKInstantAlphaAppKitTool;
class ZCKNSBaseComicViewController;
class ZCKSelectionAppKitTool;
class ZCKSelectionTool;

class ZCKToolFactory {
 public:
  static Ref<ZCKSelectionTool> selectionToolForComicViewController(ZCKNSBaseComicViewController* controller);
};

class ZCKToolAppKitFactory {
 public:
  static Ref<ZCKSelectionAppKitTool> selectionToolForComicViewController(ZCKComicViewController* controller);
  static Ref<ZCKDrawShapeAppKitTool> drawShapeToolForComicViewController(ZCKComicViewController* controller);
  // Defined with the instant alpha tool.
  static Ref<ZCKInstantAlphaAppKitTool> instantAlphaToolForComicViewController(ZCKComicViewController* controller);
};

}  // namespace vg
