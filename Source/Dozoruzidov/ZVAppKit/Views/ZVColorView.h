// A view filled with one colour (none: nothing drawn).
#pragma once
#include "Platform/UI/Views/View.h"

namespace vg {

class Color;

class ZVColorView : public View {
  VG_OBJECT(ZVColorView, View)

 public:
  ZVColorView() = default;
  static Ref<ZVColorView> create(const Rect& frame);
  Color* color() const { return m_color.get(); }
  void setColor(const Ref<Color>& color);
  void drawRect(const Rect& dirtyRect) override;

 private:
  Ref<Color> m_color;
};

}  // namespace vg
