// The gradient well: a gradient in a bevelled frame. A press opens a popover of preset
// gradients; "activate:" makes the gradient panel edit it. What the panel or a preset
// gives it goes back through its "gradient" binding. Also bindable: "isEnabled".
#pragma once
#include <functional>

#include "Dozoruzidov/ZVAppKit/Colors/ZVGradientPanel.h"
#include "Platform/UI/Controls/DrawnControl.h"

namespace vg {

class Color;
class Popover;
class ZVGradient;

class ZVGradientWell : public DrawnControl, public ZVGradientWellProtocol {
  VG_OBJECT(ZVGradientWell, DrawnControl)

 public:
  ZVGradientWell();
  ~ZVGradientWell() override;
  static Ref<ZVGradientWell> create(const Rect& frame);
  // From calibrated 0xF3F3F3 to 0xCBCBCB.
  static Ref<ZVGradient> defaultGradient();

  Ref<ZVGradient> gradient() const override { return m_gradient; }
  // Keeps a copy and redraws.
  void setGradient(const Ref<ZVGradient>& gradient);
  bool isEnabledValue() const { return isEnabled(); }
  void setIsEnabled(bool enabled);
  void setNilValueForKey(const QString& key) override;

  // The gradient panel edits this well.
  void activate(Object* sender);
  void deactivate() override;
  bool isActive() const { return m_isActive; }
  // The panel's (or a preset popover's) action: takes the sender's "gradient" and
  // pushes it through the binding.
  void gradientChanged(Object* sender);

  bool isFlipped() const override { return true; }
  bool acceptsFirstMouse(Event*) const override { return true; }
  // Opens the presets popover below the well.
  void mouseDown(Event& event) override;
  Popover* presetsPopover() const { return m_popover.get(); }

  Ref<Color> bgcolor() const;
  Rect outerBounds() const;
  Rect innerBounds() const;
  static const ZVGradient& bevelShadingLight();
  static const ZVGradient& bevelShadingDark();
  // Draws the well's frame around what `fillInner` draws in its inner rect.
  void drawWell(const std::function<void(const Rect& inner)>& fillInner);
  void drawRect(const Rect& dirtyRect) override;

  static void describe(ClassBuilder<ZVGradientWell>& b);

 protected:
  QStringList userBindings() const override { return {GradientBinding}; }

 private:
  Ref<ZVGradient> m_gradient;
  bool m_isActive = false;
  Ref<Popover> m_popover;
};

}  // namespace vg
