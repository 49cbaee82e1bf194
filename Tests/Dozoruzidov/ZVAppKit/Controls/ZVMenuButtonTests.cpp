// The menu button opens its menu on a scripted press.
#include <QMenu>
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVAppKit/PopUpButtons/ZVMenuButton.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {
namespace {

// The press is handed straight to the button's mouseDown, so no pointer movement is involved. The
// check looks at the QMenu behind the menu, hidden before the press and visible after it.
TEST(ZVMenuButton, PressOpensItsMenu) {
  Ref<Window> window = Window::create(makeRect(100, 100, 300, 100), WindowStyleTitled);
  Ref<ZVMenuButton> button = ZVMenuButton::create(makeRect(10, 10, 100, 26), QStringLiteral("Actions"));
  window->contentView()->addSubview(button.get());
  window->makeKeyAndOrderFront();
  Ref<Menu> menu = Menu::create();
  menu->addItem(QStringLiteral("Duplicate"), QString());
  button->setMenu(menu.get());
  QMenu* shown = menu->qMenu();
  ASSERT_NE(shown, nullptr);
  EXPECT_FALSE(shown->isVisible());
  // Event locations are in window coordinates, so the button's own point (5, 5) is converted with
  // a null target view.
  Ref<Event> down = Event::mouseEvent(EventType::LeftMouseDown, button->convertPointToView(makePoint(5, 5), nullptr), 0, window.get());
  button->mouseDown(*down);
  EXPECT_TRUE(shown->isVisible());
  shown->hide();
  window->close();
}

}  // namespace
}  // namespace vg
