// In a real X server with no compositing manager: a window that is not opaque must not
// show black where it draws nothing, and windows that never become key leave the focus
// where it is. A second connection that takes the compositing manager's selection stands
// in for one.
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <string>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Controllers/ViewController.h"
#include "Platform/UI/Panels/Popover.h"
#include "Platform/UI/Screens/Compositing.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {
namespace {

// Paints its whole bounds opaque white, so a screen pixel over it tells a parent that shows
// through (white) from an area left undrawn (black).
class WhiteView : public View {
 public:
  void drawRect(const Rect&) override {
    GraphicsContext* gc = GraphicsContext::current();
    gc->setRGBFillColor(1, 1, 1, 1);
    gc->fillRect(bounds());
  }
};

// Holds "_NET_WM_CM_S<screen>" from a connection of its own while it lives.
class StandInCompositor {
 public:
  // Takes the selection in steps that each need the one before; m_ok turns true only at the end,
  // so a failed connection or a missing atom leaves ok() false.
  StandInCompositor() {
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(m_connection)) return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    // The setup data offers the screens only through an iterator, so it is stepped to the number
    // xcb_connect reported: 0 takes no step, 1 takes one.
    for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&screens);
    const xcb_window_t owner = xcb_generate_id(m_connection);
    // A selection belongs to a window, so one is needed as owner. It is input-only and never
    // mapped, so it puts nothing on the screen that a pixel check could pick up.
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, owner, screens.data->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const std::string name = "_NET_WM_CM_S" + std::to_string(screenNumber);
    // The 0 for only-if-exists makes the server create the atom when no program has named it yet,
    // as on a fresh server.
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, uint16_t(name.size()), name.c_str()), nullptr);
    if (!atom) return;
    xcb_set_selection_owner(m_connection, owner, atom->atom, XCB_CURRENT_TIME);
    // A round trip: the server has the owner before anyone asks.
    std::free(xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, atom->atom), nullptr));
    std::free(atom);
    m_ok = true;
  }
  // Closing the connection makes the server destroy the owner window, which leaves the selection
  // without an owner for the tests that follow.
  ~StandInCompositor() { xcb_disconnect(m_connection); }
  bool ok() const { return m_ok; }

 private:
  xcb_connection_t* m_connection = nullptr;
  bool m_ok = false;
};

// The window's WM_HINTS input field: whether the window manager may give it the focus.
bool acceptsFocusFromWindowManager(QWidget* widget) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11->connection();
  // Asks over Qt's own connection, so the server answers after handling the requests Qt has
  // already sent on it, hints included.
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, xcb_window_t(widget->winId()), XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9),
      nullptr);
  bool input = true;  // no hint: the window manager decides, and gives it
  // Eight bytes are the two 32-bit words read below, flags and input. A missing or shorter
  // property keeps the default of true.
  if (reply && xcb_get_property_value_length(reply) >= 8) {
    const auto* hints = static_cast<const uint32_t*>(xcb_get_property_value(reply));
    // The input word counts only when bit 0 of the flags is set: flags 1 with input 0 gives false,
    // while flags 2 with input 0 stays true.
    if (hints[0] & 1) input = hints[1] != 0;  // InputHint
  }
  std::free(reply);
  return input;
}

// Reads one pixel from the root window, at the widget's global position. Grabbing the widget
// itself would render it alone and could not show what lies beneath it on the screen.
QRgb screenPixel(QWidget* widget, QPoint local) {
  const QPoint global = widget->mapToGlobal(local);
  return QGuiApplication::primaryScreen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage().pixel(0, 0);
}

TEST(TranslucentWindows, WithoutACompositorAPopoverIsCutToItsBubbleOverWhatLiesBeneath) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  // Holds only while nobody owns the compositing selection; a display with a running compositing
  // manager stops the test here.
  ASSERT_FALSE(displayComposites());
  Ref<Window> parent = Window::create(makeRect(100, 200, 500, 400), WindowStyleTitled);
  auto white = make<WhiteView>();
  white->initWithFrame(makeRect(0, 0, 500, 400));
  parent->contentView()->addSubview(white.get());
  auto anchor = View::create(makeRect(200, 100, 100, 30));
  white->addSubview(anchor.get());
  parent->makeKeyAndOrderFront();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(parent->widget()->windowHandle()));

  auto popover = make<Popover>();
  auto controller = make<ViewController>();
  controller->view()->setFrameSize(makeSize(160, 100));
  popover->setContentViewController(controller.get());
  popover->showRelativeToRect(anchor->bounds(), anchor.get(), RectEdge::MaxY);
  Window* bubble = popover->popoverWindow();
  ASSERT_TRUE(bubble);
  QWidget* widget = bubble->widget();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(widget->windowHandle()));
  // The window must stay without an alpha background here, since nothing would blend it; its
  // outline comes from the mask checked below.
  EXPECT_FALSE(widget->testAttribute(Qt::WA_TranslucentBackground));
  // Exposure does not promise that both windows' pixels have reached the screen, and the checks
  // below read the screen itself.
  QTest::qWait(100);
  const int w = widget->width(), h = widget->height();
  // Beside the arrow, under the bubble: the parent's white, not black.
  for (const QPoint p : {QPoint(3, h - 3), QPoint(w - 3, h - 3)}) {
    const QRgb beside = screenPixel(widget, p);
    EXPECT_GT(qRed(beside), 240) << p.x() << "," << p.y();
    EXPECT_GT(qBlue(beside), 240) << p.x() << "," << p.y();
  }
  // The bubble itself and its arrow's tip are drawn.
  const QRgb inside = screenPixel(widget, QPoint(w / 2, h / 2));
  // The range is 241 to 249, so neither the parent's white (255) nor black can pass for the
  // bubble's fill.
  EXPECT_NEAR(qRed(inside), 245, 4);
  // Widget y runs down, so h - 2 is almost at the bottom edge, where the arrow points at the
  // anchor below. The tip belongs to the mask and the corner beside it does not.
  EXPECT_TRUE(widget->mask().contains(QPoint(w / 2, h - 2)));
  EXPECT_FALSE(widget->mask().contains(QPoint(3, h - 3)));
  if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR"))
    QGuiApplication::primaryScreen()->grabWindow(0).save(qEnvironmentVariable("VG_UI_GRAB_DIR") +
                                                          QStringLiteral("/popover-without-compositor.png"));
  popover->close(ModalResponseCancel);
  parent->close();
}

TEST(TranslucentWindows, WithACompositorTheWindowBlendsAndIsWhole) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  // Declared before the window, so it holds the selection through the whole test and is destroyed
  // only after the window's reference is released.
  StandInCompositor compositor;
  ASSERT_TRUE(compositor.ok());
  ASSERT_TRUE(displayComposites());
  Ref<Window> window = Window::create(makeRect(100, 200, 200, 100), WindowStyleBorderless);
  window->setOpaque(false);
  EXPECT_TRUE(window->widget()->testAttribute(Qt::WA_TranslucentBackground));
  window->orderFront();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()->windowHandle()));
  // An empty region means that no mask was set: the window keeps its full rectangle and leaves the
  // see-through parts to blending.
  EXPECT_TRUE(window->widget()->mask().isEmpty());
  window->close();
}

// Compares the hint of a titled window made key with that of a borderless one merely ordered
// front. It reads what each window asks for, not where the focus went, so it needs no window
// manager.
TEST(TranslucentWindows, OnlyWindowsThatBecomeKeyTakeTheFocus) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  Ref<Window> titled = Window::create(makeRect(100, 200, 200, 100), WindowStyleTitled);
  Ref<Window> palette = Window::create(makeRect(100, 400, 200, 40), WindowStyleBorderless);
  titled->makeKeyAndOrderFront();
  palette->orderFront();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(palette->widget()->windowHandle()));
  EXPECT_TRUE(acceptsFocusFromWindowManager(titled->widget()));
  EXPECT_FALSE(acceptsFocusFromWindowManager(palette->widget()));
  palette->close();
  titled->close();
}

}  // namespace
}  // namespace vg
