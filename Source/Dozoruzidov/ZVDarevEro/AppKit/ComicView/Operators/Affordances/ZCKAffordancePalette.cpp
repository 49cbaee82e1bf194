/*
 * Builds a labelled slider and shows it in a floating window over the canvas's window.
 * makeSliderContent creates the view, show wraps it in a new window, and hide closes that window.
 * The slider has its own lifetime: hide leaves it connected, and releaseSlider cuts it off.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKAffordancePalette.h"

#include "Dozoruzidov/ZVAppKit/Additions/ZVAppKitAdditions.h"
#include "Dozoruzidov/ZVAppKit/Windows/ZVFloatingWindow.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditorAppKitInterface.h"
#include "Platform/UI/Controls/Slider.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

ZCKAffordancePalette::ZCKAffordancePalette() = default;
ZCKAffordancePalette::~ZCKAffordancePalette() {
  hide();
  releaseSlider();
}

Ref<View> ZCKAffordancePalette::makeSliderContent(const QString& name, const QString& label, double value,
                                                  Object* target, const QString& action) {
  Ref<View> content = View::create({{0, 0}, {200, 30}});
  content->setIdentifier(name);
  Ref<TextField> text = TextField::labelWithString(label);
  text->setFrame({{8, 6}, {56, 18}});
  content->addSubview(text.get());
  m_slider = Slider::create({{64, 4}, {128, 22}}, 0, 1, value);
  m_slider->setContinuous(false);
  m_slider->setTarget(target);
  m_slider->setAction(action);
  content->addSubview(m_slider.get());
  return content;
}

bool ZCKAffordancePalette::show(View* content, ZCKElementEditorAppKitInterface* iface, const Page* page, Point anchor) {
  View* canvas = iface ? iface->comicView() : nullptr;
  Window* above = canvas ? canvas->window() : nullptr;
  // Checked before hide, so a failed call leaves a palette already on screen as it was.
  if (!content || !above) return false;
  hide();
  const Rect bounds = content->bounds();
  m_content = Ref<View>(content);
  m_window = ZVFloatingWindow::create(bounds, above);
  m_window->setContentView(content);
  // The anchor goes from page to canvas view, then to window coordinates (the null view), then to
  // the screen. A 200 wide content at screen x 500 gets its origin at 400.
  const Point inView = iface->convertPointFromPage(anchor, page);
  const Point screen = zvConvertBaseToScreen(above, canvas->convertPointToView(inView, nullptr));
  m_window->setFrameOrigin({screen.x - bounds.size.width / 2, screen.y});
  m_window->orderFront();
  return true;
}

void ZCKAffordancePalette::hide() {
  // The member is cleared before close, so isShown is already false while the window closes and a
  // nested hide finds nothing to do.
  if (Ref<ZVFloatingWindow> window = m_window) {
    m_window = nullptr;
    window->close();
  }
  m_content = nullptr;
}

void ZCKAffordancePalette::releaseSlider() {
  // Whoever still holds the slider can then no longer reach the target through it.
  if (m_slider) m_slider->setTarget(nullptr);
  m_slider = nullptr;
}

}  // namespace vg
