// The floating palette of the palette-owning handles (bubble variety, image filter
// parameter): a borderless window above the canvas's window, placed at a page point,
// showing one labelled slider from 0 to 1.
#pragma once
#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Runtime.h"

namespace vg {

class Page;
class Slider;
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
  // The slider of the content made last, until it is released.
  Slider* slider() const { return m_slider.get(); }

  // The content: the label and the slider at `value`, under the palette's name. The
  // slider sends `action` to `target` once let go.
  Ref<View> makeSliderContent(const QString& name, const QString& label, double value, Object* target,
                              const QString& action);
  // Shows the content above the canvas's window; none when the editor has no canvas.
  // The window's bottom edge is centred on the page point.
  bool show(View* content, ZCKElementEditorAppKitInterface* iface, const Page* page, Point anchor);
  void hide();
  // The slider stops sending its action and is let go.
  void releaseSlider();

 private:
  Ref<ZVFloatingWindow> m_window;
  Ref<View> m_content;
  Ref<Slider> m_slider;
};

}  // namespace vg
