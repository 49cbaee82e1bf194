/*
 * Loads a window on first use, keeps its link back to the controller, and places it when first
 * shown. Everything that needs the window goes through window, which calls windowWillLoad,
 * loadWindow and windowDidLoad in that order; close and the autosave name use only a window that
 * already exists. Cascading shares one weak reference to the last placed window among all
 * controllers.
 */
#include "Platform/UI/Controllers/WindowController.h"

#include "Platform/UI/Controllers/ViewController.h"
#include "Platform/UI/Screens/Screen.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(WindowController)

WindowController::WindowController() = default;

WindowController::~WindowController() {
  if (m_window && m_window->windowController() == this) m_window->setWindowController(nullptr);
}

Window* WindowController::window() {
  // If loadWindow sets no window, this returns null and the next call tries again, including
  // windowWillLoad.
  if (!m_window) {
    windowWillLoad();
    loadWindow();
    if (m_window) windowDidLoad();
  }
  return m_window.get();
}

void WindowController::setWindow(Window* window) {
  if (m_window.get() == window) return;
  if (m_window && m_window->windowController() == this) m_window->setWindowController(nullptr);
  m_window = Ref<Window>(window);
  if (window) {
    window->setWindowController(this);
    // A name given before the window existed is applied now.
    if (!m_autosaveName.isEmpty()) window->setFrameAutosaveName(m_autosaveName);
  }
}

namespace {
// How far each cascaded window steps right and down from the one before.
constexpr double CascadeStep = 24;

// The reference is weak so that cascading does not keep a window alive.
WeakRef<Window>& lastCascadedWindow() {
  static WeakRef<Window> last;
  return last;
}

// Screen coordinates rise upwards: the top left corner steps right and down.
void cascade(Window& window) {
  // The previous window is read before this one takes its place as the last, even when no step
  // follows.
  Ref<Window> previous = lastCascadedWindow().lock();
  lastCascadedWindow() = WeakRef<Window>(&window);
  if (!previous || previous.get() == &window || !previous->isVisible()) return;
  const Rect from = previous->frame();
  Rect frame = window.frame();
  frame.origin.x = from.origin.x + CascadeStep;
  // The tops are aligned, not the origins. After a window at (100, 300) sized 400 by 300, whose
  // top is 600, a 500 by 200 window goes to x 124 and y 600 - 24 - 200 = 376.
  frame.origin.y = from.origin.y + from.size.height - CascadeStep - frame.size.height;
  // Off the screen's free area: start again at its top left.
  if (Ref<Screen> screen = previous->screen()) {
    const Rect visible = screen->visibleFrame();
    // Only the right and bottom edges are checked, as steps go right and down.
    if (frame.origin.x + frame.size.width > visible.origin.x + visible.size.width || frame.origin.y < visible.origin.y) {
      frame.origin.x = visible.origin.x;
      frame.origin.y = visible.origin.y + visible.size.height - frame.size.height;
    }
  }
  window.setFrame(frame);
}
}  // namespace

void WindowController::showWindow(Object* sender) {
  Window* w = window();
  if (!w) return;
  // Cascading happens once, so later showings keep the window where it is.
  if (m_shouldCascadeWindows && !m_cascaded) {
    m_cascaded = true;
    cascade(*w);
  }
  w->makeKeyAndOrderFront(sender);
}

void WindowController::close() {
  if (m_window) m_window->close();
}

void WindowController::setContentViewController(ViewController* controller) {
  m_contentViewController = Ref<ViewController>(controller);
  // Loads both the window and the controller's view if needed. A null controller leaves the
  // window's present content in place.
  if (controller)
    if (Window* w = window()) w->setContentView(controller->view());
}

void WindowController::setWindowFrameAutosaveName(const QString& name) {
  m_autosaveName = name;
  if (m_window) m_window->setFrameAutosaveName(name);
}

}  // namespace vg
