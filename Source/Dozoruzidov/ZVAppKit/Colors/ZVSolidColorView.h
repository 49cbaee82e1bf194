// A view that fills itself with one colour: a coloured background for other windows'
// content. Wells inside it take its colour for their frame's background.
#pragma once
#include "Platform/UI/Views/View.h"

namespace vg {

class Color;

class ZVSolidColorView : public View {
  VG_OBJECT(ZVSolidColorView, View)

 public:
  ZVSolidColorView();
  ~ZVSolidColorView() override;
  static Ref<ZVSolidColorView> create(const Rect& frame);

  const Ref<Color>& color() const { return m_color; }
  // Stores the colour and redraws.
  void setColor(const Ref<Color>& color);
  void drawRect(const Rect& dirtyRect) override;

  static void describe(ClassBuilder<ZVSolidColorView>& b);

 private:
  Ref<Color> m_color;
};

}  // namespace vg
