// A window without a title bar that can still become key (text editing in a
// borderless overlay).
#pragma once
#include "Platform/UI/Windows/Window.h"

namespace vg {

class TitlelessWindow : public Window {
  VG_OBJECT(TitlelessWindow, Window)

 public:
  static Ref<TitlelessWindow> create(const Rect& contentRect);
  bool canBecomeKeyWindow() const override { return true; }
  bool canBecomeMainWindow() const override { return false; }
};

}  // namespace vg
