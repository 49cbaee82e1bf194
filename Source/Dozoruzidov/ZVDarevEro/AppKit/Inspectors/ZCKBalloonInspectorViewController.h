// The balloon inspector: text alignment and margins, the balloon's stroke, the advanced
// text options and the tail stroke options in popovers. Selected bubbles and tails
// show it too.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKInspectorViewController.h"

namespace vg {

class Popover;
class PopUpButton;
class SegmentedControl;
class TextField;

// Segments left, centre, right carry the text alignments 0, 2, 1.
void updateHorizontalAlignmentTags(SegmentedControl& control);
// A segmented control of the three alignments bound to the selection's alignment.
Ref<SegmentedControl> makeHorizontalAlignmentControl(ZCKInspectorViewController& inspector);
// A popover whose content is a form of the inspector's bound controls.
Ref<Popover> makeOptionsPopover(ZCKInspectorViewController& inspector, const std::function<void(FormBuilder&)>& rows);

// The tail stroke options: the tails' own stroke type, end point, width and colour.
class ZCKBalloonTailStrokeOptionsViewController : public ViewController, public PreviewDrawingContext {
  VG_OBJECT(ZCKBalloonTailStrokeOptionsViewController, ViewController)
 public:
  static Ref<ZCKBalloonTailStrokeOptionsViewController> create(ZCKInspectorViewController& inspector);
  PopUpButton* strokePopUpButton() const { return m_strokePopUp.get(); }
  PopUpButton* endPointPopUpButton() const { return m_endPointPopUp.get(); }
  void _updateStrokingPreview();

 private:
  Ref<PopUpButton> m_strokePopUp, m_endPointPopUp;
};

class ZCKBalloonInspectorViewController : public ZCKElementInspectorViewController {
  VG_OBJECT(ZCKBalloonInspectorViewController, ZCKElementInspectorViewController)
 public:
  void buildControls(FormBuilder& form) override;
  void viewDidLoad() override;

  SegmentedControl* horizontalAlignmentControl() const { return m_alignment.get(); }
  TextField* strokeWidthField() const { return m_strokeWidth.get(); }
  Popover* advancedOptionsPopover() const { return m_advancedOptions.get(); }
  Popover* tailStrokeOptionsPopover() const { return m_tailStrokeOptions.get(); }
  ZCKBalloonTailStrokeOptionsViewController* tailStrokeOptions() const { return m_tailOptions.get(); }
  void showAdvancedOptions(Object* sender);
  void showTailStrokeOptions(Object* sender);
  void updateHorizontalAlignmentTags();

  static void describe(ClassBuilder<ZCKBalloonInspectorViewController>& b);

 private:
  Ref<SegmentedControl> m_alignment;
  Ref<TextField> m_strokeWidth;
  Ref<Popover> m_advancedOptions, m_tailStrokeOptions;
  Ref<ZCKBalloonTailStrokeOptionsViewController> m_tailOptions;
};

}  // namespace vg
