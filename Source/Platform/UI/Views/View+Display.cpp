/*
 * Marks views as needing display, paints them through their widgets and works out which part of a
 * view shows. Marking asks the widget for an update; drawRects lowers the mark before it calls
 * drawRect, so a request made while drawing stays recorded.
 */
#include <QWidget>
#include <cmath>

#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Views/View.h"

namespace vg {

namespace {

// Whole pixels covering a rect of window pixels (for widget updates).
QRect coveringPixels(const Rect& r) {
  // Floor and ceiling keep partly covered pixels: 10.2 to 20.5 gives left 10, right 21 and width
  // 11.
  const int left = int(std::floor(r.minX())), top = int(std::floor(r.minY()));
  const int right = int(std::ceil(r.maxX())), bottom = int(std::ceil(r.maxY()));
  return QRect(left, top, right - left, bottom - top);
}

}  // namespace

// ---- Display -----------------------------------------------------------------------

void View::setNeedsDisplay(bool needs) {
  m_needsDisplay = needs;
  if (needs && m_widget) m_widget->update();
}

void View::setNeedsDisplayInRect(const Rect& rect) {
  const Rect visible = RectIntersection(rect, m_bounds);
  if (RectIsEmpty(visible)) return;
  m_needsDisplay = true;
  if (!m_widget) return;
  const Rect inWindow = RectApplyAffineTransform(visible, transformToWindowPixels());
  const Rect placed = widgetRectInWindow();
  // QWidget::update takes the widget's own coordinates, so its origin in the window comes off
  // first.
  m_widget->update(coveringPixels(makeRect(inWindow.origin.x - placed.origin.x, inWindow.origin.y - placed.origin.y,
                                           inWindow.size.width, inWindow.size.height)));
}

void View::displayIfNeeded() {
  if (m_widget && m_needsDisplay) m_widget->repaint();
}

void View::display() {
  if (m_widget) m_widget->repaint();
}

void View::drawRect(const Rect&) {}

void View::drawRects(const std::vector<Rect>& rects) {
  if (rects.empty()) return;
  m_rectsBeingDrawn = rects;
  Rect dirty = rects.front();
  for (const Rect& r : rects) dirty = RectUnion(dirty, r);
  m_needsDisplay = false;
  // Keeps the view alive until the list is cleared, should drawRect drop its last reference.
  Ref<View> hold(this);
  drawRect(RectIntersection(dirty, m_bounds));
  m_rectsBeingDrawn.clear();
}

// Clips the bounds by each ancestor's bounds in turn; a hidden ancestor leaves nothing.
Rect View::visibleRect() const {
  if (m_hidden) return {};
  Rect visible = m_bounds;
  for (const View* v = m_superview; v; v = v->m_superview) {
    if (v->m_hidden) return {};
    const Rect clip = convertRectFromView(v->m_bounds, v);
    visible = RectIntersection(visible, clip);
    if (RectIsEmpty(visible)) return {};
  }
  return visible;
}

}  // namespace vg
