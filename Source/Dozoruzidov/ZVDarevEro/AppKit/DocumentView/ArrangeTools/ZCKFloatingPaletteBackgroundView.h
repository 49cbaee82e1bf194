// The background of floating palettes: a black rounded rectangle at 80 % opacity.
#pragma once
#include "Platform/UI/Views/View.h"

namespace vg {

class ZCKFloatingPaletteBackgroundView : public View {
  VG_OBJECT(ZCKFloatingPaletteBackgroundView, View)
 public:
  static Ref<ZCKFloatingPaletteBackgroundView> create(const Rect& frame);
  void drawRect(const Rect& dirtyRect) override;
};

}  // namespace vg
