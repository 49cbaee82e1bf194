// Window controllers: own a window (made by loadWindow on first use), stand after it
// in the responder chain, show and close it, and may hold a content view controller
// and a document.
#pragma once
#include <QString>

#include "Platform/UI/Responder/Responder.h"

namespace vg {

class ViewController;
class Window;

class WindowController : public Responder {
  VG_OBJECT(WindowController, Responder)

 public:
  WindowController();
  ~WindowController() override;

  Window* window();
  bool isWindowLoaded() const { return m_window != nullptr; }
  void setWindow(Window* window);
  // Makes the window; the base makes none. Builders of interface files override it.
  virtual void loadWindow() {}
  virtual void windowWillLoad() {}
  virtual void windowDidLoad() {}
  // The first showing of a cascading controller's window places it below and right of
  // the window cascaded last, while that one is still shown (kept on its screen).
  void showWindow(Object* sender = nullptr);
  bool shouldCascadeWindows() const { return m_shouldCascadeWindows; }
  void setShouldCascadeWindows(bool flag) { m_shouldCascadeWindows = flag; }
  void close();

  ViewController* contentViewController() const { return m_contentViewController.get(); }
  void setContentViewController(ViewController* controller);
  Object* document() const { return m_document.lock().get(); }
  void setDocument(Object* document) { m_document = WeakRef<Object>(document); }
  const QString& windowFrameAutosaveName() const { return m_autosaveName; }
  void setWindowFrameAutosaveName(const QString& name);

  // After the window: the window's delegate, then the document (in sendAction).
  Responder* naturalNextResponder() const override { return nullptr; }

 private:
  Ref<Window> m_window;
  Ref<ViewController> m_contentViewController;
  WeakRef<Object> m_document;
  QString m_autosaveName;
  bool m_shouldCascadeWindows = false;
  bool m_cascaded = false;
};

}  // namespace vg
