// The floating arrange-tools window, one per process: two segmented controls whose
// segments send backFront: (send to back, bring to front) and backwardForward: (send
// backward, bring forward) to the first responder, which reaches the main window's
// document.
#pragma once
#include "Platform/UI/Controllers/WindowController.h"
#include "Platform/UI/Controls/SegmentedControl.h"

namespace vg {

class ZCKArrangeToolsWindowController : public WindowController {
  VG_OBJECT(ZCKArrangeToolsWindowController, WindowController)
 public:
  static ZCKArrangeToolsWindowController* sharedWindowController();
  SegmentedControl* backFrontControl() const { return m_backFront.get(); }
  SegmentedControl* backwardForwardControl() const { return m_backwardForward.get(); }

 private:
  void build();
  Ref<SegmentedControl> m_backFront;
  Ref<SegmentedControl> m_backwardForward;
};

}  // namespace vg
