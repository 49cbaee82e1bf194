// The Arrange tab: size and rotation of the selection, stacking order, alignment,
// flipping, locking and grouping. Its buttons run the document view controller's
// commands by name, each one undo step named after the button.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKInspectorViewController.h"

namespace vg {

class ZCKArrangeInspectorViewController : public ZCKElementInspectorViewController {
  VG_OBJECT(ZCKArrangeInspectorViewController, ZCKElementInspectorViewController)
 public:
  void buildControls(FormBuilder& form) override;
  // A button's command (by its tag) on the document view controller.
  void arrange(Object* sender);
  // The button that runs the command, for tests.
  Button* buttonForCommand(const QString& command) const;
  TextField* widthField() const { return m_width.get(); }
  TextField* heightField() const { return m_height.get(); }

  static void describe(ClassBuilder<ZCKArrangeInspectorViewController>& b);

 private:
  std::vector<Ref<Button>> m_buttons;
  Ref<TextField> m_width, m_height;
};

}  // namespace vg
