// The lettering inspector: the layout mode (every selected lettering changes), spacing,
// baseline, the 3D offset pad and the slant field, whose label reads "Skew" or "Shear"
// with the mode.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKInspectorViewController.h"

namespace vg {

class SegmentedControl;
class TextField;
class ZVXYOffsetView;

class ZCKLetteringInspectorViewController : public ZCKElementInspectorViewController {
  VG_OBJECT(ZCKLetteringInspectorViewController, ZCKElementInspectorViewController)
 public:
  void buildControls(FormBuilder& form) override;
  void viewDidLoad() override;

  SegmentedControl* layoutModeControl() const { return m_layoutMode.get(); }
  ZVXYOffsetView* offsetView() const { return m_offsetView.get(); }
  TextField* skewLabel() const { return m_skewLabel.get(); }
  TextField* skewField() const { return m_skewField.get(); }
  // Every selected lettering takes the control's selected layout mode.
  void changeLayout(Object* sender);
  void synchronizeLayoutModeDisplay();

  static void describe(ClassBuilder<ZCKLetteringInspectorViewController>& b);

 private:
  Ref<SegmentedControl> m_layoutMode;
  Ref<ZVXYOffsetView> m_offsetView;
  Ref<TextField> m_skewLabel;
  Ref<TextField> m_skewField;
};

}  // namespace vg
