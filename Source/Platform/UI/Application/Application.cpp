/*
 * Ties the Qt application object to the program's windows, actions and termination. start checks
 * the display, makes the QApplication and installs the event filters; run enters the main loop,
 * and shutdown closes the windows before deleting the QApplication. Qt's state changes reach
 * setActive through a filter, while windows report themselves through the register, key and main
 * calls. Windows, delegate and document controller are held weakly, so lookups can come back null.
 * Actions go through targetForAction both when sent and when validated, and terminate leads to
 * finishTermination directly or after a delayed reply.
 */
#include "Platform/UI/Application/Application.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QFileInfo>
#include <QTimer>
#include <QtGui/qevent.h>
#include <cstdio>
#include <xcb/xcb.h>

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/OperationQueue.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Events/EventSource.h"
#include "Platform/UI/Windows/ModalSession.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(Application)

const QString ApplicationWillTerminateNotification = QStringLiteral("NSApplicationWillTerminateNotification");
const QString ApplicationDidBecomeActiveNotification = QStringLiteral("NSApplicationDidBecomeActiveNotification");
const QString ApplicationDidResignActiveNotification = QStringLiteral("NSApplicationDidResignActiveNotification");

namespace {

// Deleted by shutdown only, never by a static destructor.
QApplication*& ownedQtApplication() {
  // Handed out by reference so that start can fill the slot and shutdown can empty it. It stays
  // null when the QApplication was made elsewhere, and shutdown then does nothing.
  static QApplication* app = nullptr;
  return app;
}

// Follows Qt's application state changes.
class ApplicationStateFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    // A filter on the application object sees events for other objects too, so the receiver is
    // checked as well as the type.
    if (object == QCoreApplication::instance() && event->type() == QEvent::ApplicationStateChange)
      Application::shared().setActive(static_cast<QApplicationStateChangeEvent*>(event)->applicationState() ==
                                      Qt::ApplicationActive);
    return false;
  }
};

// The windows' icon: the theme's of the name, else the PNGs of the hicolor folder.
void applyWindowIcon(const QString& name, const QString& hicolorFolder) {
  QIcon icon = QIcon::fromTheme(name);
  if (icon.isNull()) {
    for (const QFileInfo& size : QDir(hicolorFolder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      // A size folder such as 48x48 contributes 48x48/apps/<name>.png; folders without that file
      // are skipped, and with no file at all the window icon is left unchanged.
      const QString file = size.filePath() + QStringLiteral("/apps/") + name + QStringLiteral(".png");
      if (QFileInfo(file).isFile()) icon.addFile(file);
    }
  }
  if (!icon.isNull()) QApplication::setWindowIcon(icon);
}

// Sets the icon once the first window has been exposed (and so drawn): the theme lookup
// and the decoding of every size stay off the way to the first frame.
class WindowIconAfterFirstExpose : public QObject {
 public:
  WindowIconAfterFirstExpose(const QString& name, const QString& hicolorFolder)
      : QObject(QCoreApplication::instance()), m_name(name), m_folder(hicolorFolder) {
    // The application object is the parent, so this helper is freed with it even if no window is
    // ever exposed.
    QCoreApplication::instance()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Expose && object->isWindowType() && !m_queued) {
      m_queued = true;
      QCoreApplication::instance()->removeEventFilter(this);
      // Queued: the exposed window draws first.
      QTimer::singleShot(0, this, [this] {
        applyWindowIcon(m_name, m_folder);
        // Deferred because the object is still running its own timer callback.
        deleteLater();
      });
    }
    return false;
  }

 private:
  QString m_name, m_folder;
  bool m_queued = false;
};

}  // namespace

Application::Application() = default;
Application::~Application() = default;

Application& Application::shared() {
  static Ref<Application> app = make<Application>();
  return *app;
}

QString Application::displayProblem(const QString& program) {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  const QString hint = QStringLiteral("; run it on a desktop, or without one as: xvfb-run -a %1").arg(program);
  // An unset or empty QT_QPA_PLATFORM is treated like xcb and goes on to the DISPLAY test below;
  // "offscreen" returns from here with no problem.
  if (!platform.isEmpty() && !platform.startsWith("xcb")) {
    if (platform.startsWith("wayland") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
      return QStringLiteral("%1: cannot start the interface: no Wayland display (WAYLAND_DISPLAY is not set)%2")
          .arg(program, hint);
    return {};  // offscreen, minimal, vnc...: no display needed
  }
  const QByteArray display = qgetenv("DISPLAY");
  if (display.isEmpty())
    return QStringLiteral("%1: cannot start the interface: no display (DISPLAY is not set)%2").arg(program, hint);
  xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
  // xcb_connect reports failure through the connection's error state, not by a null result, and a
  // failed connection must still be disconnected.
  const bool failed = !connection || xcb_connection_has_error(connection);
  if (connection) xcb_disconnect(connection);
  if (failed)
    return QStringLiteral("%1: cannot start the interface: cannot open display \"%2\"%3")
        .arg(program, QString::fromLocal8Bit(display), hint);
  return {};
}

bool Application::start(int& argc, char** argv) {
  // Makes repeated calls harmless and accepts a QApplication that already exists, without taking
  // ownership of it.
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) return true;
  const QString program = argc > 0 && argv[0] ? QFileInfo(QString::fromLocal8Bit(argv[0])).fileName() : QStringLiteral("vignora");
  const QString problem = displayProblem(program);
  if (!problem.isEmpty()) {
    std::fprintf(stderr, "%s\n", problem.toLocal8Bit().constData());
    return false;
  }
  // Qt keeps references to argc and argv, so both must stay valid as long as this object lives.
  ownedQtApplication() = new QApplication(argc, argv);
  ownedQtApplication()->installEventFilter(new ApplicationStateFilter(ownedQtApplication()));
  EventSource::shared().installFilter();
  shared();
  return true;
}

void Application::shutdown() {
  QApplication* app = ownedQtApplication();
  if (!app) return;
  // windows() returns a separate list of strong references, so a window that unregisters while
  // closing does not disturb the loop.
  for (const Ref<Window>& window : shared().windows()) window->close();
  // Work still running in the background would outlive the libraries it calls.
  OperationQueue::finishBackgroundOperationsForExit(10000);
  shared().setCurrentEvent(nullptr);
  // Emptied before the delete, so that a second shutdown call, even one made during destruction,
  // returns early.
  ownedQtApplication() = nullptr;
  delete app;
}

void Application::setDesktopEntry(const QString& name, const QString& hicolorFolder) {
  if (!haveWidgetApplication()) return;
  QGuiApplication::setDesktopFileName(name);
  new WindowIconAfterFirstExpose(name, hicolorFolder);  // owned by the application object
}

int Application::run() {
  if (!QCoreApplication::instance()) return 1;
  // A quit decided before the loop started has nothing left to run.
  if (m_terminating) return 0;
  // Tells finishTermination that there is a main loop to end.
  m_running = true;
  const int status = QCoreApplication::exec();
  m_running = false;
  return status;
}

// The strong reference from lock() ends with this statement, so the raw pointer is good only while
// something else owns the window. Callers that run other code take their own Ref.
Window* Application::keyWindow() const { return m_keyWindow.lock().get(); }
Window* Application::mainWindow() const { return m_mainWindow.lock().get(); }
Event* Application::currentEvent() const { return EventSource::shared().currentEvent(); }
void Application::setCurrentEvent(Event* event) { EventSource::shared().setCurrentEvent(event); }

std::vector<Ref<Window>> Application::windows() const {
  std::vector<Ref<Window>> result;
  // Windows already destroyed are skipped here; their entries are removed at the next register or
  // unregister call.
  for (const WeakRef<Window>& w : m_windows)
    if (Ref<Window> window = w.lock()) result.push_back(window);
  return result;
}

void Application::registerWindow(Window* window) {
  std::erase_if(m_windows, [](const WeakRef<Window>& w) { return w.expired(); });
  // Registering the same window twice keeps one entry, so windows() does not list it twice.
  for (const WeakRef<Window>& w : m_windows)
    if (w.identity() == window) return;
  m_windows.emplace_back(window);
}

void Application::unregisterWindow(Window* window) {
  std::erase_if(m_windows, [&](const WeakRef<Window>& w) { return w.identity() == window || w.expired(); });
  // Also drops the window from the list to show again on activation.
  windowOrderedOut(window);
  // The key and main slots are emptied directly, without the resign calls that setKeyWindow and
  // setMainWindow make.
  if (m_keyWindow.identity() == window) m_keyWindow = nullptr;
  if (m_mainWindow.identity() == window) m_mainWindow = nullptr;
}

void Application::windowOrderedOut(Window* window) {
  std::erase_if(m_hiddenOnDeactivate, [&](const WeakRef<Window>& w) { return w.identity() == window || w.expired(); });
}

void Application::setActive(bool active) {
  // Repeated states post nothing. Since m_active starts out true, a first report of the active
  // state is also ignored.
  if (active == m_active) return;
  m_active = active;
  Ref<Application> hold(this);
  if (!active) {
    m_hiddenOnDeactivate.clear();
    for (const Ref<Window>& window : windows()) {
      if (!window->hidesOnDeactivate() || !window->isVisible()) continue;
      // Hiding a modal window or a sheet would end its modality in Qt.
      if (isModalWindow(window.get()) || sheetParent(window.get())) continue;
      window->orderOut(nullptr);
      // Added after orderOut: a windowOrderedOut call made during it would erase an entry added
      // earlier.
      m_hiddenOnDeactivate.emplace_back(window.get());
    }
    NotificationCenter::defaultCenter().postNotificationName(ApplicationDidResignActiveNotification, this);
    return;
  }
  // Moved to a local list because orderFront can run code that changes the member; the clear then
  // leaves the moved-from vector definitely empty.
  const std::vector<WeakRef<Window>> hidden = std::move(m_hiddenOnDeactivate);
  m_hiddenOnDeactivate.clear();
  for (const WeakRef<Window>& weak : hidden)
    if (Ref<Window> window = weak.lock(); window && !window->isClosed()) window->orderFront(nullptr);
  NotificationCenter::defaultCenter().postNotificationName(ApplicationDidBecomeActiveNotification, this);
}

void Application::setKeyWindow(Window* window) {
  Ref<Window> old = m_keyWindow.lock();
  if (old.get() == window) return;
  // Stored before the two calls below, so that code they run already sees the new key window, and
  // a nested call with the same window returns at once. The old window resigns before the new one
  // takes over; null just clears the slot.
  m_keyWindow = WeakRef<Window>(window);
  if (old) old->resignKeyWindow();
  if (window) window->becomeKeyWindow();
}

void Application::setMainWindow(Window* window) {
  Ref<Window> old = m_mainWindow.lock();
  if (old.get() == window) return;
  // Follows the same order as setKeyWindow, on its own slot: one window may be both key and main.
  m_mainWindow = WeakRef<Window>(window);
  if (old) old->resignMainWindow();
  if (window) window->becomeMainWindow();
}

namespace {

// The first responder of the window's chain that implements the action, else its delegate.
Object* searchWindow(Window* window, const QString& action) {
  if (!window) return nullptr;
  Responder* first = window->firstResponder();
  // With no first responder the search starts at the window itself.
  if (!first) first = window;
  int guard = 0;
  // The guard ends the walk after 1000 responders, so a chain that loops back on itself cannot
  // hang the search.
  for (Responder* r = first; r && guard < 1000; r = r->nextResponder(), ++guard)
    if (r->respondsToAction(action)) return r;
  if (Object* delegate = window->delegate(); objectRespondsToAction(delegate, action)) return delegate;
  return nullptr;
}

}  // namespace

Object* Application::targetForAction(const QString& action, Object* target, Object*) const {
  // An explicit target that lacks the action gives null; the search does not fall back to the
  // responder chains.
  if (target) return objectRespondsToAction(target, action) ? target : nullptr;
  Window* key = keyWindow();
  Window* main = mainWindow();
  if (Object* found = searchWindow(key, action)) return found;
  // When one window is both key and main, its chain has already been searched.
  if (main != key)
    if (Object* found = searchWindow(main, action)) return found;
  // An action such as "terminate:", registered in describe, ends up here when neither window's
  // chain nor delegate takes it.
  if (respondsToAction(action)) return const_cast<Application*>(this);
  if (Object* d = delegate(); objectRespondsToAction(d, action)) return d;
  if (Object* c = documentController(); objectRespondsToAction(c, action)) return c;
  return nullptr;
}

bool Application::sendAction(const QString& action, Object* target, Object* sender) {
  // A strong reference, since the action may release its own receiver.
  Ref<Object> receiver(targetForAction(action, target, sender));
  const bool performed = receiver && objectPerformAction(receiver.get(), action, sender);
  // The key window is looked up after the action, which may have changed or closed it. An action
  // that was not performed triggers no update.
  if (Ref<Window> key(keyWindow()); performed && key && !key->isClosed()) key->update();
  return performed;
}

bool Application::validateAction(const QString& action, Object* target, Object* item) const {
  // Uses the same search as sendAction, so the item is validated by the object that would receive
  // the action.
  Object* receiver = targetForAction(action, target, item);
  if (!receiver) return false;
  // A receiver without its own validation leaves the item enabled.
  if (auto* validator = dynamic_cast<UserInterfaceValidations*>(receiver))
    return validator->validateUserInterfaceItem(action, item);
  return true;
}

void Application::reportException(const std::exception& exception) {
  std::fprintf(stderr, "Exception: %s\n", exception.what());
}

void Application::terminate(Object*) {
  // Ignores further requests while a reply is pending or once termination is decided, so the
  // delegate is not asked twice for one quit.
  if (m_awaitingReply || m_terminating) return;
  Ref<Object> held(delegate());
  // The delegate is stored as an Object and need not implement ApplicationDelegate; if it does
  // not, the reply counts as Now.
  auto* d = dynamic_cast<ApplicationDelegate*>(held.get());
  const TerminateReply reply = d ? d->applicationShouldTerminate(*this) : TerminateReply::Now;
  // Cancel matches neither branch and leaves both flags unset, so a later terminate asks again.
  if (reply == TerminateReply::Later) m_awaitingReply = true;
  else if (reply == TerminateReply::Now) finishTermination();
}

void Application::replyToApplicationShouldTerminate(bool shouldTerminate) {
  // A reply counts once, and only after the delegate answered Later; a stray one is dropped.
  if (!m_awaitingReply) return;
  m_awaitingReply = false;
  if (shouldTerminate) finishTermination();
}

void Application::finishTermination() {
  // Set before the delegate and observers run, so that a terminate call from them returns at once.
  // It also makes a later run() return 0 without entering the loop.
  m_terminating = true;
  Ref<Object> held(delegate());
  if (auto* d = dynamic_cast<ApplicationDelegate*>(held.get())) d->applicationWillTerminate(*this);
  NotificationCenter::defaultCenter().postNotificationName(ApplicationWillTerminateNotification, this);
  // Only the main loop is ended: Qt's exit also marks the thread as quitting, and every
  // event loop started after it (a modal panel's) would then return at once.
  if (m_running && QCoreApplication::instance()) QCoreApplication::exit(0);
}

}  // namespace vg
