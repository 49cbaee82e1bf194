/*
 * Converts points, rects and sizes between views by way of window coordinates, and finds the view
 * under a point. A conversion climbs one view's transform to the window and comes down the inverse
 * of the other's, so a null view stands for the window itself. The transforms are computed afresh
 * from frames and bounds on each call.
 */
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Views/View.h"

#include <QWidget>

#include "Platform/UI/Windows/WindowWidget.h"

namespace vg {

// ---- Conversions -------------------------------------------------------------------

Point View::convertPointFromView(Point point, const View* view) const {
  const Point inWindow = view ? PointApplyAffineTransform(point, view->transformToWindow()) : point;
  return PointApplyAffineTransform(inWindow, AffineTransformInvert(transformToWindow()));
}

Point View::convertPointToView(Point point, const View* view) const {
  const Point inWindow = PointApplyAffineTransform(point, transformToWindow());
  return view ? PointApplyAffineTransform(inWindow, AffineTransformInvert(view->transformToWindow())) : inWindow;
}

Rect View::convertRectFromView(const Rect& rect, const View* view) const {
  const Rect inWindow = view ? RectApplyAffineTransform(rect, view->transformToWindow()) : rect;
  return RectApplyAffineTransform(inWindow, AffineTransformInvert(transformToWindow()));
}

Rect View::convertRectToView(const Rect& rect, const View* view) const {
  const Rect inWindow = RectApplyAffineTransform(rect, transformToWindow());
  return view ? RectApplyAffineTransform(inWindow, AffineTransformInvert(view->transformToWindow())) : inWindow;
}

Window* View::windowShowingRect(const Rect& rect, Rect* inWindow) const {
  if (Window* own = window()) {
    if (inWindow) *inWindow = convertRectToView(rect, nullptr);
    return own;
  }
  // A tree without a window of its own can still be on screen when its root's widget sits inside a
  // WindowWidget, whose owner is then the answer.
  const View* root = this;
  while (root->superview()) root = root->superview();
  QWidget* shown = root->widget();
  auto* top = shown && shown->isVisible() ? dynamic_cast<WindowWidget*>(shown->window()) : nullptr;
  Window* host = top ? top->ownerWindow() : nullptr;
  if (!host) return nullptr;
  // Pixels of the root's widget, then of the window's widget (top down), then base (y up).
  const Rect pixels = RectApplyAffineTransform(rect, transformToWindowPixels());
  const QPoint offset = shown->mapTo(top, QPoint(0, 0));
  // With a window widget 600 high, a rect at pixel y 50 and 20 high, in a root widget 30 down,
  // gets base y 600 - (50 + 30 + 20) = 500, its lower edge.
  if (inWindow)
    *inWindow = makeRect(pixels.origin.x + offset.x(), top->height() - (pixels.origin.y + offset.y() + pixels.size.height),
                         pixels.size.width, pixels.size.height);
  return host;
}

Size View::convertSizeFromView(Size size, const View* view) const {
  // The rect's origin is dropped afterwards, so only the scale matters and not where the views
  // lie.
  const Rect r = convertRectFromView({makePoint(0, 0), size}, view);
  return r.size;
}

Size View::convertSizeToView(Size size, const View* view) const {
  const Rect r = convertRectToView({makePoint(0, 0), size}, view);
  return r.size;
}

// ---- Hit testing -------------------------------------------------------------------

View* View::hitTest(Point pointInSuperview) {
  if (m_hidden || !RectContainsPoint(m_frame, pointInSuperview)) return nullptr;
  const Point local = PointApplyAffineTransform(pointInSuperview, AffineTransformInvert(transformToSuperview()));
  // Later subviews lie in front, so the search runs from the back of the list.
  for (auto it = m_subviews.rbegin(); it != m_subviews.rend(); ++it)
    if (View* hit = (*it)->hitTest(local)) return hit;
  return this;
}

bool View::mouseInRect(Point point, const Rect& rect) const {
  // The top edge counts as inside and the bottom edge does not, whichever way y runs, so a point
  // on the line between two stacked rects belongs to one of them.
  if (isFlipped()) return point.x >= rect.minX() && point.x < rect.maxX() && point.y >= rect.minY() && point.y < rect.maxY();
  return point.x >= rect.minX() && point.x < rect.maxX() && point.y > rect.minY() && point.y <= rect.maxY();
}

}  // namespace vg
