// A window without a title bar that can become key and places itself next to a
// rectangle or a view of another window, on the side that stays on the screen.
#pragma once
#include "Platform/UI/Panels/TitlelessWindow.h"

namespace vg {

class View;

class ZVTitlelessKeyWindow : public TitlelessWindow {
  VG_OBJECT(ZVTitlelessKeyWindow, TitlelessWindow)

 public:
  ZVTitlelessKeyWindow() = default;
  // The style mask less its titled bit.
  static Ref<ZVTitlelessKeyWindow> create(const Rect& contentRect, unsigned styleMask = 0);
  void initWithContentRect(const Rect& contentRect, unsigned styleMask) override;

  // Where a window of `size` goes next to `rect` (screen coordinates, y up) inside
  // `visibleFrame`: below, else above, moved back inside horizontally.
  static Point originNextToRect(const Rect& rect, Size size, const Rect& visibleFrame);
  // Places the window next to the rectangle within the parent's screen, as the
  // parent's child window, and shows it.
  void displayNextToRect(const Rect& rect, Window* parent);
  void displayNextToView(View* view);
};

}  // namespace vg
