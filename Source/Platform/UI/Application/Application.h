// The application: the Qt application object, action dispatch by name along the
// responder chains with validation, key and main window, the current event, and
// termination through the delegate.
#pragma once
#include <exception>
#include <QString>
#include <memory>
#include <vector>

#include "Platform/UI/Responder/Responder.h"
#include "Platform/UI/WidgetApplication.h"

class QApplication;

namespace vg {

class Window;

enum class TerminateReply { Cancel = 0, Now = 1, Later = 2 };

// What the application asks its delegate (a runtime object that may also implement actions).
class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate() = default;
  virtual TerminateReply applicationShouldTerminate(class Application&) { return TerminateReply::Now; }
  virtual void applicationWillTerminate(class Application&) {}
};

extern const QString ApplicationWillTerminateNotification;
extern const QString ApplicationDidBecomeActiveNotification;
extern const QString ApplicationDidResignActiveNotification;

class Application : public Responder {
  VG_OBJECT(Application, Responder)

 public:
  Application();
  ~Application() override;
  static Application& shared();

  // Why the interface cannot start here, as one line naming the missing display and
  // how to run under xvfb-run; empty when it can.
  static QString displayProblem(const QString& program = QStringLiteral("vignora"));
  // Makes the Qt application object; on failure prints displayProblem() on standard
  // error and answers false (Qt is never asked to open a display it cannot reach).
  static bool start(int& argc, char** argv);
  // Runs the main loop until terminate (at once when a quit was already decided);
  // answers the exit code.
  int run();
  // Ends the Qt application object made by start; call before main returns (Qt's own
  // state is gone by the time static objects are destroyed).
  static void shutdown();
  // The desktop entry the program's windows belong to ("vignora" for vignora.desktop)
  // and their icon: the icon theme's of that name when installed, else the PNGs of
  // `hicolorFolder` (a program run from its build folder). The icon is looked up once
  // the first window has been drawn, off the way to the first frame.
  static void setDesktopEntry(const QString& name, const QString& hicolorFolder);

  Object* delegate() const { return m_delegate.lock().get(); }
  void setDelegate(Object* delegate) { m_delegate = WeakRef<Object>(delegate); }
  // The last responder of every search (the document controller, when there is one).
  Object* documentController() const { return m_documentController.lock().get(); }
  void setDocumentController(Object* controller) { m_documentController = WeakRef<Object>(controller); }

  // Windows.
  Window* keyWindow() const;
  Window* mainWindow() const;
  std::vector<Ref<Window>> windows() const;
  // Called by windows.
  void registerWindow(Window* window);
  void unregisterWindow(Window* window);
  void setKeyWindow(Window* window);
  void setMainWindow(Window* window);

  // Activation, followed from Qt's application state: deactivating hides the visible
  // windows that hide on deactivation (never a modal window or a sheet); activating
  // shows those again, unless the program has ordered them out or closed them since.
  bool isActive() const { return m_active; }
  void setActive(bool active);
  // Called by a window the program orders out: it stays hidden on activation.
  void windowOrderedOut(Window* window);

  // The event being handled (a loop's last event while one runs).
  Event* currentEvent() const;
  void setCurrentEvent(Event* event);

  // Actions. With a target, the target alone; without, the key window's first
  // responder chain and delegate, then the main window's, then the application, its
  // delegate and the document controller.
  Object* targetForAction(const QString& action, Object* target = nullptr, Object* sender = nullptr) const;
  bool sendAction(const QString& action, Object* target, Object* sender);
  // Whether an item sending `action` is enabled: someone must implement the action,
  // and that target's validation (where it has one) must agree.
  bool validateAction(const QString& action, Object* target, Object* item) const;

  // Termination: asks the delegate; Now (or no delegate) posts the will-terminate
  // notification and ends the main loop; Later waits for replyToApplicationShouldTerminate.
  // An exception caught where the program can go on: logged with its description.
  void reportException(const std::exception& exception);
  void terminate(Object* sender);
  // The shared colour and font panels, ordered front (the toolbar's Colors and Fonts).
  void orderFrontColorPanel(Object* sender);
  void orderFrontFontPanel(Object* sender);
  template <class B> static void describe(B& b) {
    b.action("terminate:", &Application::terminate);
    b.action("orderFrontColorPanel:", &Application::orderFrontColorPanel);
    b.action("orderFrontFontPanel:", &Application::orderFrontFontPanel);
  }
  void replyToApplicationShouldTerminate(bool shouldTerminate);
  bool isTerminating() const { return m_terminating; }
  // Lets a test that quit go on as if it had not (the main loop was never entered).
  void resetTerminationForTesting() { m_terminating = m_awaitingReply = false; }

 private:
  void finishTermination();

  WeakRef<Object> m_delegate;
  WeakRef<Object> m_documentController;
  WeakRef<Window> m_keyWindow;
  WeakRef<Window> m_mainWindow;
  std::vector<WeakRef<Window>> m_windows;
  std::vector<WeakRef<Window>> m_hiddenOnDeactivate;
  bool m_active = true;
  bool m_terminating = false;
  bool m_awaitingReply = false;
  bool m_running = false;
};

}  // namespace vg
