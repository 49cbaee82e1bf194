// A borderless, transparent floating window that shows while the window it belongs
// to is main and hides when that window stops being main or the application is
// inactive; it is dragged by its background.
#pragma once
#include "Platform/UI/Windows/Window.h"

namespace vg {

class Notification;

class ZVFloatingWindow : public Window {
  VG_OBJECT(ZVFloatingWindow, Window)

 public:
  ZVFloatingWindow() = default;
  static Ref<ZVFloatingWindow> create(const Rect& contentRect, Window* aboveWindow);
  // Always borderless, whatever the mask; floating level, clear background.
  void initWithContentRect(const Rect& contentRect, unsigned styleMask) override;
  bool canBecomeMainWindow() const override { return false; }

  void windowDidBecomeMain(const Notification& notification);
  void windowDidResignMain(const Notification& notification);
  // Removes its registrations, then closes.
  void close() override;
};

}  // namespace vg
