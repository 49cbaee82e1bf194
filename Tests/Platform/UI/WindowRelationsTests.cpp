// Windows with one another and with the application: child windows move with their
// parent and are ordered out when it closes, windows that hide on deactivation come back on activation, and
// a window movable by its background follows a drag on it.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <QtGui/qevent.h>
#include <gtest/gtest.h>

#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Panels/Alert.h"
#include "Platform/UI/Windows/ModalSession.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Panel.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {
namespace {

void sendApplicationState(Qt::ApplicationState state) {
  QApplicationStateChangeEvent event(state);
  QCoreApplication::sendEvent(qApp, &event);
}

class PressCountingView : public View {
 public:
  int presses = 0, drags = 0;
  bool canMove = false;
  void mouseDown(Event&) override { ++presses; }
  void mouseDragged(Event&) override { ++drags; }
  bool mouseDownCanMoveWindow() const override { return canMove; }
};

TEST(ChildWindows, MoveWithTheirParentAndAreOrderedOutWhenItCloses) {
  Ref<Window> parent = Window::create(makeRect(100, 100, 300, 200), WindowStyleTitled);
  Ref<Window> child = Window::create(makeRect(150, 120, 60, 40), WindowStyleBorderless);
  Ref<Window> grandchild = Window::create(makeRect(160, 130, 20, 20), WindowStyleBorderless);
  parent->orderFront();
  child->orderFront();
  parent->addChildWindow(child.get(), WindowOrderingMode::Above);
  child->addChildWindow(grandchild.get(), WindowOrderingMode::Above);
  child->addChildWindow(parent.get(), WindowOrderingMode::Above);  // a cycle is refused
  EXPECT_EQ(child->parentWindow(), parent.get());
  EXPECT_EQ(parent->parentWindow(), nullptr);
  ASSERT_EQ(parent->childWindows().size(), 1u);

  parent->setFrameOrigin(makePoint(130, 90));
  EXPECT_EQ(child->frame().origin, makePoint(180, 110));
  EXPECT_EQ(grandchild->frame().origin, makePoint(190, 120));
  EXPECT_EQ(child->frame().size, makeSize(60, 40));

  // A removed child stays where it is.
  Ref<Window> loose = Window::create(makeRect(0, 0, 10, 10), WindowStyleBorderless);
  parent->addChildWindow(loose.get(), WindowOrderingMode::Below);
  parent->removeChildWindow(loose.get());
  parent->setFrameOrigin(makePoint(100, 100));
  EXPECT_EQ(loose->frame().origin, makePoint(0, 0));
  EXPECT_EQ(loose->parentWindow(), nullptr);

  // Closing a child takes it out of its parent; closing the parent detaches the rest
  // and orders them out, each keeping its own children, without closing them.
  Window* base = parent.get();
  Ref<Window> second = Window::create(makeRect(0, 0, 10, 10), WindowStyleBorderless);
  base->addChildWindow(second.get(), WindowOrderingMode::Above);
  second->close();
  EXPECT_EQ(parent->childWindows().size(), 1u);
  grandchild->orderFront();
  base->close();
  EXPECT_FALSE(child->isClosed());
  EXPECT_FALSE(grandchild->isClosed());
  EXPECT_FALSE(child->isVisible());
  EXPECT_FALSE(grandchild->isVisible());
  EXPECT_TRUE(parent->childWindows().empty());
  EXPECT_EQ(child->parentWindow(), nullptr);
  EXPECT_EQ(grandchild->parentWindow(), child.get());
  const std::vector<Ref<Window>> registered = Application::shared().windows();
  EXPECT_NE(std::find(registered.begin(), registered.end(), child), registered.end());
  grandchild->close();
  child->close();
  loose->close();
}

TEST(WindowOpacity, AWindowThatIsNotOpaqueHasAClearBackground) {
  Ref<Window> window = Window::create(makeRect(100, 100, 100, 80), WindowStyleBorderless);
  EXPECT_TRUE(window->isOpaque());
  EXPECT_FALSE(window->widget()->testAttribute(Qt::WA_TranslucentBackground));
  for (bool opaque : {false, true, false}) {
    window->setOpaque(opaque);
    EXPECT_EQ(window->isOpaque(), opaque);
    EXPECT_EQ(window->widget()->testAttribute(Qt::WA_TranslucentBackground), !opaque);
  }
  window->close();
}

TEST(ApplicationActivation, HidesWindowsThatHideOnDeactivateAndBringsThemBack) {
  Ref<Window> document = Window::create(makeRect(100, 100, 300, 200), WindowStyleTitled);
  Ref<PanelWindow> panel = PanelWindow::create(makeRect(450, 100, 100, 100), WindowStyleTitled);
  Ref<PanelWindow> closedPanel = PanelWindow::create(makeRect(450, 300, 100, 100), WindowStyleTitled);
  Ref<PanelWindow> hiddenPanel = PanelWindow::create(makeRect(600, 300, 100, 100), WindowStyleTitled);
  EXPECT_TRUE(panel->hidesOnDeactivate());
  EXPECT_FALSE(document->hidesOnDeactivate());
  document->orderFront();
  panel->orderFront();
  closedPanel->orderFront();

  sendApplicationState(Qt::ApplicationInactive);
  EXPECT_FALSE(Application::shared().isActive());
  EXPECT_FALSE(panel->isVisible());
  EXPECT_FALSE(closedPanel->isVisible());
  EXPECT_TRUE(document->isVisible());
  closedPanel->close();  // closed while inactive: stays closed

  sendApplicationState(Qt::ApplicationActive);
  EXPECT_TRUE(Application::shared().isActive());
  EXPECT_TRUE(panel->isVisible());
  EXPECT_FALSE(closedPanel->isVisible());
  EXPECT_FALSE(hiddenPanel->isVisible());  // was hidden before: stays hidden
  EXPECT_TRUE(document->isVisible());
  panel->close();
  hiddenPanel->close();
  document->close();
}

// A panel shown modally or as a sheet stays up while the application is inactive, so
// it keeps blocking the document behind it.
TEST(ApplicationActivation, KeepsModalPanelsAndSheetsUpAndBlocking) {
  Ref<Window> document = Window::create(makeRect(100, 100, 300, 200), WindowStyleTitled);
  auto pad = make<PressCountingView>();
  pad->initWithFrame(makeRect(0, 0, 300, 200));
  document->contentView()->addSubview(pad.get());
  document->makeKeyAndOrderFront();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(document->widget()));
  auto clickDocument = [&] { QTest::mouseClick(document->widget()->windowHandle(), Qt::LeftButton, {}, QPoint(150, 100)); };
  clickDocument();
  ASSERT_EQ(pad->presses, 1);

  // While inactive: the panel is shown, modal in Qt, and the document gets no click.
  auto expectStillBlocking = [&](PanelWindow* panel) {
    sendApplicationState(Qt::ApplicationInactive);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), panel->widget());
    clickDocument();
    EXPECT_EQ(pad->presses, 1);
    sendApplicationState(Qt::ApplicationActive);
    EXPECT_TRUE(panel->isVisible());
  };

  Ref<PanelWindow> modal = PanelWindow::create(makeRect(450, 100, 100, 100), WindowStyleTitled);
  ASSERT_TRUE(modal->hidesOnDeactivate());
  QTimer::singleShot(0, [&] {
    {
      SCOPED_TRACE("modal run");
      expectStillBlocking(modal.get());
    }
    stopModal();
  });
  EXPECT_EQ(runModalForWindow(modal.get()), ModalResponseStop);
  EXPECT_FALSE(modal->isVisible());

  Ref<PanelWindow> sheet = PanelWindow::create(makeRect(0, 0, 200, 80), WindowStyleTitled);
  beginSheet(document.get(), sheet.get());
  {
    SCOPED_TRACE("sheet");
    expectStillBlocking(sheet.get());
  }
  endSheet(document.get(), sheet.get());
  clickDocument();
  EXPECT_EQ(pad->presses, 2);

  // Alerts do not hide on deactivation, whichever way they are shown.
  Ref<Alert> alert = make<Alert>();
  alert->setMessageText(QStringLiteral("Delete the page?"));
  EXPECT_FALSE(alert->window()->hidesOnDeactivate());
  modal->close();
  sheet->close();
  document->close();
}

// A window the program orders out or closes while the application is inactive stays
// hidden on activation, and one it shows again is not shown twice over.
TEST(ApplicationActivation, AWindowTheProgramHidesWhileInactiveStaysHidden) {
  struct Case {
    const char* name;
    void (*whileInactive)(Window&);
    bool visibleAfter;
  };
  const Case cases[] = {
      {"ordered out", [](Window& w) { w.orderOut(); }, false},
      {"shown and ordered out", [](Window& w) { w.orderFront(); w.orderOut(); }, false},
      {"closed", [](Window& w) { w.close(); }, false},
      {"left alone", [](Window&) {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<PanelWindow> palette = PanelWindow::create(makeRect(450, 100, 100, 100), WindowStyleTitled);
    palette->orderFront();
    sendApplicationState(Qt::ApplicationInactive);
    ASSERT_FALSE(palette->isVisible());
    c.whileInactive(*palette);
    sendApplicationState(Qt::ApplicationActive);
    EXPECT_EQ(palette->isVisible(), c.visibleAfter);
    palette->close();
  }
}

TEST(MovableByBackground, ADragOnTheBackgroundMovesTheWindowAndControlsStillGetPresses) {
  Ref<Window> window = Window::create(makeRect(200, 200, 200, 100), WindowStyleBorderless);
  auto control = make<PressCountingView>();
  control->initWithFrame(makeRect(0, 0, 50, 50));
  auto handle = make<PressCountingView>();
  handle->initWithFrame(makeRect(100, 0, 50, 50));
  handle->canMove = true;
  window->contentView()->addSubview(control.get());
  window->contentView()->addSubview(handle.get());
  window->orderFront();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
  QWindow* qt = window->widget()->windowHandle();

  struct Case {
    const char* name;
    bool movable;
    QPoint press;  // widget pixels, y down
    int dx, dy;
    Point expectedOrigin;
    int controlPresses, handlePresses;
  } cases[] = {
      {"background", true, QPoint(180, 20), 30, 10, makePoint(230, 210), 0, 0},
      {"a view that allows it", true, QPoint(120, 80), -30, -10, makePoint(200, 200), 0, 0},
      {"a control", true, QPoint(20, 80), 30, 10, makePoint(200, 200), 1, 0},
      {"not movable", false, QPoint(120, 80), 30, 10, makePoint(200, 200), 1, 1},
  };
  for (const Case& c : cases) {
    window->setMovableByWindowBackground(c.movable);
    // The pointer moves by (dx, dy) on the screen in two steps; after the first the window
    // has moved by half, so the second step is at the same window point.
    const QPoint half(c.dx / 2, -c.dy / 2);
    QTest::mousePress(qt, Qt::LeftButton, {}, c.press);
    QTest::mouseMove(qt, c.press + half);
    const QPoint last = qt->mapToGlobal(c.press + half);
    QTest::mouseMove(qt, c.press + half);
    QTest::mouseRelease(qt, Qt::LeftButton, {}, qt->mapFromGlobal(last));  // the pointer stays put
    EXPECT_EQ(window->frame().origin, c.expectedOrigin) << c.name;
    EXPECT_EQ(control->presses, c.controlPresses) << c.name;
    EXPECT_EQ(handle->presses, c.handlePresses) << c.name;
  }

  // A move whose release never came does not take over the next press on a control.
  window->setMovableByWindowBackground(true);
  auto send = [&](EventType type, Point at) {
    Ref<Event> e = Event::mouseEvent(type, at, 0, window.get(), 1, Event::currentTimestamp());
    e->setDeltas(5, 0);
    window->sendEvent(*e);
  };
  const int drags = control->drags;
  send(EventType::LeftMouseDown, makePoint(180, 80));
  send(EventType::LeftMouseDown, makePoint(20, 20));
  send(EventType::LeftMouseDragged, makePoint(25, 20));
  EXPECT_EQ(window->frame().origin, makePoint(200, 200));
  EXPECT_EQ(control->drags, drags + 1);
  send(EventType::LeftMouseUp, makePoint(25, 20));
  window->close();
}

}  // namespace
}  // namespace vg
