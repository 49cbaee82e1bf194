/*
 * Joins a window object to its top-level Qt widget and keeps geometry, ordering, key and main
 * status, child windows, closing and the first responder in step. Without a widget application the
 * object still works on its stored frame. Changes arrive from both sides: callers go through
 * methods such as setFrame and close, while the widget reports what the user or window manager did
 * through the widget... methods. The two paths meet in the same code, so the steps there must
 * tolerate being run twice. Key and main status are held by the application, not here.
 */
#include "Platform/UI/Windows/Window.h"

#include <QApplication>
#include <QCursor>
#include <QInputMethod>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Controllers/WindowController.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Events/EventSource.h"
#include "Platform/UI/Screens/Compositing.h"
#include "Platform/UI/Screens/Screen.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/CursorRectTable.h"
#include "Platform/UI/Windows/WindowWidget.h"

namespace vg {

VG_DEFINE_CLASS(Window)

const QString WindowDidBecomeKeyNotification = QStringLiteral("NSWindowDidBecomeKeyNotification");
const QString WindowDidResignKeyNotification = QStringLiteral("NSWindowDidResignKeyNotification");
const QString WindowDidBecomeMainNotification = QStringLiteral("NSWindowDidBecomeMainNotification");
const QString WindowDidResignMainNotification = QStringLiteral("NSWindowDidResignMainNotification");
const QString WindowWillCloseNotification = QStringLiteral("NSWindowWillCloseNotification");
const QString WindowDidResizeNotification = QStringLiteral("NSWindowDidResizeNotification");
const QString WindowDidMoveNotification = QStringLiteral("NSWindowDidMoveNotification");
const QString WindowDidUpdateNotification = QStringLiteral("NSWindowDidUpdateNotification");

namespace {

void post(const QString& name, Window* window) { NotificationCenter::defaultCenter().postNotificationName(name, window); }

}  // namespace

Window::Window() : m_cursorRects(std::make_unique<CursorRectTable>(*this)) {}

Window::~Window() {
  Application::shared().unregisterWindow(this);
  // Deleting a QWidget deletes its children, so the content view's widget is unparented first; the
  // view may outlive the window and still use it.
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
  // Borderless is zero and has no bit to test, so the whole mask is compared: any other style bit
  // keeps the frame.
  if (m_styleMask == WindowStyleBorderless) flags |= Qt::FramelessWindowHint;
  if (m_level == WindowLevel::Floating) flags |= Qt::WindowStaysOnTopHint;
  // A window that never becomes key leaves the window manager's focus where it is.
  if (!canBecomeKeyWindow()) flags |= Qt::WindowDoesNotAcceptFocus;
  return flags;
}

// The style mask must be stored before the widget is made, since widgetFlags and
// canBecomeKeyWindow read it. Being called after construction, those virtual calls reach a
// subclass's overrides. A second call keeps the existing widget and its flags, but installs a
// fresh content view.
void Window::initWithContentRect(const Rect& contentRect, unsigned styleMask) {
  m_styleMask = styleMask;
  m_frame = contentRect;
  if (haveWidgetApplication() && !m_widget) {
    m_widget = new WindowWidget(this, Qt::WindowFlags(int(widgetFlags())));
    if (m_alpha < 1) m_widget->setWindowOpacity(m_alpha);
    if (!canBecomeKeyWindow()) m_widget->setAttribute(Qt::WA_ShowWithoutActivating);
    applyOpacity();
    // Only the position needs converting to Qt's y-down screen; the size is the same in both.
    // Values are rounded, not cut, to whole units: 99.6 becomes 100.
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
  // The view may be owned only by its present superview, and removeFromSuperview below would then
  // release it.
  Ref<View> hold(view);
  if (m_contentView) {
    Ref<View> old = m_contentView;
    EventSource::shared().viewWillLeaveWindow(old.get());
    old->viewWillMoveToWindow(nullptr);
    // Cleared before the old view's last callbacks, so code they run no longer finds it as the
    // content view.
    m_contentView = nullptr;
    old->setWindowRecursively(nullptr);
    if (QWidget* w = old->widget()) {
      w->hide();
      w->setParent(nullptr);
    }
    old->relinkResponders();
    old->viewDidMoveToWindow();
  }
  // Passing null leaves the window without a content view.
  if (!view) return;
  view->removeFromSuperview();
  view->viewWillMoveToWindow(this);
  m_contentView = hold;
  view->ensureWidget();
  if (QWidget* w = view->widget()) w->setParent(m_widget);
  view->setFrame(makeRect(0, 0, contentSize().width, contentSize().height));
  view->setWindowRecursively(this);
  view->updateWidgetGeometry();
  // QWidget::setParent hides the widget, so it has to be shown again. With no window widget it
  // would become a top-level window of its own, and so stays hidden.
  if (QWidget* w = view->widget()) w->setVisible(!view->isHidden() && m_widget);
  view->relinkResponders();
  view->viewDidMoveToWindow();
  m_cursorRects->invalidate();
}

void Window::applyTitle() {
  if (!m_widget) return;
  // Qt would show the program file's name on a window without a title.
  const QString title = m_title.isEmpty() ? Bundle::localizedString(QStringLiteral("Vignora")) : m_title;
  // Qt replaces [*] by its modified mark or by nothing; the placeholder must be in the title
  // before setWindowModified is called.
  m_widget->setWindowTitle(title + QStringLiteral("[*]"));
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
  // The live widget geometry wins, since the window manager may move or size the window without
  // setFrame; the stored frame answers only while no widget is attached.
  if (!m_widget) return m_frame;
  const QRect g = m_widget->geometry();
  return Screen::rectFromQt(g.x(), g.y(), g.width(), g.height());
}

void Window::setFrame(const Rect& frame, bool display) {
  // The negated comparisons also reject NaN sizes, which a plain test for less than zero would let
  // through. A rejected frame changes nothing.
  if (!std::isfinite(frame.origin.x) || !std::isfinite(frame.origin.y) || !(frame.size.width >= 0) ||
      !(frame.size.height >= 0))
    return;
  m_frame = frame;
  if (m_widget) {
    const Rect qt = Screen::rectToQt(frame);
    m_widget->setGeometry(int(std::lround(qt.origin.x)), int(std::lround(qt.origin.y)),
                          int(std::lround(frame.size.width)), int(std::lround(frame.size.height)));
  }
  // Called directly so that the content view and children follow even without a widget. If the
  // widget reports the same change as well, sizes and anchor already match, and neither a second
  // resize notification nor a second shift results.
  widgetResized();
  moveChildWindows();
  if (display && m_widget) m_widget->update();
}

void Window::setFrameOrigin(Point origin) { setFrame({origin, frame().size}); }
void Window::setContentSize(Size size) { setFrame({frame().origin, size}); }

void Window::update() { post(WindowDidUpdateNotification, this); }

void Window::center() {
  Ref<Screen> screen = this->screen();
  if (!screen) return;
  const Rect visible = screen->visibleFrame();
  const Size size = frame().size;
  // With y up, two thirds of the spare height go below the window: 900 visible and 300 high leaves
  // 600, so 400 below and 200 above.
  setFrameOrigin(makePoint(std::round(visible.origin.x + (visible.size.width - size.width) / 2),
                           std::round(visible.origin.y + (visible.size.height - size.height) * 2 / 3)));
}

void Window::widgetResized() {
  const Size size = contentSize();
  // The content view's old size serves as the record of the last size: only a real difference
  // posts the notification. The frame is autosaved either way.
  if (m_contentView && m_contentView->frame().size != size) {
    m_contentView->setFrame(makeRect(0, 0, size.width, size.height));
    m_cursorRects->invalidate();
    post(WindowDidResizeNotification, this);
  }
  if (m_contentView) m_contentView->updateWidgetGeometry();
  if (!m_autosaveName.isEmpty()) saveFrameUsingName(m_autosaveName);
}

void Window::widgetMoved() {
  moveChildWindows();
  post(WindowDidMoveNotification, this);
  if (!m_autosaveName.isEmpty()) saveFrameUsingName(m_autosaveName);
}

// ---- Ordering, key and main --------------------------------------------------------

bool Window::isVisible() const { return m_widget ? m_widget->isVisible() : false; }

void Window::orderFront(Object*) {
  // Closing unregisters the window, so showing it again must undo both steps; it can then be
  // closed a second time.
  m_closed = false;
  Application::shared().registerWindow(this);
  if (m_widget) {
    m_widget->show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) m_widget->raise();
  }
}

void Window::orderFrontAboveWindow(Window* owner) {
  orderFront();
  QWidget* above = owner && owner != this ? owner->widget() : nullptr;
  // Made transient once shown: before, the window manager may keep it unpainted.
  if (m_widget && above && m_widget->windowHandle() && above->window()->windowHandle())
    m_widget->windowHandle()->setTransientParent(above->window()->windowHandle());
}

void Window::orderOut(Object*) {
  Application::shared().windowOrderedOut(this);
  if (m_widget) m_widget->hide();
  // Key and main status are given up without naming a successor.
  if (isKeyWindow()) Application::shared().setKeyWindow(nullptr);
  if (isMainWindow()) Application::shared().setMainWindow(nullptr);
}

void Window::makeKeyAndOrderFront(Object* sender) {
  // Shown first, since activating a widget that is not visible has no effect.
  orderFront(sender);
  makeKeyWindow();
  makeMainWindow();
}

bool Window::isKeyWindow() const { return Application::shared().keyWindow() == this; }
bool Window::isMainWindow() const { return Application::shared().mainWindow() == this; }

// A titled window can become key and main, one that is only resizable can become key but not main,
// and a borderless one neither.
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
  // The delegate hears of the change before the notification's observers do.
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
  // Losing activation is ignored: this window keeps its key and main status until something else
  // changes it.
  if (active) {
    if (canBecomeKeyWindow()) Application::shared().setKeyWindow(this);
    makeMainWindow();
  }
}

double Window::alphaValue() const { return m_alpha; }

void Window::setAlphaValue(double alpha) {
  // NaN would pass through the clamp unchanged.
  if (!std::isfinite(alpha)) return;
  m_alpha = std::clamp(alpha, 0.0, 1.0);
  if (m_widget) m_widget->setWindowOpacity(m_alpha);
}

void Window::setOpaque(bool opaque) {
  m_opaque = opaque;
  applyOpacity();
}

void Window::applyOpacity() {
  if (!m_widget) return;
  // Without a compositing manager clear pixels show black: the window is drawn on its
  // background instead and cut to the shape of what its views draw.
  const bool blended = !m_opaque && displayComposites();
  // The two ways exclude each other, and an opaque window uses neither.
  m_widget->setAttribute(Qt::WA_TranslucentBackground, blended);
  m_widget->setShapedByContent(!m_opaque && !blended);
}

// ---- Child windows -----------------------------------------------------------------

void Window::addChildWindow(Window* child, WindowOrderingMode ordering) {
  if (!child || child == this) return;
  for (const Window* w = this; w; w = w->parentWindow())
    if (w == child) return;  // would make a cycle
  Ref<Window> hold(child);
  // A window has one parent at most, so a former one gives it up first. Adding the same child
  // again to this parent does not list it twice.
  if (Ref<Window> old = child->m_parentWindow.lock(); old && old.get() != this) old->removeChildWindow(child);
  if (std::find(m_childWindows.begin(), m_childWindows.end(), hold) == m_childWindows.end())
    m_childWindows.push_back(hold);
  child->m_parentWindow = WeakRef<Window>(this);
  // Only movement from here on is passed to children. Were the anchor still at zero, moving a
  // parent from (300, 200) to (310, 200) would shift the child by (310, 200) instead of (10, 0).
  m_childAnchor = frame().origin;
  if (m_widget && child->m_widget && m_widget->isVisible() && child->m_widget->isVisible() &&
      QGuiApplication::platformName() != QLatin1String("offscreen")) {
    if (ordering == WindowOrderingMode::Above) child->m_widget->raise();
    else m_widget->raise();
  }
}

void Window::removeChildWindow(Window* child) {
  auto found = std::find_if(m_childWindows.begin(), m_childWindows.end(),
                            [child](const Ref<Window>& w) { return w.get() == child; });
  if (found == m_childWindows.end()) return;
  // The list may hold the last reference, and the child is still written to after the erase.
  Ref<Window> hold = *found;
  m_childWindows.erase(found);
  hold->m_parentWindow = nullptr;
}

void Window::orderOutWithChildren() {
  orderOut();
  // A copy, because ordering a child out can run code that changes the list.
  const std::vector<Ref<Window>> children = m_childWindows;
  for (const Ref<Window>& child : children) child->orderOutWithChildren();
}

void Window::moveChildWindows() {
  const Point origin = frame().origin;
  const double dx = origin.x - m_childAnchor.x, dy = origin.y - m_childAnchor.y;
  // Stored before the children move, so that a nested call for the same movement finds no
  // difference and stops. A child's setFrameOrigin moves its own children in turn.
  m_childAnchor = origin;
  if (dx == 0 && dy == 0) return;
  const std::vector<Ref<Window>> children = m_childWindows;
  for (const Ref<Window>& child : children) {
    const Point o = child->frame().origin;
    child->setFrameOrigin(makePoint(o.x + dx, o.y + dy));
  }
}

void Window::setLevel(WindowLevel level) {
  m_level = level;
  if (!m_widget) return;
  const bool visible = m_widget->isVisible();
  // Changing the flags of a visible widget hides it, hence the show below. Before the widget
  // exists the stored level is enough, as widgetFlags reads it.
  m_widget->setWindowFlag(Qt::WindowStaysOnTopHint, level == WindowLevel::Floating);
  if (visible) m_widget->show();
}

// ---- Closing -----------------------------------------------------------------------

void Window::performClose(Object*) {
  // The delegate is held weakly by the window, so it is kept alive while it answers.
  Ref<Object> d(delegate());
  if (auto* wd = dynamic_cast<WindowDelegate*>(d.get()); wd && !wd->windowShouldClose(*this)) return;
  close();
}

void Window::close() {
  if (m_closed) return;
  // The parent's list or the application may own the last reference, and both let go of the window
  // below.
  Ref<Window> hold(this);
  // Set before any callback: a delegate or observer that calls close again returns at once, and
  // each is told one time.
  m_closed = true;
  // Children leave with their parent, detached and ordered out but not closed (a shared
  // panel outlives the window it was shown on); then the window leaves its own parent.
  const std::vector<Ref<Window>> children = std::move(m_childWindows);
  m_childWindows.clear();
  for (const Ref<Window>& child : children) {
    // The child has already left the list, so only its link back is cleared, not removeChildWindow
    // called.
    child->m_parentWindow = nullptr;
    child->orderOutWithChildren();
  }
  if (Ref<Window> parent = m_parentWindow.lock()) parent->removeChildWindow(this);
  EventSource::shared().windowWillClose(this);
  if (auto* d = dynamic_cast<WindowDelegate*>(delegate())) d->windowWillClose(*this);
  post(WindowWillCloseNotification, this);
  if (isKeyWindow()) Application::shared().setKeyWindow(nullptr);
  if (isMainWindow()) Application::shared().setMainWindow(nullptr);
  // Skipped when the widget itself asked to close, because widgetCloseRequested has taken m_widget
  // away by then.
  if (m_widget && m_widget->isVisible()) m_widget->closeFromWindow();
  Application::shared().unregisterWindow(this);
}

// Answers whether the widget may go on closing; a delegate's refusal leaves everything as it was.
bool Window::widgetCloseRequested() {
  Ref<Object> d(delegate());
  if (auto* wd = dynamic_cast<WindowDelegate*>(d.get()); wd && !wd->windowShouldClose(*this)) return false;
  Ref<Window> hold(this);
  if (m_widget) m_widget->detachWindow();  // the widget is closing already
  WindowWidget* widget = m_widget;
  // With no widget, close neither closes it a second time nor reports it visible. It is put back
  // and attached again afterwards, so the same window can be ordered front later.
  m_widget = nullptr;
  close();
  m_widget = widget;
  if (m_widget) m_widget->attachWindow(this);
  return true;
}

// ---- Responders --------------------------------------------------------------------

Responder* Window::firstResponder() const {
  // The responder is held weakly; when it is unset or already destroyed, the window stands in, so
  // callers get a non-null answer.
  Responder* r = m_firstResponder.lock().get();
  return r ? r : const_cast<Window*>(this);
}

bool Window::makeFirstResponder(Responder* responder) {
  Ref<Responder> current(firstResponder());
  if (current.get() == responder) return true;
  // A refusal to resign ends the attempt with the old responder still in place.
  if (current.get() != this && !current->resignFirstResponder()) return false;
  // Input methods ask the new first responder whether it takes text.
  struct InputMethodUpdate {
    // Runs at each return below, after m_firstResponder has its final value, so the input method
    // queries the new responder and not the old one.
    ~InputMethodUpdate() {
      if (QInputMethod* method = QGuiApplication::inputMethod()) method->update(Qt::ImQueryAll);
    }
  } update;
  if (!responder || responder == this) {
    m_firstResponder = nullptr;
    return true;
  }
  if (!responder->acceptsFirstResponder() || !responder->becomeFirstResponder()) {
    // The old responder has resigned already and is not brought back: the window itself becomes
    // first responder, though the answer is false.
    m_firstResponder = nullptr;
    return false;
  }
  m_firstResponder = WeakRef<Responder>(responder);
  return true;
}

WindowController* Window::windowController() const { return m_windowController.lock().get(); }

void Window::setWindowController(WindowController* controller) {
  m_windowController = WeakRef<WindowController>(controller);
  // The controller is the window's natural next responder, so the chain is linked anew whenever it
  // changes.
  resetNextResponder();
}

Responder* Window::naturalNextResponder() const { return windowController(); }

}  // namespace vg
