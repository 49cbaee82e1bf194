/*
 * Scrolls a view through the nearest clip view above it, and passes cursor and tracking rects to
 * the window's table. Both depend on the view's place in the tree: without an enclosing clip view
 * nothing scrolls, and without a window the rect calls record nothing.
 */
#include <QWidget>

#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Views/ClipView.h"
#include "Platform/UI/Windows/CursorRectTable.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

// ---- Scrolling ---------------------------------------------------------------------

ClipView* View::enclosingClipView() const {
  // The search starts at the superview, so a clip view finds the one outside itself.
  for (View* v = m_superview; v; v = v->m_superview)
    if (auto* clip = dynamic_cast<ClipView*>(v)) return clip;
  return nullptr;
}

void View::scrollPoint(Point point) {
  ClipView* clip = enclosingClipView();
  if (!clip) return;
  clip->scrollToPoint(clip->convertPointFromView(point, this));
}

bool View::scrollRectToVisible(const Rect& rect) {
  ClipView* clip = enclosingClipView();
  if (!clip) return false;
  const Rect target = clip->convertRectFromView(rect, this);
  const Rect visible = clip->bounds();
  Point origin = visible.origin;
  // Moves no further than needed. With 0 to 100 in view, a target of 120 to 150 gives min(120, 50)
  // = 50, which shows its end; one of 120 to 300 gives min(120, 200) = 120, which shows its start.
  if (target.minX() < visible.minX()) origin.x = target.minX();
  else if (target.maxX() > visible.maxX()) origin.x = std::min(target.minX(), target.maxX() - visible.size.width);
  if (target.minY() < visible.minY()) origin.y = target.minY();
  else if (target.maxY() > visible.maxY()) origin.y = std::min(target.minY(), target.maxY() - visible.size.height);
  if (origin == visible.origin) return false;
  clip->scrollToPoint(origin);
  return true;
}

// Climbs the superviews until an override such as ClipView's answers.
bool View::autoscroll(Event& event) { return m_superview ? m_superview->autoscroll(event) : false; }

// ---- Cursor and tracking rects ------------------------------------------------------

void View::addCursorRect(const Rect& rect, Cursor* cursor) {
  if (m_window) m_window->cursorRects().addCursorRect(this, rect, cursor);
}

void View::removeCursorRect(const Rect& rect, Cursor* cursor) {
  if (m_window) m_window->cursorRects().removeCursorRect(this, rect, cursor);
}

void View::discardCursorRects() {
  if (m_window) m_window->cursorRects().discardCursorRects(this);
}

int64_t View::addTrackingRect(const Rect& rect, Responder* owner, void* userData, bool assumeInside) {
  // A tag of 0 means that there was no window to track in.
  return m_window ? m_window->cursorRects().addTrackingRect(this, rect, owner, userData, assumeInside) : 0;
}

void View::removeTrackingRect(int64_t tag) {
  if (m_window) m_window->cursorRects().removeTrackingRect(tag);
}

void View::setToolTip(const QString& toolTip) {
  m_toolTip = toolTip;
  if (m_widget) m_widget->setToolTip(toolTip);
}

}  // namespace vg
