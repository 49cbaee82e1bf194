// Views: a frame in the superview's coordinates, bounds with an origin and a scale,
// y growing upwards unless flipped, subviews, autoresizing, hit testing, dirty rects
// and drawing through the current GraphicsContext. Each view is shown by a widget of
// its own (ViewWidget) once an application object exists.
#pragma once
#include <vector>

#include "Platform/Graphics/AffineTransform.h"
#include "Platform/UI/Responder/Responder.h"

class QWidget;

namespace vg {

class ClipView;
class Cursor;
class ViewController;
class Window;

enum AutoresizingMask : unsigned {
  ViewNotSizable = 0,
  ViewMinXMargin = 1,
  ViewWidthSizable = 2,
  ViewMaxXMargin = 4,
  ViewMinYMargin = 8,
  ViewHeightSizable = 16,
  ViewMaxYMargin = 32,
};

enum class WindowOrderingMode { Below = -1, Above = 1 };

class View : public Responder {
  VG_OBJECT(View, Responder)

 public:
  View() = default;
  ~View() override;
  static Ref<View> create(const Rect& frame);
  // Frame and bounds := the rect (bounds at the origin).
  virtual void initWithFrame(const Rect& frame);

  // Geometry.
  Rect frame() const { return m_frame; }
  virtual void setFrame(const Rect& frame);
  void setFrameOrigin(Point origin) { setFrame({origin, m_frame.size}); }
  void setFrameSize(Size size) { setFrame({m_frame.origin, size}); }
  Rect bounds() const { return m_bounds; }
  virtual void setBounds(const Rect& bounds);
  void setBoundsOrigin(Point origin) { setBounds({origin, m_bounds.size}); }
  void setBoundsSize(Size size) { setBounds({m_bounds.origin, size}); }
  // Scales the bounds so that one unit becomes `size` of the current units.
  void scaleUnitSquareToSize(Size size);
  void translateOriginToPoint(Point point);
  virtual bool isFlipped() const { return false; }
  bool isHidden() const { return m_hidden; }
  void setHidden(bool hidden);
  bool isHiddenOrHasHiddenAncestor() const;

  // The tree.
  View* superview() const { return m_superview; }
  const std::vector<Ref<View>>& subviews() const { return m_subviews; }
  void addSubview(View* view);
  void addSubview(View* view, WindowOrderingMode place, View* relativeTo);
  void removeFromSuperview();
  void replaceSubview(View* old, View* replacement);
  bool isDescendantOf(const View* view) const;
  Window* window() const { return m_window; }
  ViewController* viewController() const;
  void setViewController(ViewController* controller);
  Responder* naturalNextResponder() const override;

  // Notifications of moves in the tree.
  virtual void viewWillMoveToSuperview(View*) {}
  virtual void viewDidMoveToSuperview() {}
  virtual void viewWillMoveToWindow(Window*) {}
  virtual void viewDidMoveToWindow() {}

  // Autoresizing.
  unsigned autoresizingMask() const { return m_autoresizingMask; }
  void setAutoresizingMask(unsigned mask) { m_autoresizingMask = mask; }
  bool autoresizesSubviews() const { return m_autoresizesSubviews; }
  void setAutoresizesSubviews(bool on) { m_autoresizesSubviews = on; }
  virtual void resizeSubviewsWithOldSize(Size oldSize);
  virtual void resizeWithOldSuperviewSize(Size oldSize);
  // A clip view among the subviews scrolled or changed size: scroll views bring their
  // scrollers and rulers along.
  virtual void reflectScrolledClipView(ClipView&) {}
  // A subview's frame or bounds changed (clip views bring their scroll view along when
  // the document grows, shrinks or zooms).
  virtual void subviewGeometryDidChange(View&) {}

  // Conversions; no view means the window's base coordinates (y up).
  Point convertPointFromView(Point point, const View* view) const;
  Point convertPointToView(Point point, const View* view) const;
  Rect convertRectFromView(const Rect& rect, const View* view) const;
  Rect convertRectToView(const Rect& rect, const View* view) const;
  // The window that shows the view and the rectangle in its base coordinates: the view's
  // own window, or the window whose widgets show a view that belongs to none (a toolbar
  // item's view); none when nothing shows it.
  Window* windowShowingRect(const Rect& rect, Rect* inWindow) const;
  Size convertSizeFromView(Size size, const View* view) const;
  Size convertSizeToView(Size size, const View* view) const;
  // Bounds coordinates to window base coordinates.
  AffineTransform transformToWindow() const;
  // Bounds coordinates to the superview's bounds (or, for a view without one, to the
  // window's base coordinates).
  AffineTransform transformToSuperview() const;

  // Hit testing: the deepest visible view containing the point (superview coordinates).
  virtual View* hitTest(Point pointInSuperview);
  bool mouseInRect(Point point, const Rect& rect) const;

  // Display.
  bool needsDisplay() const { return m_needsDisplay; }
  void setNeedsDisplay(bool needs);
  void setNeedsDisplayInRect(const Rect& rect);
  // Paints what is dirty now / everything now.
  void displayIfNeeded();
  void display();
  // Draws the area of the bounds; the current GraphicsContext is set up for the view
  // and clipped to what is being drawn.
  virtual void drawRect(const Rect& dirtyRect);
  // The rects being drawn in the current drawRect, in bounds coordinates.
  const std::vector<Rect>& rectsBeingDrawn() const { return m_rectsBeingDrawn; }
  // Whether the view fills every pixel it draws (nothing shows through it).
  virtual bool isOpaque() const { return false; }
  // The part of the bounds not clipped by an ancestor.
  Rect visibleRect() const;

  // Scrolling through the nearest enclosing clip view.
  ClipView* enclosingClipView() const;
  void scrollPoint(Point point);
  bool scrollRectToVisible(const Rect& rect);
  // Scrolls the enclosing clip view towards an event outside it; answers whether it moved.
  virtual bool autoscroll(Event& event);

  // Cursor and tracking rects (bounds coordinates), kept by the window.
  void addCursorRect(const Rect& rect, Cursor* cursor);
  void removeCursorRect(const Rect& rect, Cursor* cursor);
  void discardCursorRects();
  virtual void resetCursorRects() {}
  // A tag for removeTrackingRect; the owner gets mouseEntered / mouseExited.
  int64_t addTrackingRect(const Rect& rect, Responder* owner, void* userData, bool assumeInside);
  void removeTrackingRect(int64_t tag);

  // Identity.
  int64_t tag() const { return m_tag; }
  void setTag(int64_t tag) { m_tag = tag; }
  const QString& identifier() const { return m_identifier; }
  void setIdentifier(const QString& identifier) { m_identifier = identifier; }
  const QString& toolTip() const { return m_toolTip; }
  void setToolTip(const QString& toolTip);
  virtual bool acceptsFirstMouse(Event*) const { return false; }
  // Whether a press here drags a window that is movable by its background.
  virtual bool mouseDownCanMoveWindow() const { return false; }

  // The widget that shows the view (none without an application object).
  QWidget* widget() const { return m_widget; }
  // Bounds coordinates to window pixels (origin at the top left, y down).
  AffineTransform transformToWindowPixels() const;
  // Where the widget sits in window pixels: the frame's corners rounded to whole pixels.
  Rect widgetRectInWindow() const;

 protected:
  // Makes the widget that shows the view: a ViewWidget unless a subclass wraps another.
  virtual QWidget* makeWidget();
  void ensureWidget();

 private:
  friend class ViewWidget;
  friend class Window;
  void setWindowRecursively(Window* window);
  void updateWidgetGeometry();
  void widgetDestroyed() { m_widget = nullptr; }
  // For ViewWidget: draws the dirty rects (bounds coordinates).
  void drawRects(const std::vector<Rect>& rects);
  void attachWidgetTo(View* superview);
  // The view's and its controller's next responders after a move in the tree.
  void relinkResponders();

  Rect m_frame;
  Rect m_bounds;
  View* m_superview = nullptr;
  std::vector<Ref<View>> m_subviews;
  Window* m_window = nullptr;
  WeakRef<ViewController> m_viewController;
  QWidget* m_widget = nullptr;
  unsigned m_autoresizingMask = ViewNotSizable;
  bool m_autoresizesSubviews = true;
  bool m_hidden = false;
  bool m_needsDisplay = false;
  std::vector<Rect> m_rectsBeingDrawn;
  int64_t m_tag = 0;
  QString m_identifier;
  QString m_toolTip;
};

}  // namespace vg
