// The application's colour well: a colour in a bevelled frame. A press opens the swatch
// palette next to the well (and, when the colour panel is already open, makes the
// panel edit this well); the palette's command switches to the colour panel.
#pragma once
#include "Platform/UI/Colors/ColorWell.h"

namespace vg {

class ZVGradient;

class ZVColorWell : public ColorWell {
  VG_OBJECT(ZVColorWell, ColorWell)

 public:
  ZVColorWell();
  ~ZVColorWell() override;
  static Ref<ZVColorWell> create(const Rect& frame);
  template <class B>
  static void describe(B&) {}

  // The frame's background: the colour of the nearest enclosing view that has one,
  // else black.
  Ref<Color> bgcolor() const;
  // Made on first use and dropped when the frame changes.
  const ZVGradient& bevelShadingLight();
  const ZVGradient& bevelShadingDark();

  void setFrame(const Rect& frame) override;
  void drawRect(const Rect& dirtyRect) override;
  bool acceptsFirstMouse(Event*) const override { return true; }
  // Nothing while disabled; otherwise opens the palette for this well.
  void mouseDown(Event& event) override;

  // A colour chosen in the palette: shown at once; `send` pushes it through the
  // well's bindings and sends the action.
  void takeColorFromPalette(Color* color, bool send);
  // Pushes the colour shown through the bindings and sends the action.
  void sendColorAction();

 protected:
  QWidget* makeWidget() override;
  void updateWidget() override;

 private:
  Ref<ZVGradient> m_shadingLight, m_shadingDark;
};

}  // namespace vg
