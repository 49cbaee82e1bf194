/*
 * A press hands the button's own menu straight to the context-menu pop-up, with the button as its
 * view, and bypasses Button's mouseDown.
 */
#include "Dozoruzidov/ZVAppKit/PopUpButtons/ZVMenuButton.h"

#include "Platform/UI/Events/Event.h"

namespace vg {

VG_DEFINE_CLASS(ZVMenuButton)

Ref<ZVMenuButton> ZVMenuButton::create(const Rect& frame, const QString& title) {
  auto button = make<ZVMenuButton>();
  button->initWithFrame(frame);
  button->setTitle(title);
  return button;
}

void ZVMenuButton::mouseDown(Event& event) { Menu::popUpContextMenu(m_menu.get(), event, this); }

}  // namespace vg
