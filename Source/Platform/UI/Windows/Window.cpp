#include "Platform/UI/Windows/Window.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <cmath>

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Controllers/WindowController.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Events/EventSource.h"
#include "Platform/UI/Screens/Screen.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/CursorRectTable.h"
#include "Platform/UI/Windows/WindowWidget.h"

namespace vg {

VG_DEFINE_CLASS(Window)
VG_DEFINE_CLASS(Panel)

const QString WindowDidBecomeKeyNotification = QStringLiteral("NSWindowDidBecomeKeyNotification");
const QString WindowDidResignKeyNotification = QStringLiteral("NSWindowDidResignKeyNotification");
const QString WindowDidBecomeMainNotification = QStringLiteral("NSWindowDidBecomeMainNotification");
const QString WindowDidResignMainNotification = QStringLiteral("NSWindowDidResignMainNotification");
const QString WindowWillCloseNotification = QStringLiteral("NSWindowWillCloseNotification");
const QString WindowDidResizeNotification = QStringLiteral("NSWindowDidResizeNotification");
const QString WindowDidMoveNotification = QStringLiteral("NSWindowDidMoveNotification");

namespace {

void post(const QString& name, Window* window) { NotificationCenter::defaultCenter().postNotificationName(name, window); }

// Marks the window's dispatch for the event source, so a loop started inside ends with it.
struct DispatchScope {
  DispatchScope(Event& event, View* view) { EventSource::shared().beginDispatch(event, view); }
  ~DispatchScope() { EventSource::shared().endDispatch(); }
};

QString autosaveKey(const QString& name) { return QStringLiteral("NSWindow Frame ") + name; }

}  // namespace

Window::Window() : m_cursorRects(std::make_unique<CursorRectTable>(*this)) {}

Window::~Window() {
  Application::shared().unregisterWindow(this);
  if (m_contentView) {
    m_contentView->setWindowRecursively(nullptr);
    if (QWidget* w = m_contentView->widget()) w->setParent(nullptr);
  }
  if (m_widget) {
    m_widget->detachWindow();
    delete m_widget;
    m_widget = nullptr;
  }
}

Ref<Window> Window::create(const Rect& contentRect, unsigned styleMask) {
  auto window = make<Window>();
  window->initWithContentRect(contentRect, styleMask);
  return window;
}

unsigned Window::widgetFlags() const {
  unsigned flags = Qt::Window;
  if (m_styleMask == WindowStyleBorderless) flags |= Qt::FramelessWindowHint;
  if (m_level == WindowLevel::Floating) flags |= Qt::WindowStaysOnTopHint;
  return flags;
}

void Window::initWithContentRect(const Rect& contentRect, unsigned styleMask) {
  m_styleMask = styleMask;
  m_frame = contentRect;
  if (haveWidgetApplication() && !m_widget) {
    m_widget = new WindowWidget(this, Qt::WindowFlags(int(widgetFlags())));
    const Rect qt = Screen::rectToQt(contentRect);
    m_widget->setGeometry(int(std::lround(qt.origin.x)), int(std::lround(qt.origin.y)),
                          int(std::lround(contentRect.size.width)), int(std::lround(contentRect.size.height)));
  }
  Application::shared().registerWindow(this);
  Ref<View> content = View::create(makeRect(0, 0, contentRect.size.width, contentRect.size.height));
  content->setAutoresizingMask(ViewWidthSizable | ViewHeightSizable);
  setContentView(content.get());
  resetNextResponder();
}

QWidget* Window::widget() const { return m_widget; }

View* Window::contentView() const { return m_contentView.get(); }

void Window::setContentView(View* view) {
  if (view == m_contentView.get()) return;
  Ref<View> hold(view);
  if (m_contentView) {
    Ref<View> old = m_contentView;
    EventSource::shared().viewWillLeaveWindow(old.get());
    old->viewWillMoveToWindow(nullptr);
    m_contentView = nullptr;
    old->setWindowRecursively(nullptr);
    if (QWidget* w = old->widget()) {
      w->hide();
      w->setParent(nullptr);
    }
    old->relinkResponders();
    old->viewDidMoveToWindow();
  }
  if (!view) return;
  view->removeFromSuperview();
  view->viewWillMoveToWindow(this);
  m_contentView = hold;
  view->ensureWidget();
  if (QWidget* w = view->widget()) w->setParent(m_widget);
  view->setFrame(makeRect(0, 0, contentSize().width, contentSize().height));
  view->setWindowRecursively(this);
  view->updateWidgetGeometry();
  if (QWidget* w = view->widget()) w->setVisible(!view->isHidden() && m_widget);
  view->relinkResponders();
  view->viewDidMoveToWindow();
  m_cursorRects->invalidate();
}

void Window::applyTitle() {
  if (!m_widget) return;
  m_widget->setWindowTitle(m_title + QStringLiteral("[*]"));
  m_widget->setWindowModified(m_documentEdited);
}

void Window::setTitle(const QString& title) {
  m_title = title;
  applyTitle();
}

void Window::setDocumentEdited(bool edited) {
  m_documentEdited = edited;
  applyTitle();
}

// ---- Geometry ----------------------------------------------------------------------

Size Window::contentSize() const {
  if (m_widget) return makeSize(m_widget->width(), m_widget->height());
  return m_frame.size;
}

Rect Window::frame() const {
  if (!m_widget) return m_frame;
  const QRect g = m_widget->geometry();
  return Screen::rectFromQt(g.x(), g.y(), g.width(), g.height());
}

void Window::setFrame(const Rect& frame, bool display) {
  if (!std::isfinite(frame.origin.x) || !std::isfinite(frame.origin.y) || !(frame.size.width >= 0) ||
      !(frame.size.height >= 0))
    return;
  m_frame = frame;
  if (m_widget) {
    const Rect qt = Screen::rectToQt(frame);
    m_widget->setGeometry(int(std::lround(qt.origin.x)), int(std::lround(qt.origin.y)),
                          int(std::lround(frame.size.width)), int(std::lround(frame.size.height)));
  }
  widgetResized();
  if (display && m_widget) m_widget->update();
}

void Window::setFrameOrigin(Point origin) { setFrame({origin, frame().size}); }
void Window::setContentSize(Size size) { setFrame({frame().origin, size}); }

void Window::center() {
  Ref<Screen> screen = this->screen();
  if (!screen) return;
  const Rect visible = screen->visibleFrame();
  const Size size = frame().size;
  setFrameOrigin(makePoint(std::round(visible.origin.x + (visible.size.width - size.width) / 2),
                           std::round(visible.origin.y + (visible.size.height - size.height) * 2 / 3)));
}

void Window::widgetResized() {
  const Size size = contentSize();
  if (m_contentView && m_contentView->frame().size != size) {
    m_contentView->setFrame(makeRect(0, 0, size.width, size.height));
    m_cursorRects->invalidate();
    post(WindowDidResizeNotification, this);
  }
  if (m_contentView) m_contentView->updateWidgetGeometry();
  if (!m_autosaveName.isEmpty()) saveFrameUsingName(m_autosaveName);
}

void Window::widgetMoved() {
  post(WindowDidMoveNotification, this);
  if (!m_autosaveName.isEmpty()) saveFrameUsingName(m_autosaveName);
}

// ---- Ordering, key and main --------------------------------------------------------

bool Window::isVisible() const { return m_widget ? m_widget->isVisible() : false; }

void Window::orderFront(Object*) {
  m_closed = false;
  Application::shared().registerWindow(this);
  if (m_widget) {
    m_widget->show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) m_widget->raise();
  }
}

void Window::orderOut(Object*) {
  if (m_widget) m_widget->hide();
  if (isKeyWindow()) Application::shared().setKeyWindow(nullptr);
  if (isMainWindow()) Application::shared().setMainWindow(nullptr);
}

void Window::makeKeyAndOrderFront(Object* sender) {
  orderFront(sender);
  makeKeyWindow();
  makeMainWindow();
}

bool Window::isKeyWindow() const { return Application::shared().keyWindow() == this; }
bool Window::isMainWindow() const { return Application::shared().mainWindow() == this; }

bool Window::canBecomeKeyWindow() const { return (m_styleMask & (WindowStyleTitled | WindowStyleResizable)) != 0; }

bool Window::canBecomeMainWindow() const { return canBecomeKeyWindow() && (m_styleMask & WindowStyleTitled); }

void Window::makeKeyWindow() {
  if (!canBecomeKeyWindow()) return;
  if (m_widget) {
    m_widget->activateWindow();  // with no window manager, the only way a window becomes active
    m_widget->setFocus(Qt::ActiveWindowFocusReason);
  }
  Application::shared().setKeyWindow(this);
}

void Window::makeMainWindow() {
  if (canBecomeMainWindow()) Application::shared().setMainWindow(this);
}

void Window::becomeKeyWindow() {
  if (auto* d = dynamic_cast<WindowDelegate*>(delegate())) d->windowDidBecomeKey(*this);
  post(WindowDidBecomeKeyNotification, this);
}

void Window::resignKeyWindow() {
  if (auto* d = dynamic_cast<WindowDelegate*>(delegate())) d->windowDidResignKey(*this);
  post(WindowDidResignKeyNotification, this);
}

void Window::becomeMainWindow() { post(WindowDidBecomeMainNotification, this); }
void Window::resignMainWindow() { post(WindowDidResignMainNotification, this); }

void Window::widgetActivated(bool active) {
  if (active) {
    if (canBecomeKeyWindow()) Application::shared().setKeyWindow(this);
    makeMainWindow();
  }
}

void Window::setLevel(WindowLevel level) {
  m_level = level;
  if (!m_widget) return;
  const bool visible = m_widget->isVisible();
  m_widget->setWindowFlag(Qt::WindowStaysOnTopHint, level == WindowLevel::Floating);
  if (visible) m_widget->show();
}

// ---- Closing -----------------------------------------------------------------------

void Window::performClose(Object*) {
  Ref<Object> d(delegate());
  if (auto* wd = dynamic_cast<WindowDelegate*>(d.get()); wd && !wd->windowShouldClose(*this)) return;
  close();
}

void Window::close() {
  if (m_closed) return;
  Ref<Window> hold(this);
  m_closed = true;
  EventSource::shared().windowWillClose(this);
  if (auto* d = dynamic_cast<WindowDelegate*>(delegate())) d->windowWillClose(*this);
  post(WindowWillCloseNotification, this);
  if (isKeyWindow()) Application::shared().setKeyWindow(nullptr);
  if (isMainWindow()) Application::shared().setMainWindow(nullptr);
  if (m_widget && m_widget->isVisible()) m_widget->closeFromWindow();
  Application::shared().unregisterWindow(this);
}

bool Window::widgetCloseRequested() {
  Ref<Object> d(delegate());
  if (auto* wd = dynamic_cast<WindowDelegate*>(d.get()); wd && !wd->windowShouldClose(*this)) return false;
  Ref<Window> hold(this);
  if (m_widget) m_widget->detachWindow();  // the widget is closing already
  WindowWidget* widget = m_widget;
  m_widget = nullptr;
  close();
  m_widget = widget;
  if (m_widget) m_widget->attachWindow(this);
  return true;
}

// ---- Responders --------------------------------------------------------------------

Responder* Window::firstResponder() const {
  Responder* r = m_firstResponder.lock().get();
  return r ? r : const_cast<Window*>(this);
}

bool Window::makeFirstResponder(Responder* responder) {
  Ref<Responder> current(firstResponder());
  if (current.get() == responder) return true;
  if (current.get() != this && !current->resignFirstResponder()) return false;
  if (!responder || responder == this) {
    m_firstResponder = nullptr;
    return true;
  }
  if (!responder->acceptsFirstResponder() || !responder->becomeFirstResponder()) {
    m_firstResponder = nullptr;
    return false;
  }
  m_firstResponder = WeakRef<Responder>(responder);
  return true;
}

WindowController* Window::windowController() const { return m_windowController.lock().get(); }

void Window::setWindowController(WindowController* controller) {
  m_windowController = WeakRef<WindowController>(controller);
  resetNextResponder();
}

Responder* Window::naturalNextResponder() const { return windowController(); }

// ---- Events ------------------------------------------------------------------------

void Window::dispatchMouseDown(Event& event) {
  View* hit = m_contentView ? m_contentView->hitTest(event.locationInWindow()) : nullptr;
  Ref<Responder> target(hit ? static_cast<Responder*>(hit) : this);
  if (hit && hit->acceptsFirstResponder() && firstResponder() != hit) makeFirstResponder(hit);
  m_mouseDownView = WeakRef<View>(hit);
  DispatchScope scope(event, hit);
  target->dispatchEvent(event);
}

void Window::sendEvent(Event& event) {
  Ref<Window> hold(this);
  Ref<Event> keep(&event);
  Application::shared().setCurrentEvent(&event);
  switch (event.type()) {
    case EventType::LeftMouseDown:
    case EventType::RightMouseDown:
    case EventType::OtherMouseDown:
      dispatchMouseDown(event);
      break;
    case EventType::LeftMouseDragged:
    case EventType::RightMouseDragged:
    case EventType::OtherMouseDragged:
    case EventType::LeftMouseUp:
    case EventType::RightMouseUp:
    case EventType::OtherMouseUp: {
      Ref<View> view = m_mouseDownView.lock();
      Ref<Responder> target(view ? static_cast<Responder*>(view.get()) : this);
      if (event.type() == EventType::LeftMouseUp || event.type() == EventType::RightMouseUp ||
          event.type() == EventType::OtherMouseUp)
        m_mouseDownView = nullptr;
      DispatchScope scope(event, nullptr);
      target->dispatchEvent(event);
      break;
    }
    case EventType::MouseMoved: {
      m_cursorRects->pointerMoved(event.locationInWindow());
      if (m_acceptsMouseMoved) {
        DispatchScope scope(event, nullptr);
        Ref<Responder>(firstResponder())->mouseMoved(event);
      }
      break;
    }
    case EventType::ScrollWheel:
    case EventType::Magnify:
    case EventType::Rotate: {
      View* hit = m_contentView ? m_contentView->hitTest(event.locationInWindow()) : nullptr;
      Ref<Responder> target(hit ? static_cast<Responder*>(hit) : this);
      DispatchScope scope(event, nullptr);
      target->dispatchEvent(event);
      break;
    }
    case EventType::KeyDown:
    case EventType::KeyUp:
    case EventType::FlagsChanged: {
      DispatchScope scope(event, nullptr);
      Ref<Responder>(firstResponder())->dispatchEvent(event);
      break;
    }
    default:
      break;
  }
}

Point Window::mouseLocationOutsideOfEventStream() const {
  if (!m_widget) return {};
  const QPoint p = m_widget->mapFromGlobal(QCursor::pos());
  return makePoint(p.x(), m_widget->height() - p.y());
}

// ---- Coordinates -------------------------------------------------------------------

Rect Window::convertRectToScreen(const Rect& rect) const {
  const Point origin = frame().origin;
  return makeRect(rect.origin.x + origin.x, rect.origin.y + origin.y, rect.size.width, rect.size.height);
}

Rect Window::convertRectFromScreen(const Rect& rect) const {
  const Point origin = frame().origin;
  return makeRect(rect.origin.x - origin.x, rect.origin.y - origin.y, rect.size.width, rect.size.height);
}

Point Window::convertPointToScreen(Point point) const { return convertRectToScreen({point, {}}).origin; }
Point Window::convertPointFromScreen(Point point) const { return convertRectFromScreen({point, {}}).origin; }

double Window::backingScaleFactor() const { return m_widget ? m_widget->devicePixelRatioF() : 1; }

Ref<Screen> Window::screen() const {
  if (m_widget && m_widget->screen()) return Screen::forQScreen(m_widget->screen());
  return Screen::menuBarScreen();
}

// ---- Cursor rects ------------------------------------------------------------------

void Window::invalidateCursorRectsForView(View*) { m_cursorRects->invalidate(); }
void Window::resetCursorRects() { m_cursorRects->rebuild(); }
void Window::discardCursorRects() { m_cursorRects->discardAll(); }

// ---- Frame autosave ----------------------------------------------------------------

bool Window::setFrameAutosaveName(const QString& name) {
  if (name == m_autosaveName) return true;
  if (!name.isEmpty()) {
    for (const Ref<Window>& other : Application::shared().windows())
      if (other.get() != this && other->m_autosaveName == name) return false;
  }
  m_autosaveName = name;
  if (!name.isEmpty() && !setFrameUsingName(name)) saveFrameUsingName(name);
  return true;
}

void Window::saveFrameUsingName(const QString& name) const {
  if (name.isEmpty()) return;
  const Rect f = frame();
  UserDefaults::standardUserDefaults().setObjectForKey(
      Value(QStringLiteral("%1 %2 %3 %4").arg(f.origin.x).arg(f.origin.y).arg(f.size.width).arg(f.size.height)),
      autosaveKey(name));
}

bool Window::setFrameUsingName(const QString& name) {
  std::optional<QString> saved = UserDefaults::standardUserDefaults().stringForKey(autosaveKey(name));
  if (!saved) return false;
  const QStringList parts = saved->split(u' ', Qt::SkipEmptyParts);
  if (parts.size() != 4) return false;
  double v[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    v[i] = parts[i].toDouble(&ok);
    if (!ok || !std::isfinite(v[i])) return false;
  }
  if (!(v[2] > 0) || !(v[3] > 0) || v[2] > 100000 || v[3] > 100000) return false;
  const QString keep = m_autosaveName;
  m_autosaveName.clear();  // not saved back while applying
  setFrame(makeRect(v[0], v[1], v[2], v[3]));
  m_autosaveName = keep;
  return true;
}

void Window::display() {
  if (m_widget) m_widget->repaint();
}

void Window::displayIfNeeded() {
  if (m_widget) QCoreApplication::sendPostedEvents(m_widget, QEvent::UpdateRequest);
}

// ---- Panel -------------------------------------------------------------------------

Panel::Panel() { setLevel(WindowLevel::Floating); }

Ref<Panel> Panel::create(const Rect& contentRect, unsigned styleMask) {
  auto panel = make<Panel>();
  panel->initWithContentRect(contentRect, styleMask);
  return panel;
}

unsigned Panel::widgetFlags() const { return Window::widgetFlags() | Qt::Tool; }

}  // namespace vg
