/*
 * Builds floating tool windows: the constructor only records the level, as no widget exists yet,
 * and initWithContentRect later turns it into widget flags.
 */
#include "Platform/UI/Windows/Panel.h"

namespace vg {

VG_DEFINE_CLASS(PanelWindow)

PanelWindow::PanelWindow() {
  setLevel(WindowLevel::Floating);
  setHidesOnDeactivate(true);
}

Ref<PanelWindow> PanelWindow::create(const Rect& contentRect, unsigned styleMask) {
  auto panel = make<PanelWindow>();
  panel->initWithContentRect(contentRect, styleMask);
  return panel;
}

unsigned PanelWindow::widgetFlags() const { return Window::widgetFlags() | Qt::Tool; }

}  // namespace vg
