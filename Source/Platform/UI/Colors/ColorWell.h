// Colour wells: a swatch of a colour; a click activates the well and opens the shared
// colour panel, whose changes go to the active well. The value is the colour.
#pragma once
#include "Platform/UI/Controls/Control.h"

namespace vg {

class Color;

class ColorWell : public Control {
  VG_OBJECT(ColorWell, Control)

 public:
  ColorWell() = default;
  ~ColorWell() override;
  static Ref<ColorWell> create(const Rect& frame);

  Color* color() const { return m_color.get(); }
  void setColor(Color* color);
  bool isActive() const { return m_active; }
  // Activating deactivates any other well; `exclusive` is kept for callers' sake.
  virtual void activate(bool exclusive = true);
  virtual void deactivate();
  bool isBordered() const { return m_bordered; }
  void setBordered(bool bordered);

  Value objectValue() const override;
  void setObjectValue(const Value& value) override;

  // What picking a colour in the panel does.
  virtual void userPickedColor(Color* color);
  // The active well, if any.
  static ColorWell* activeWell();

  static void describe(ClassBuilder<ColorWell>& b);

 protected:
  QStringList userBindings() const override { return {ValueBinding, ColorBinding}; }
  QWidget* makeControlWidget() override;
  void updateWidget() override;

 private:
  Ref<Color> m_color;
  bool m_active = false;
  bool m_bordered = true;
};

}  // namespace vg
