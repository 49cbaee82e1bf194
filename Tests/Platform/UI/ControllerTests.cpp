// View and window controllers, window state kept in the user defaults, panels, the
// cursor stack and timers that run while a mouse loop waits.
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Timer.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Controllers/ViewController.h"
#include "Platform/UI/Controllers/WindowController.h"
#include "Platform/UI/Cursors/Cursor.h"
#include "Platform/UI/Events/EventSource.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Panel.h"

namespace vg {
namespace {

// Drives controllers, windows, panels and cursors directly, then reads back counters and visible
// state. The small subclasses count lifecycle hooks, so a test can tell a hook that ran once from
// one that ran again. Much of the state is process-wide: the user defaults, the default
// notification center, the override cursor stack and the event source. For that reason windows are
// closed, observers removed, cursors popped and the timer invalidated before a test body ends.
class CountingController : public ViewController {
 public:
  int loads = 0, appears = 0, disappears = 0;
  void viewDidLoad() override { ++loads; }
  void viewDidAppear() override { ++appears; }
  void viewDidDisappear() override { ++disappears; }
};

class MadeWindowController : public WindowController {
 public:
  int loaded = 0;
  // The Ref returned by create is a temporary that dies at the end of this statement, so setWindow
  // has to take its own hold on the window.
  void loadWindow() override { setWindow(Window::create(makeRect(50, 50, 120, 90), WindowStyleTitled).get()); }
  void windowDidLoad() override { ++loaded; }
};

TEST(Controllers, ViewControllersFollowTheirViewAndSeeAppearance) {
  auto controller = make<CountingController>();
  // Asking for the view a second time must return the same object without loading again, which is
  // why the load count is still 1 after two calls.
  View* view = controller->view();
  ASSERT_TRUE(view);
  EXPECT_EQ(controller->view(), view);
  EXPECT_EQ(controller->loads, 1);

  auto windowController = make<MadeWindowController>();
  Window* window = windowController->window();
  ASSERT_TRUE(window);
  EXPECT_EQ(windowController->loaded, 1);
  EXPECT_EQ(window->nextResponder(), windowController.get());
  // The window has not been ordered front at this point, so joining its view tree is enough to
  // count as appearing.
  window->contentView()->addSubview(view);
  EXPECT_EQ(controller->appears, 1);
  // The chain: view -> its controller -> the superview -> the window -> its controller.
  EXPECT_EQ(view->nextResponder(), controller.get());
  EXPECT_EQ(controller->nextResponder(), window->contentView());
  EXPECT_EQ(window->contentView()->nextResponder(), window);
  // Leaving the tree reports the disappearance and also clears the controller's next responder, so
  // no event can travel on to a former superview.
  view->removeFromSuperview();
  EXPECT_EQ(controller->disappears, 1);
  EXPECT_EQ(controller->nextResponder(), nullptr);

  int changes = 0;
  struct Observer : Object {
    // Points at the test's local counter, so it must be set before the first change and the
    // observer removed before that local goes away.
    int* count;
    void observeValueForKeyPath(const QString&, Object*, const Change&, void*) override { ++*count; }
  };
  auto observer = make<Observer>();
  observer->count = &changes;
  controller->addObserver(observer.get(), QStringLiteral("representedObject"));
  controller->setRepresentedObject(Value(QStringLiteral("page")));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(controller->valueForKey(QStringLiteral("representedObject")).string(), QStringLiteral("page"));
  controller->removeObserver(observer.get(), QStringLiteral("representedObject"));
  windowController->close();
}

TEST(Controllers, WindowFrameAutosaveEditedMarkAndKeyNotifications) {
  // The third of the four fields is not a number. The entry sits under the key made of the prefix
  // "NSWindow Frame " and the autosave name used below.
  UserDefaults::standardUserDefaults().setObjectForKey(Value(QStringLiteral("10 20 bad 40")),
                                                       QStringLiteral("NSWindow Frame Broken"));
  Ref<Window> window = Window::create(makeRect(100, 100, 200, 150), WindowStyleTitled | WindowStyleResizable);
  EXPECT_TRUE(window->setFrameAutosaveName(QStringLiteral("Broken")));  // a bad entry is ignored
  EXPECT_EQ(window->frame().size, makeSize(200, 150));
  // Once the name is taken, the setFrame that follows is stored under it. The reopened window
  // later reads that frame back.
  EXPECT_TRUE(window->setFrameAutosaveName(QStringLiteral("Inspector")));
  window->setFrame(makeRect(120, 140, 260, 180));
  Ref<Window> other = Window::create(makeRect(0, 0, 50, 50), WindowStyleTitled);
  EXPECT_FALSE(other->setFrameAutosaveName(QStringLiteral("Inspector")));  // taken
  // Created at 50 by 50, so the 260 by 180 found below can only come from the stored frame.
  Ref<Window> reopened = Window::create(makeRect(0, 0, 50, 50), WindowStyleTitled);
  window->close();
  // The first window is closed and this reference dropped before the name is claimed again; while
  // it was in use, the other window was refused it.
  window = nullptr;
  EXPECT_TRUE(reopened->setFrameAutosaveName(QStringLiteral("Inspector")));
  EXPECT_EQ(reopened->frame(), makeRect(120, 140, 260, 180));
  // The content view follows the restored frame, and its size equals the whole frame size even
  // though the window is titled.
  EXPECT_EQ(reopened->contentView()->frame().size, makeSize(260, 180));

  reopened->setTitle(QStringLiteral("Page 1"));
  reopened->setDocumentEdited(true);
  EXPECT_TRUE(reopened->widget()->isWindowModified());
  int becameKey = 0;
  // Passing the window as the object limits the count to its own notifications. The lambda holds
  // becameKey by reference, so the token is removed before the test ends.
  Ref<Object> token = NotificationCenter::defaultCenter().addObserverForName(
      WindowDidBecomeKeyNotification, reopened.get(), [&](const Notification&) { ++becameKey; });
  reopened->makeKeyAndOrderFront();
  EXPECT_EQ(becameKey, 1);
  EXPECT_TRUE(reopened->isKeyWindow());
  EXPECT_TRUE(reopened->isMainWindow());
  NotificationCenter::defaultCenter().removeObserver(token.get());

  Ref<PanelWindow> panel = PanelWindow::create(makeRect(0, 0, 80, 60), WindowStyleTitled | WindowStyleUtility);
  EXPECT_TRUE(panel->isFloatingPanel());
  EXPECT_TRUE(panel->widget()->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(panel->canBecomeMainWindow());
  panel->makeKeyAndOrderFront();
  EXPECT_TRUE(panel->isKeyWindow());
  EXPECT_TRUE(reopened->isMainWindow());  // a panel leaves the main window alone
  panel->close();
  other->close();
  reopened->close();
  EXPECT_EQ(Application::shared().keyWindow(), nullptr);
}

TEST(Controllers, CursorStackAndTimersDuringAMouseLoop) {
  // The stack holds the I-beam under the crosshair. The first pop uncovers the I-beam, the second
  // empties the stack, and Qt then reports no override cursor.
  Cursor::IBeamCursor()->push();
  Cursor::crosshairCursor()->push();
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
  Cursor::pop();
  EXPECT_EQ(Cursor::currentCursor().get(), Cursor::IBeamCursor().get());
  Cursor::pop();
  Cursor::pop();  // an extra pop is harmless
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // A timer on the run loop fires while a loop waits for events.
  int fired = 0;
  Ref<Timer> timer = Timer::scheduledTimer(0.02, true, [&](Timer&) {
    // The test for exactly 3 posts one mouse-up, although the timer repeats. With 0.02 second
    // ticks that is after about 0.06 seconds.
    if (++fired == 3) EventSource::shared().enqueue(Event::mouseEvent(EventType::LeftMouseUp, {}, 0, nullptr));
  });
  Ref<Event> up = EventSource::shared().nextEvent(EventMaskMouseTracking, 5);
  // Stopped before the assertion that may return early, because the callback refers to the local
  // counter.
  timer->invalidate();
  ASSERT_TRUE(up);
  EXPECT_EQ(fired, 3);
}

}  // namespace
}  // namespace vg
