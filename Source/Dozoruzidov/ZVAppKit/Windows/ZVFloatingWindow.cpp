/*
 * Shows and hides a borderless window in step with another window's main status. create()
 * registers the new window for both main-status notifications with `aboveWindow` as their object,
 * and the two handlers order it front or out. close() uses the shared category to drop both
 * registrations again.
 */
#include "Dozoruzidov/ZVAppKit/Windows/ZVFloatingWindow.h"

#include "Dozoruzidov/ZVFoundation/ZVNotificationCenter.h"

namespace vg {

namespace {
const QString FloatingWindowCategory = QStringLiteral("ZVFloatingWindow");
}

VG_DEFINE_CLASS(ZVFloatingWindow)

Ref<ZVFloatingWindow> ZVFloatingWindow::create(const Rect& contentRect, Window* aboveWindow) {
  auto window = make<ZVFloatingWindow>();
  window->initWithContentRect(contentRect, WindowStyleBorderless);
  auto& centre = ZVNotificationCenter::defaultCenter();
  centre.addObserverSelectorNameCategoryObject(window.get(), &ZVFloatingWindow::windowDidResignMain,
                                               WindowDidResignMainNotification, FloatingWindowCategory, aboveWindow);
  centre.addObserverSelectorNameCategoryObject(window.get(), &ZVFloatingWindow::windowDidBecomeMain,
                                               WindowDidBecomeMainNotification, FloatingWindowCategory, aboveWindow);
  return window;
}

void ZVFloatingWindow::initWithContentRect(const Rect& contentRect, unsigned) {
  Window::initWithContentRect(contentRect, WindowStyleBorderless);
  setLevel(WindowLevel::Floating);
  setMovableByWindowBackground(true);
  setHidesOnDeactivate(true);
  setOpaque(false);
}

void ZVFloatingWindow::windowDidBecomeMain(const Notification&) { orderFront(); }
void ZVFloatingWindow::windowDidResignMain(const Notification&) { orderOut(); }

void ZVFloatingWindow::close() {
  // Unregistering comes before the base class closes the window, so that a later main-status
  // change of the other window cannot order this one back in.
  ZVNotificationCenter::defaultCenter().removeObserverCategory(this, FloatingWindowCategory);
  Window::close();
}

}  // namespace vg
