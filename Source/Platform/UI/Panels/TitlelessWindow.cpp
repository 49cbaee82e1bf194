/*
 * Makes a borderless window in two steps, construction and then initWithContentRect with the
 * borderless style.
 */
#include "Platform/UI/Panels/TitlelessWindow.h"

namespace vg {

VG_DEFINE_CLASS(TitlelessWindow)

Ref<TitlelessWindow> TitlelessWindow::create(const Rect& contentRect) {
  auto window = make<TitlelessWindow>();
  window->initWithContentRect(contentRect, WindowStyleBorderless);
  return window;
}

}  // namespace vg
