/*
 * Keeps the view tree, its geometry and the widgets that show it in step. Frames and bounds are
 * the source: transforms are derived from them and widget positions from the transforms, so a
 * change of either repositions the widgets below and tells the superview. Adding or removing a
 * view also relinks its responders and passes the new window down its subtree, with the "will"
 * callbacks before the change and the "did" callbacks after it. The subview list holds references,
 * while the links up to superview and window do not.
 */
#include "Platform/UI/Views/View.h"

#include <QApplication>
#include <cmath>

#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/WidgetApplication.h"
#include "Platform/UI/Controllers/ViewController.h"
#include "Platform/UI/Events/EventSource.h"
#include "Platform/UI/Views/ViewWidget.h"
#include "Platform/UI/Windows/CursorRectTable.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(View)

View::~View() {
  // Subviews can outlive this view through other references, so their link back must not dangle.
  for (const Ref<View>& sub : m_subviews) sub->m_superview = nullptr;
  if (m_widget) {
    if (auto* widget = dynamic_cast<ViewWidget*>(m_widget)) widget->detachView();
    QWidget* widget = m_widget;
    m_widget = nullptr;
    delete widget;
  }
}

Ref<View> View::create(const Rect& frame) {
  auto view = make<View>();
  view->initWithFrame(frame);
  return view;
}

void View::initWithFrame(const Rect& frame) {
  m_frame = frame;
  m_bounds = {makePoint(0, 0), frame.size};
  ensureWidget();
}

QWidget* View::makeWidget() { return new ViewWidget(this, nullptr); }

void View::ensureWidget() {
  // Without a widget application the view is geometry only; attachWidgetTo tries again when the
  // view is added to a superview.
  if (m_widget || !haveWidgetApplication()) return;
  m_widget = makeWidget();
  // isOpaque() is read once, here. With the attribute set, Qt does not fill the background before
  // a paint.
  if (auto* widget = dynamic_cast<ViewWidget*>(m_widget)) widget->setAttribute(Qt::WA_OpaquePaintEvent, isOpaque());
  if (m_superview && m_superview->m_widget) m_widget->setParent(m_superview->m_widget);
  updateWidgetGeometry();
  // A widget without a parent would appear as a window of its own, so it waits until it has one.
  if (!m_hidden && m_widget->parentWidget()) m_widget->show();
}

// ---- Geometry ----------------------------------------------------------------------

void View::setFrame(const Rect& frame) {
  const Size oldSize = m_frame.size;
  if (frame == m_frame) return;
  // The bounds keep their origin and scale: their size follows the frame's.
  const double sx = m_frame.size.width != 0 ? m_bounds.size.width / m_frame.size.width : 1;
  const double sy = m_frame.size.height != 0 ? m_bounds.size.height / m_frame.size.height : 1;
  m_frame = frame;
  // A frame 200 wide over bounds 100 wide has the factor 0.5, so widening it to 300 makes the
  // bounds 150 and each unit still covers two.
  m_bounds.size = makeSize(frame.size.width * sx, frame.size.height * sy);
  updateWidgetGeometry();
  if (oldSize != frame.size && m_autoresizesSubviews) resizeSubviewsWithOldSize(oldSize);
  setNeedsDisplay(true);
  if (m_superview) m_superview->subviewGeometryDidChange(*this);
}

void View::setBounds(const Rect& bounds) {
  if (bounds == m_bounds) return;
  m_bounds = bounds;
  // The view's own widget stays where it is, since only the subviews' places depend on these
  // bounds.
  for (const Ref<View>& sub : m_subviews) sub->updateWidgetGeometry();
  setNeedsDisplay(true);
  if (m_superview) m_superview->subviewGeometryDidChange(*this);
}

void View::scaleUnitSquareToSize(Size size) {
  // Written as a negation so that NaN is turned away along with zero and negative sizes.
  if (!(size.width > 0) || !(size.height > 0)) return;
  // A size of 2 takes bounds 100 wide to 50 over the same frame, so each unit covers twice the
  // length.
  setBounds({makePoint(m_bounds.origin.x / size.width, m_bounds.origin.y / size.height),
             makeSize(m_bounds.size.width / size.width, m_bounds.size.height / size.height)});
}

void View::translateOriginToPoint(Point point) {
  // The point (10, 0) moves the bounds origin from 0 to -10, which puts the view's zero 10 units
  // further right.
  setBounds({makePoint(m_bounds.origin.x - point.x, m_bounds.origin.y - point.y), m_bounds.size});
}

void View::setHidden(bool hidden) {
  if (hidden == m_hidden) return;
  m_hidden = hidden;
  if (m_widget) m_widget->setVisible(!hidden && m_widget->parentWidget());
  if (m_window) m_window->invalidateCursorRectsForView(this);
}

bool View::isHiddenOrHasHiddenAncestor() const {
  for (const View* v = this; v; v = v->m_superview)
    if (v->m_hidden) return true;
  return false;
}

AffineTransform View::transformToSuperview() const {
  // Empty bounds fall back to a factor of 1 instead of a division by zero.
  const double kx = m_bounds.size.width != 0 ? m_frame.size.width / m_bounds.size.width : 1;
  const double ky = m_bounds.size.height != 0 ? m_frame.size.height / m_bounds.size.height : 1;
  const bool superFlipped = m_superview ? m_superview->isFlipped() : false;
  if (isFlipped() == superFlipped)
    return AffineTransformMake(kx, 0, 0, ky, m_frame.origin.x - m_bounds.origin.x * kx,
                               m_frame.origin.y - m_bounds.origin.y * ky);
  // The y axes run opposite ways here, so y counts back from the frame's far edge: with frame y
  // 10, height 100 and bounds origin 0, y 0 lands on 110 and y 100 on 10.
  return AffineTransformMake(kx, 0, 0, -ky, m_frame.origin.x - m_bounds.origin.x * kx,
                             m_frame.origin.y + m_frame.size.height + m_bounds.origin.y * ky);
}

AffineTransform View::transformToWindow() const {
  AffineTransform t = transformToSuperview();
  for (const View* v = m_superview; v; v = v->m_superview) t = AffineTransformConcat(t, v->transformToSuperview());
  return t;
}

AffineTransform View::transformToWindowPixels() const {
  const View* root = this;
  while (root->m_superview) root = root->m_superview;
  // Widget pixels count down from the top, so y is flipped about this height: 100 in a window 600
  // high becomes 500. A tree without a window uses the upper edge of its root's frame.
  const double height = root->m_window ? root->m_window->contentSize().height : root->m_frame.maxY();
  return AffineTransformConcat(transformToWindow(), AffineTransformMake(1, 0, 0, -1, 0, height));
}

Rect View::widgetRectInWindow() const {
  const Rect r = RectApplyAffineTransform(m_bounds, transformToWindowPixels());
  // Edges are rounded, not the size, so that neighbours with a common edge meet without a gap: 0
  // to 10.4 and 10.4 to 20.8 become 10 and 11 pixels wide.
  const double left = std::round(r.minX()), top = std::round(r.minY());
  return makeRect(left, top, std::round(r.maxX()) - left, std::round(r.maxY()) - top);
}

void View::updateWidgetGeometry() {
  if (m_widget) {
    const Rect mine = widgetRectInWindow();
    Point parentOrigin{0, 0};
    // Qt places a child relative to its parent widget. Subtracting two origins already rounded in
    // the window keeps the child on its own window pixels.
    if (m_superview) parentOrigin = m_superview->widgetRectInWindow().origin;
    m_widget->setGeometry(int(mine.origin.x - parentOrigin.x), int(mine.origin.y - parentOrigin.y),
                          int(mine.size.width), int(mine.size.height));
  }
  for (const Ref<View>& sub : m_subviews) sub->updateWidgetGeometry();
}

// ---- Tree --------------------------------------------------------------------------

void View::attachWidgetTo(View* superview) {
  if (!m_widget) ensureWidget();
  if (!m_widget) return;
  QWidget* parent = superview ? superview->m_widget : nullptr;
  if (m_widget->parentWidget() != parent) m_widget->setParent(parent);
  updateWidgetGeometry();
  // Changing the parent hides a widget in Qt, so its visibility is set again afterwards.
  m_widget->setVisible(parent && !m_hidden);
}

void View::addSubview(View* view) { addSubview(view, WindowOrderingMode::Above, nullptr); }

void View::addSubview(View* view, WindowOrderingMode place, View* relativeTo) {
  // Adding an ancestor or the view itself would close the tree into a loop.
  if (!view || view == this || isDescendantOf(view)) return;
  // The old superview's list may hold the last reference, which the removal below drops.
  Ref<View> hold(view);
  // Comes before the search for a place, since the view may already be in this list and its
  // removal shifts the others.
  if (view->m_superview) view->removeFromSuperview();
  view->viewWillMoveToSuperview(this);
  if (view->m_window != m_window) view->viewWillMoveToWindow(m_window);
  auto it = m_subviews.end();
  if (relativeTo) {
    auto found = std::find(m_subviews.begin(), m_subviews.end(), Ref<View>(relativeTo));
    // Later in the list means further in front. When relativeTo is not a subview, the new one goes
    // to the end, even for Below.
    if (found != m_subviews.end()) it = place == WindowOrderingMode::Above ? found + 1 : found;
  } else if (place == WindowOrderingMode::Below) {
    it = m_subviews.begin();
  }
  // Taken before the insertion, which invalidates the iterator.
  const size_t index = size_t(it - m_subviews.begin());
  m_subviews.insert(it, hold);
  view->m_superview = this;
  view->relinkResponders();
  view->attachWidgetTo(this);
  if (view->m_widget) {
    // Gives the widgets the same stacking order as the list.
    if (index + 1 < m_subviews.size() && m_subviews[index + 1]->m_widget)
      view->m_widget->stackUnder(m_subviews[index + 1]->m_widget);
    else
      view->m_widget->raise();
  }
  // Has to be read before setWindowRecursively makes the two equal.
  const bool windowChanged = view->m_window != m_window;
  view->setWindowRecursively(m_window);
  view->viewDidMoveToSuperview();
  if (windowChanged) view->viewDidMoveToWindow();
  if (m_window) m_window->invalidateCursorRectsForView(view);
}

void View::removeFromSuperview() {
  View* superview = m_superview;
  if (!superview) return;
  Ref<View> hold(this);
  const bool leavingWindow = m_window != nullptr;
  if (leavingWindow) {
    // The event source and the view hear of the departure while window and superview are still
    // set.
    EventSource::shared().viewWillLeaveWindow(this);
    viewWillMoveToWindow(nullptr);
    m_window->invalidateCursorRectsForView(this);
  }
  viewWillMoveToSuperview(nullptr);
  std::erase(superview->m_subviews, hold);
  m_superview = nullptr;
  if (m_widget) {
    m_widget->hide();
    m_widget->setParent(nullptr);
  }
  setWindowRecursively(nullptr);
  relinkResponders();
  viewDidMoveToSuperview();
  if (leavingWindow) viewDidMoveToWindow();
  // The frame is in the superview's coordinates, so this repaints the area the view uncovers.
  superview->setNeedsDisplayInRect(m_frame);
}

void View::replaceSubview(View* old, View* replacement) {
  if (!old || old->m_superview != this) return;
  Ref<View> hold(old);
  // Placed just above the old view, the replacement has its position once that one is gone;
  // without a replacement the old view is simply removed.
  if (replacement) addSubview(replacement, WindowOrderingMode::Above, old);
  old->removeFromSuperview();
}

bool View::isDescendantOf(const View* view) const {
  for (const View* v = this; v; v = v->m_superview)
    if (v == view) return true;
  return false;
}

void View::setWindowRecursively(Window* window) {
  if (m_window && m_window != window) {
    Window* old = m_window;
    // Must run while m_window still names the old window, whose table holds this view's rects.
    // Subviews do the same for theirs in the recursion below.
    old->cursorRects().discardCursorRects(this);
    old->cursorRects().removeTrackingRects(this);
    // The focus falls back to the window, so that it does not stay with a view that has left.
    if (old->firstResponder() == this) old->makeFirstResponder(old);
  }
  const bool changed = m_window != window;
  m_window = window;
  for (const Ref<View>& sub : m_subviews) sub->setWindowRecursively(window);
  // The controller is told once the whole subtree has its new window, and not when the window
  // stays the same.
  if (changed)
    if (ViewController* controller = viewController()) controller->viewMovedToWindow(window != nullptr);
}

void View::relinkResponders() {
  resetNextResponder();
  if (ViewController* controller = viewController()) controller->resetNextResponder();
}

ViewController* View::viewController() const { return m_viewController.lock().get(); }

void View::setViewController(ViewController* controller) {
  m_viewController = WeakRef<ViewController>(controller);
  relinkResponders();
}

Responder* View::naturalNextResponder() const {
  // A controller stands in the chain between its view and the superview, so it goes first.
  if (ViewController* controller = viewController()) return controller;
  if (m_superview) return m_superview;
  if (m_window && m_window->contentView() == this) return m_window;
  return nullptr;
}

// ---- Autoresizing ------------------------------------------------------------------

void View::resizeSubviewsWithOldSize(Size oldSize) {
  // Works on a copy, so that the loop holds if a resize changes the subview list.
  const auto subviews = m_subviews;
  for (const Ref<View>& sub : subviews) sub->resizeWithOldSuperviewSize(oldSize);
}

namespace {

// Shares `delta` among the flexible parts of one axis in proportion to their lengths
// (equally when they are all zero). Answers the new origin and size.
std::pair<double, double> resizeAxis(double origin, double size, double oldSuper, double delta, bool minFlex,
                                     bool sizeFlex, bool maxFlex) {
  const double minMargin = origin, maxMargin = oldSuper - origin - size;
  double total = (minFlex ? std::max(0.0, minMargin) : 0) + (sizeFlex ? std::max(0.0, size) : 0) +
                 (maxFlex ? std::max(0.0, maxMargin) : 0);
  const int parts = int(minFlex) + int(sizeFlex) + int(maxFlex);
  // With nothing flexible the frame stays, and the far margin takes up the whole change.
  if (parts == 0) return {origin, size};
  auto share = [&](bool flex, double length) {
    if (!flex) return 0.0;
    // Origin 20 and size 60 in an old length of 100 leave a far margin of 20. With size and far
    // margin flexible, a delta of 40 gives the size 40 * 60 / 80 = 30, so it becomes 90 and the
    // origin stays 20.
    return total > 0 ? delta * std::max(0.0, length) / total : delta / parts;
  };
  return {origin + share(minFlex, minMargin), size + share(sizeFlex, size)};
}

}  // namespace

void View::resizeWithOldSuperviewSize(Size oldSize) {
  if (!m_superview || m_autoresizingMask == ViewNotSizable) return;
  const Size newSize = m_superview->m_bounds.size;
  const unsigned m = m_autoresizingMask;
  auto [x, w] = resizeAxis(m_frame.origin.x, m_frame.size.width, oldSize.width, newSize.width - oldSize.width,
                           m & ViewMinXMargin, m & ViewWidthSizable, m & ViewMaxXMargin);
  auto [y, h] = resizeAxis(m_frame.origin.y, m_frame.size.height, oldSize.height, newSize.height - oldSize.height,
                           m & ViewMinYMargin, m & ViewHeightSizable, m & ViewMaxYMargin);
  // A superview that shrinks by more than the flexible lengths add up to would push the size below
  // zero.
  setFrame(makeRect(x, y, std::max(0.0, w), std::max(0.0, h)));
}

}  // namespace vg
