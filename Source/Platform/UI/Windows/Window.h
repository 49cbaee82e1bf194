// Windows: a content view, key and main status, the first responder, event
// dispatch, the edited mark, frame autosave, cursor and tracking rects, and
// conversion between the window's base coordinates (y up) and the screen.
#pragma once
#include <QString>
#include <memory>
#include <vector>

#include "Platform/UI/Responder/Responder.h"

class QWidget;

namespace vg {

class CursorRectTable;
class Screen;
class View;
class WindowController;
class WindowWidget;
class Window;
enum class WindowOrderingMode;

enum WindowStyleMask : unsigned {
  WindowStyleBorderless = 0,
  WindowStyleTitled = 1,
  WindowStyleClosable = 2,
  WindowStyleMiniaturizable = 4,
  WindowStyleResizable = 8,
  WindowStyleUtility = 16,
  WindowStyleNonactivatingPanel = 128,
};

// Window levels: normal windows and floating panels.
enum class WindowLevel : int { Normal = 0, Floating = 3 };

// Notification names posted on the default centre with the window as object.
extern const QString WindowDidBecomeKeyNotification;
extern const QString WindowDidResignKeyNotification;
extern const QString WindowDidBecomeMainNotification;
extern const QString WindowDidResignMainNotification;
extern const QString WindowWillCloseNotification;
extern const QString WindowDidResizeNotification;
extern const QString WindowDidMoveNotification;
// Posted after the window handled an event and after an action was sent while it was
// key: the moment to bring titles and item states up to date, instead of polling.
extern const QString WindowDidUpdateNotification;

// What a window asks its delegate (a runtime object that may also implement actions).
class WindowDelegate {
 public:
  virtual ~WindowDelegate() = default;
  virtual bool windowShouldClose(Window&) { return true; }
  virtual void windowWillClose(Window&) {}
  virtual void windowDidBecomeKey(Window&) {}
  virtual void windowDidResignKey(Window&) {}
};

class Window : public Responder {
  VG_OBJECT(Window, Responder)

 public:
  Window();
  ~Window() override;
  static Ref<Window> create(const Rect& contentRect, unsigned styleMask);
  // The content rect in screen coordinates (y up).
  virtual void initWithContentRect(const Rect& contentRect, unsigned styleMask);

  View* contentView() const;
  void setContentView(View* view);
  unsigned styleMask() const { return m_styleMask; }
  const QString& title() const { return m_title; }
  void setTitle(const QString& title);
  bool isDocumentEdited() const { return m_documentEdited; }
  void setDocumentEdited(bool edited);

  // Geometry in screen coordinates (y up). The frame is the content area: the
  // decorations belong to the window manager.
  Rect frame() const;
  void setFrame(const Rect& frame, bool display = true);
  void setFrameOrigin(Point origin);
  void setContentSize(Size size);
  Size contentSize() const;
  Rect contentRectForFrameRect(const Rect& frame) const { return frame; }
  Rect frameRectForContentRect(const Rect& content) const { return content; }
  void center();
  // Posts WindowDidUpdateNotification.
  void update();

  // Ordering, key and main status.
  void makeKeyAndOrderFront(Object* sender = nullptr);
  void orderFront(Object* sender = nullptr);
  // Orders the window front and keeps it above `owner`: the window manager takes it as
  // belonging to that window (transient for it), not to the application as a whole.
  void orderFrontAboveWindow(Window* owner);
  void orderOut(Object* sender = nullptr);
  bool isVisible() const;
  bool isKeyWindow() const;
  bool isMainWindow() const;
  virtual bool canBecomeKeyWindow() const;
  virtual bool canBecomeMainWindow() const;
  void makeKeyWindow();
  void makeMainWindow();
  virtual void becomeKeyWindow();
  virtual void resignKeyWindow();
  virtual void becomeMainWindow();
  virtual void resignMainWindow();
  WindowLevel level() const { return m_level; }
  void setLevel(WindowLevel level);
  // Opacity from 0 to 1.
  double alphaValue() const;
  void setAlphaValue(double alpha);
  // A window that is not opaque shows what is behind it wherever its views draw nothing
  // (with no compositing manager it is cut to the shape of what they draw).
  bool isOpaque() const { return m_opaque; }
  void setOpaque(bool opaque);

  // Child windows move with their parent; a child is ordered above (or below) its
  // parent. Closing the parent detaches its children and orders them out with theirs.
  void addChildWindow(Window* child, WindowOrderingMode ordering);
  void removeChildWindow(Window* child);
  std::vector<Ref<Window>> childWindows() const { return m_childWindows; }
  Window* parentWindow() const { return m_parentWindow.lock().get(); }

  // Hidden while the application is inactive, shown again when it becomes active.
  bool hidesOnDeactivate() const { return m_hidesOnDeactivate; }
  void setHidesOnDeactivate(bool on) { m_hidesOnDeactivate = on; }
  // A press on the background (the content view, or a view that allows it) drags the window.
  bool isMovableByWindowBackground() const { return m_movableByBackground; }
  void setMovableByWindowBackground(bool on) { m_movableByBackground = on; }

  // Closing: performClose asks the delegate first; close does not ask. Every way of
  // closing (the widget's close button included) ends in close, so subclasses
  // override it to let go of what they hold.
  void performClose(Object* sender = nullptr);
  virtual void close();
  bool isClosed() const { return m_closed; }

  // The responder chain.
  Responder* firstResponder() const;
  bool makeFirstResponder(Responder* responder);
  Object* delegate() const { return m_delegate.lock().get(); }
  void setDelegate(Object* delegate) { m_delegate = WeakRef<Object>(delegate); }
  WindowController* windowController() const;
  void setWindowController(WindowController* controller);
  Responder* naturalNextResponder() const override;

  // Events: routes an event to the view or responder it is for.
  virtual void sendEvent(Event& event);
  bool acceptsMouseMovedEvents() const { return m_acceptsMouseMoved; }
  void setAcceptsMouseMovedEvents(bool accepts) { m_acceptsMouseMoved = accepts; }
  // The pointer in base coordinates now.
  Point mouseLocationOutsideOfEventStream() const;

  // Coordinates.
  Rect convertRectToScreen(const Rect& rect) const;
  Rect convertRectFromScreen(const Rect& rect) const;
  Point convertPointToScreen(Point point) const;
  Point convertPointFromScreen(Point point) const;
  double backingScaleFactor() const;
  Ref<Screen> screen() const;

  // Cursor and tracking rects of the window's views.
  void invalidateCursorRectsForView(View* view);
  void resetCursorRects();
  void discardCursorRects();
  CursorRectTable& cursorRects() { return *m_cursorRects; }

  // Frame autosave in the user defaults under "NSWindow Frame <name>".
  bool setFrameAutosaveName(const QString& name);
  const QString& frameAutosaveName() const { return m_autosaveName; }
  void saveFrameUsingName(const QString& name) const;
  bool setFrameUsingName(const QString& name);

  void display();
  void displayIfNeeded();
  // The top-level widget (none without an application object).
  QWidget* widget() const;

  // Called by the window's widget.
  void widgetResized();
  void widgetMoved();
  void widgetActivated(bool active);
  bool widgetCloseRequested();

 protected:
  virtual unsigned widgetFlags() const;

 private:
  void applyTitle();
  void applyOpacity();
  void dispatchMouseDown(Event& event);
  bool startBackgroundMove(View* hit, Event& event);
  void continueBackgroundMove(Event& event);
  void moveChildWindows();
  void orderOutWithChildren();

  unsigned m_styleMask = WindowStyleTitled;
  QString m_title;
  bool m_documentEdited = false;
  bool m_closed = false;
  bool m_acceptsMouseMoved = true;
  WindowLevel m_level = WindowLevel::Normal;
  Rect m_frame;  // used until the widget exists
  Ref<View> m_contentView;
  WeakRef<Responder> m_firstResponder;
  WeakRef<Object> m_delegate;
  WeakRef<WindowController> m_windowController;
  WeakRef<View> m_mouseDownView;
  WindowWidget* m_widget = nullptr;
  std::unique_ptr<CursorRectTable> m_cursorRects;
  QString m_autosaveName;
  std::vector<Ref<Window>> m_childWindows;
  WeakRef<Window> m_parentWindow;
  Point m_childAnchor;  // the origin the children were last placed against
  bool m_hidesOnDeactivate = false;
  bool m_movableByBackground = false;
  bool m_movingByBackground = false;
  double m_alpha = 1;
  bool m_opaque = true;
};

}  // namespace vg
