// Panel windows: floating tool windows above the application's windows (PanelWindow, apart
// from the comic model's Panel).
#pragma once
#include "Platform/UI/Windows/Window.h"

namespace vg {

// A floating panel (a tool window above its application's windows).
class PanelWindow : public Window {
  VG_OBJECT(PanelWindow, Window)

 public:
  PanelWindow();
  static Ref<PanelWindow> create(const Rect& contentRect, unsigned styleMask);
  bool isFloatingPanel() const { return level() == WindowLevel::Floating; }
  void setFloatingPanel(bool floating) { setLevel(floating ? WindowLevel::Floating : WindowLevel::Normal); }
  bool becomesKeyOnlyIfNeeded() const { return m_keyOnlyIfNeeded; }
  void setBecomesKeyOnlyIfNeeded(bool on) { m_keyOnlyIfNeeded = on; }
  bool canBecomeMainWindow() const override { return false; }

 protected:
  unsigned widgetFlags() const override;

 private:
  bool m_keyOnlyIfNeeded = false;
};

}  // namespace vg
