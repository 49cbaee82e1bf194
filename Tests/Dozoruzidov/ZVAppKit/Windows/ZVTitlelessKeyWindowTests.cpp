// Titleless and floating windows: placement next to a rectangle on the side that
// stays on the screen, and a floating window following its window's main status.
#include <QApplication>
#include <QWidget>
#include <QtGui/qevent.h>
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVAppKit/Windows/ZVFloatingWindow.h"
#include "Dozoruzidov/ZVAppKit/Windows/ZVTitlelessKeyWindow.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {
namespace {

// Checks where a titleless window is placed, how it behaves as a child of another window, and when
// a floating window shows and hides. Placement is plain arithmetic tried on a table of cases, with
// no window created. The floating window tests post main-status notifications and application
// state events themselves, so they do not depend on which window the desktop really activates.
// Windows are closed at the end of a test, as hiding one does not close it.
TEST(ZVTitlelessKeyWindow, PlacesItselfBelowElseAboveAndInsideTheScreen) {
  const Rect screen = makeRect(0, 0, 1000, 800);
  const Size size = makeSize(200, 150);
  // Coordinates grow upwards. Below means y = 400 - 150 + 2 = 252, overlapping the rectangle by 2.
  // From y 50 that gives -98, off the screen, so the window goes above at 50 + 10 - 2 = 58; with a
  // screen 150 high its top would reach 208, so -98 is kept. Sideways x is 100 + 2 = 102; at 900
  // the right edge would be 1102, so x becomes 900 + 2 - 198 = 704. At -10 the left edge would be
  // -8, so x becomes -10 + 30 + 2 = 22.
  struct Case {
    const char* name;
    Rect rect;
    Rect visible;
    Point expected;
  } cases[] = {
      {"below", makeRect(100, 400, 20, 10), screen, makePoint(102, 252)},
      {"above near the bottom", makeRect(100, 50, 20, 10), screen, makePoint(102, 58)},
      {"stays below when above does not fit", makeRect(100, 50, 20, 10), makeRect(0, 0, 1000, 150), makePoint(102, -98)},
      {"left of the point near the right edge", makeRect(900, 400, 0, 0), screen, makePoint(704, 252)},
      {"moved right past the left edge", makeRect(-10, 400, 30, 10), makeRect(0, 0, 1000, 800), makePoint(22, 252)},
      {"no screen: the zero rectangle", makeRect(100, 400, 0, 0), Rect{}, makePoint(100 + 2 - 198, 400 - 150 + 2)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZVTitlelessKeyWindow::originNextToRect(c.rect, size, c.visible), c.expected) << c.name;
  }
}

TEST(ZVTitlelessKeyWindow, LosesItsTitleBitAndCanBecomeKey) {
  Ref<ZVTitlelessKeyWindow> window = ZVTitlelessKeyWindow::create(makeRect(0, 0, 100, 80), WindowStyleTitled | WindowStyleClosable);
  EXPECT_EQ(window->styleMask() & WindowStyleTitled, 0u);
  EXPECT_TRUE(window->canBecomeKeyWindow());
  Ref<Window> parent = Window::create(makeRect(100, 100, 300, 200), WindowStyleTitled);
  // An empty rectangle stands for a point; the second argument becomes the parent window.
  window->displayNextToRect(makeRect(200, 200, 0, 0), parent.get());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->parentWindow(), parent.get());
  // Closing the parent hides and detaches the child but leaves it open, so the test still has to
  // close it itself.
  parent->close();
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(window->isClosed());
  EXPECT_EQ(window->parentWindow(), nullptr);
  window->close();
}

TEST(ZVFloatingWindow, FollowsItsWindowsMainStatus) {
  Ref<Window> document = Window::create(makeRect(100, 100, 300, 200), WindowStyleTitled);
  Ref<Window> other = Window::create(makeRect(500, 100, 300, 200), WindowStyleTitled);
  Ref<ZVFloatingWindow> palette = ZVFloatingWindow::create(makeRect(120, 120, 80, 40), document.get());
  EXPECT_EQ(palette->styleMask(), unsigned(WindowStyleBorderless));
  EXPECT_EQ(palette->level(), WindowLevel::Floating);
  EXPECT_FALSE(palette->isOpaque());
  EXPECT_TRUE(palette->widget()->testAttribute(Qt::WA_TranslucentBackground));
  NotificationCenter& centre = NotificationCenter::defaultCenter();
  centre.postNotificationName(WindowDidBecomeMainNotification, document.get());
  EXPECT_TRUE(palette->isVisible());
  // The palette must react to its own window alone, so a notification from another sender changes
  // nothing.
  centre.postNotificationName(WindowDidResignMainNotification, other.get());  // another window's
  EXPECT_TRUE(palette->isVisible());
  centre.postNotificationName(WindowDidResignMainNotification, document.get());
  EXPECT_FALSE(palette->isVisible());
  // Hidden while the application is inactive, back when it is active again.
  centre.postNotificationName(WindowDidBecomeMainNotification, document.get());
  // Sent straight to the application object, these imitate the switch to another application and
  // back.
  QApplicationStateChangeEvent inactive(Qt::ApplicationInactive), active(Qt::ApplicationActive);
  QCoreApplication::sendEvent(qApp, &inactive);
  EXPECT_FALSE(palette->isVisible());
  QCoreApplication::sendEvent(qApp, &active);
  EXPECT_TRUE(palette->isVisible());
  palette->close();
  // After close the palette must no longer respond, or this notification would bring a closed
  // window back.
  centre.postNotificationName(WindowDidBecomeMainNotification, document.get());
  EXPECT_FALSE(palette->isVisible());
  document->close();
  other->close();
}

TEST(ZVFloatingWindow, ClosedAsAPlainWindowItStopsFollowing) {
  Ref<Window> document = Window::create(makeRect(100, 100, 300, 200), WindowStyleTitled);
  Ref<ZVFloatingWindow> palette = ZVFloatingWindow::create(makeRect(120, 120, 80, 40), document.get());
  EXPECT_TRUE(palette->hidesOnDeactivate());
  EXPECT_TRUE(palette->isMovableByWindowBackground());
  // Calling close through the base type shows that following also ends for callers that know it
  // just as a window.
  Window* plain = palette.get();
  plain->close();
  NotificationCenter::defaultCenter().postNotificationName(WindowDidBecomeMainNotification, document.get());
  EXPECT_FALSE(palette->isVisible());
  // Closing through the window's own close request takes the same path.
  Ref<ZVFloatingWindow> second = ZVFloatingWindow::create(makeRect(120, 120, 80, 40), document.get());
  second->orderFront();
  // Goes through the widget's close request, which returns true when the close was accepted.
  ASSERT_TRUE(second->widget()->close());
  EXPECT_TRUE(second->isClosed());
  NotificationCenter::defaultCenter().postNotificationName(WindowDidBecomeMainNotification, document.get());
  EXPECT_FALSE(second->isVisible());
  document->close();
}

}  // namespace
}  // namespace vg
