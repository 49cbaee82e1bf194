#include "Platform/UI/Windows/Panel.h"

namespace vg {

VG_DEFINE_CLASS(Panel)

Panel::Panel() { setLevel(WindowLevel::Floating); }

Ref<Panel> Panel::create(const Rect& contentRect, unsigned styleMask) {
  auto panel = make<Panel>();
  panel->initWithContentRect(contentRect, styleMask);
  return panel;
}

unsigned Panel::widgetFlags() const { return Window::widgetFlags() | Qt::Tool; }

}  // namespace vg
