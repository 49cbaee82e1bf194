#include "Platform/UI/Controllers/WindowController.h"

#include "Platform/UI/Controllers/ViewController.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(WindowController)

WindowController::WindowController() = default;

WindowController::~WindowController() {
  if (m_window && m_window->windowController() == this) m_window->setWindowController(nullptr);
}

Window* WindowController::window() {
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
    if (!m_autosaveName.isEmpty()) window->setFrameAutosaveName(m_autosaveName);
  }
}

void WindowController::showWindow(Object* sender) {
  if (Window* w = window()) w->makeKeyAndOrderFront(sender);
}

void WindowController::close() {
  if (m_window) m_window->close();
}

void WindowController::setContentViewController(ViewController* controller) {
  m_contentViewController = Ref<ViewController>(controller);
  if (controller)
    if (Window* w = window()) w->setContentView(controller->view());
}

void WindowController::setWindowFrameAutosaveName(const QString& name) {
  m_autosaveName = name;
  if (m_window) m_window->setFrameAutosaveName(name);
}

}  // namespace vg
