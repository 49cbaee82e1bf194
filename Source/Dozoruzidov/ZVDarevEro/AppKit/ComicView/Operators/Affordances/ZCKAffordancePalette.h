// The floating palette of the palette-owning handles (bubble variety, image filter
// parameter): a borderless window above the canvas's window, placed at a page point.
#pragma once
#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Runtime.h"

namespace vg {

class Page;
class View;
class ZCKElementEditorAppKitInterface;
class ZVFloatingWindow;

class ZCKAffordancePalette {
 public:
  ZCKAffordancePalette();
  ~ZCKAffordancePalette();
  bool isShown() const { return bool(m_window); }
  ZVFloatingWindow* window() const { return m_window.get(); }
  View* contentView() const { return m_content.get(); }
  // Shows the content above the canvas's window; none when the editor has no canvas.
  // The window's bottom edge is centred on the page point.
  bool show(View* content, ZCKElementEditorAppKitInterface* iface, const Page* page, Point anchor);
  void hide();

 private:
  Ref<ZVFloatingWindow> m_window;
  Ref<View> m_content;
};

}  // namespace vg
