/*
 * Places an untitled window beside a rectangle or view of another window. displayNextToView()
 * turns the view's bounds into screen coordinates and hands them to displayNextToRect(), which
 * asks originNextToRect() for the spot before attaching and showing the window.
 */
#include "Dozoruzidov/ZVAppKit/Windows/ZVTitlelessKeyWindow.h"

#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Screens/Screen.h"
#include "Platform/UI/Views/View.h"

namespace vg {

VG_DEFINE_CLASS(ZVTitlelessKeyWindow)

Ref<ZVTitlelessKeyWindow> ZVTitlelessKeyWindow::create(const Rect& contentRect, unsigned styleMask) {
  auto window = make<ZVTitlelessKeyWindow>();
  window->initWithContentRect(contentRect, styleMask);
  return window;
}

void ZVTitlelessKeyWindow::initWithContentRect(const Rect& contentRect, unsigned styleMask) {
  TitlelessWindow::initWithContentRect(contentRect, styleMask & ~unsigned(WindowStyleTitled));
}

Point ZVTitlelessKeyWindow::originNextToRect(const Rect& rect, Size size, const Rect& visible) {
  Point origin = makePoint(rect.origin.x + 2, rect.origin.y - size.height + 2);
  if (origin.y < visible.origin.y) {
    const Point above = makePoint(rect.origin.x + 2, rect.origin.y + rect.size.height - 2);
    // The place above is taken only when the window fits there whole; otherwise it stays below,
    // even if cut off.
    if (above.y + size.height <= visible.origin.y + visible.size.height) origin = above;
  }
  if (origin.x < visible.origin.x) {
    origin.x += rect.size.width;
  } else if (origin.x + size.width > visible.origin.x + visible.size.width) {
    // For a rect at x 900, 50 wide, and a window 200 wide on a screen ending at 1000, x goes from
    // 902 to 754.
    origin.x -= size.width - rect.size.width - 2;
  }
  return origin;
}

void ZVTitlelessKeyWindow::displayNextToRect(const Rect& rect, Window* parent) {
  Ref<Screen> screen = parent ? parent->screen() : Ref<Screen>();
  const Rect visible = screen ? screen->visibleFrame() : Rect{};
  setFrameOrigin(originNextToRect(rect, frame().size, visible));
  if (parent) parent->addChildWindow(this, WindowOrderingMode::Above);
  orderFront();
}

void ZVTitlelessKeyWindow::displayNextToView(View* view) {
  if (!view || !view->window()) return;
  // A null target gives window coordinates; adding the window's origin makes them screen
  // coordinates.
  Rect r = view->convertRectToView(view->bounds(), nullptr);
  const Point origin = view->window()->frame().origin;
  r.origin.x += origin.x;
  r.origin.y += origin.y;
  displayNextToRect(r, view->window());
}

}  // namespace vg
