#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKToolPalettePlacement.h"

#include "Dozoruzidov/ZVAppKit/Additions/ZVAppKitAdditions.h"
#include "Dozoruzidov/ZVAppKit/ScrollViews/ZVScrollView.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

void placeToolPaletteOverCanvas(Window& palette, ZVScrollView& scroll, const Window& documentWindow) {
  const Size s = palette.frame().size;
  const Rect b = scroll.bounds();
  const Point inScroll{RectGetMidX(b) - s.width / 2, (scroll.isFlipped() ? RectGetMinY(b) : RectGetMaxY(b)) - s.height / 2};
  palette.setFrameOrigin(zvConvertBaseToScreen(&documentWindow, scroll.convertPointToView(inScroll, nullptr)));
}

}  // namespace vg
