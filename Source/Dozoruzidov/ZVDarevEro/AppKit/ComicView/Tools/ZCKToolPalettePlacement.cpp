#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKToolPalettePlacement.h"

#include "Dozoruzidov/ZVAppKit/Additions/ZVAppKitAdditions.h"
#include "Dozoruzidov/ZVAppKit/ScrollViews/ZVScrollView.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/InterfaceFiles/InterfaceBuilder.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

void placeToolPaletteOverCanvas(Window& palette, ZVScrollView& scroll, const Window& documentWindow) {
  const Size s = palette.frame().size;
  const Rect b = scroll.bounds();
  const Point inScroll{RectGetMidX(b) - s.width / 2, (scroll.isFlipped() ? RectGetMinY(b) : RectGetMaxY(b)) - s.height / 2};
  palette.setFrameOrigin(zvConvertBaseToScreen(&documentWindow, scroll.convertPointToView(inScroll, nullptr)));
}

void showToolPalette(Object* owner, const QString& interfaceName, Ref<Window>& palette, bool& observing,
                     ZVScrollView* scroll, const ToolPaletteWindowHandler& becameMain,
                     const ToolPaletteWindowHandler& resignedMain) {
  Window* documentWindow = scroll ? scroll->window() : nullptr;
  if (!palette) {
    InterfaceBuilderRegistry::shared().instantiate(interfaceName, owner);
    if (!palette) return;
    palette->setHidesOnDeactivate(true);
    if (scroll && documentWindow) placeToolPaletteOverCanvas(*palette, *scroll, *documentWindow);
    if (documentWindow) {
      NotificationCenter& center = NotificationCenter::defaultCenter();
      center.addObserver(owner, resignedMain, WindowDidResignMainNotification, documentWindow);
      center.addObserver(owner, becameMain, WindowDidBecomeMainNotification, documentWindow);
      observing = true;
    }
  }
  palette->orderFront();
}

void closeToolPalette(Object* owner, Ref<Window>& palette, bool& observing) {
  if (!palette) return;
  if (observing) NotificationCenter::defaultCenter().removeObserver(owner);
  observing = false;
  Ref<Window> closing = palette;
  palette = nullptr;
  closing->close();
}

}  // namespace vg
