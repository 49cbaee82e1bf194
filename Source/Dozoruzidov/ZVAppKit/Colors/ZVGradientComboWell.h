// The colour-or-gradient well of the inspectors and the format bar: a gradient in a
// bevelled frame whose colour (the colour well's own) follows its first stop. A press
// opens a popover of colour swatches and preset gradients with commands for the
// gradient panel and the colour panel; a colour chosen anywhere becomes a one-stop
// gradient. Every new gradient goes back through the "gradient" binding.
#pragma once
#include "Dozoruzidov/ZVAppKit/Colors/ZVGradientPanel.h"
#include "Platform/UI/Colors/ColorWell.h"

namespace vg {

class Popover;
class ZVGradient;

class ZVGradientComboWell : public ColorWell, public ZVGradientWellProtocol {
  VG_OBJECT(ZVGradientComboWell, ColorWell)

 public:
  ZVGradientComboWell();
  ~ZVGradientComboWell() override;
  static Ref<ZVGradientComboWell> create(const Rect& frame);

  Ref<ZVGradient> gradient() const override { return m_gradient; }
  // Keeps a copy, redraws, and shows its first stop's colour as the well's colour.
  void setGradient(const Ref<ZVGradient>& gradient);
  // A colour from the colour panel or a swatch: becomes a one-stop gradient, pushed
  // through the binding.
  void userPickedColor(Color* color) override;
  bool isEnabledValue() const { return isEnabled(); }
  void setIsEnabled(bool enabled);
  void setNilValueForKey(const QString& key) override;

  // The gradient panel edits this well.
  void activateGradient(Object* sender);
  bool isGradientActive() const;
  // The colour well's own deactivation (the colour panel lets the well go).
  void deactivate() override;
  void gradientChanged(Object* sender);

  bool isFlipped() const override { return true; }
  bool acceptsFirstMouse(Event*) const override { return true; }
  void mouseDown(Event& event) override;
  Popover* popover() const { return m_popover.get(); }
  // A selection whose elements hold different gradients: the well shows a dash.
  bool showsMultipleValues() const { return m_multipleValues; }
  void showMarkerForBinding(const QString& binding, const Value& marker, const Value& placeholder) override;

  Ref<Color> bgcolor() const;
  static const ZVGradient& bevelShadingLight();
  static const ZVGradient& bevelShadingDark();
  void drawRect(const Rect& dirtyRect) override;

  static void describe(ClassBuilder<ZVGradientComboWell>& b);

 protected:
  QWidget* makeWidget() override;
  void updateWidget() override;
  QStringList userBindings() const override { return {GradientBinding}; }

 private:
  Ref<ZVGradient> m_gradient;
  Ref<Popover> m_popover;
  bool m_multipleValues = false;
};

}  // namespace vg
