// Controls that draw themselves through drawRect (tab strips, page dots, sliders and
// pads of our own): a control without a Qt widget inside. What the user changes goes
// out through userActed, as with every other control: to the observers, to the model
// through each binding of userBindings, and to the target as the action. The widget
// tells assistive technology the control's name, its role and the parts it is made of.
#pragma once
#include "Platform/UI/Controls/Control.h"

namespace vg {

enum class AccessibilityRole { Group, Slider, RadioButton, Button, TabGroup };

// One part of a drawn control as assistive technology sees it.
struct AccessibilityElement {
  QString label;
  AccessibilityRole role = AccessibilityRole::Button;
  Rect frame;  // in the control's bounds
  bool selected = false;
};

class DrawnControl : public Control {
  VG_OBJECT(DrawnControl, Control)

 public:
  DrawnControl() = default;
  ~DrawnControl() override;

  const QString& accessibilityLabel() const { return m_accessibilityLabel; }
  void setAccessibilityLabel(const QString& label);
  virtual AccessibilityRole accessibilityRole() const { return AccessibilityRole::Group; }
  // The parts, in order; none by default.
  virtual std::vector<AccessibilityElement> accessibilityChildren() const { return {}; }
  // The parts changed (count, names or selection).
  void accessibilityChildrenDidChange();
  // The index of the part with the focus, -1 for none: by default the first selected.
  virtual int accessibilityApplicationFocusedUIElement() const;
  // The index of the part at a point on the screen, -1 for none: by default the first
  // whose frame holds it.
  virtual int accessibilityHitTest(Point screenPoint) const;

 protected:
  QWidget* makeWidget() override;
  QWidget* makeControlWidget() override { return nullptr; }

 private:
  QString m_accessibilityLabel;
};

}  // namespace vg
