/*
 * Keeps one window's cursor rects and tracking rects. Cursor rects are throwaway: cursorAt refills
 * an invalid table by walking the view tree, then picks the topmost hit. Tracking rects stay until
 * removed and remember whether the pointer was inside, so an owner hears only of changes.
 * pointerMoved and pointerLeft drive both, and go by tag because owners may edit the list while
 * being told.
 */
#include "Platform/UI/Windows/CursorRectTable.h"

#include <QWidget>
#include <algorithm>

#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Cursors/Cursor.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

CursorRectTable::CursorRectTable(Window& window) : m_window(window) {}
CursorRectTable::~CursorRectTable() = default;

void CursorRectTable::discardAll() {
  m_cursorRects.clear();
  m_valid = false;
}

void CursorRectTable::rebuild() {
  m_cursorRects.clear();
  // Valid before the walk starts, so a cursorAt made during it doesn't start another walk, and an
  // invalidate made during it still stands afterwards.
  m_valid = true;
  if (View* content = m_window.contentView()) {
    int order = 0;
    m_rebuilding = true;
    collect(content, order);
    m_rebuilding = false;
  }
}

// Numbers views in drawing order, a parent before its subviews: the content gets 0, its first
// subview 1, a child of that 2, the next subview 3. A hidden view drops out with its whole
// subtree.
void CursorRectTable::collect(View* view, int& order) {
  if (view->isHidden()) return;
  m_currentOrder = order++;
  Ref<View> hold(view);
  view->resetCursorRects();
  const auto subviews = view->subviews();  // a copy: a view may change its subviews here
  for (const Ref<View>& sub : subviews) collect(sub.get(), order);
}

void CursorRectTable::addCursorRect(View* view, const Rect& rect, Cursor* cursor) {
  if (!view || !cursor || RectIsEmpty(rect)) return;
  Rect visible = RectIntersection(rect, view->visibleRect());
  if (RectIsEmpty(visible)) return;
  CursorEntry entry;
  entry.view = WeakRef<View>(view);
  entry.rect = view->convertRectToView(visible, nullptr);
  entry.cursor = Ref<Cursor>(cursor);
  // A rect added outside a rebuild has no place in the walk, so it gets an order above the walked
  // views and wins until the next rebuild clears it.
  entry.order = m_rebuilding ? m_currentOrder : 1 << 30;
  entry.viewRect = rect;
  m_cursorRects.push_back(std::move(entry));
}

void CursorRectTable::removeCursorRect(View* view, const Rect& rect, Cursor* cursor) {
  std::erase_if(m_cursorRects, [&](const CursorEntry& e) {
    return e.view.identity() == view && e.cursor.get() == cursor && e.viewRect == rect;
  });
}

void CursorRectTable::discardCursorRects(View* view) {
  std::erase_if(m_cursorRects, [&](const CursorEntry& e) { return e.view.identity() == view; });
}

Cursor* CursorRectTable::cursorAt(Point windowPoint) {
  if (!m_valid) rebuild();
  const CursorEntry* best = nullptr;
  for (const CursorEntry& e : m_cursorRects) {
    if (!RectContainsPoint(e.rect, windowPoint) || e.view.expired()) continue;
    if (!best || e.order >= best->order) best = &e;  // later rects of the same view win
  }
  return best ? best->cursor.get() : nullptr;
}

int64_t CursorRectTable::addTrackingRect(View* view, const Rect& rect, Responder* owner, void* userData,
                                         bool assumeInside) {
  if (!view || !owner) return 0;
  TrackingEntry entry;
  // Tags only grow and entries go in at the back, so the list stays sorted for the binary search
  // in pointerMoved; 0 is left to mean refused.
  entry.tag = m_nextTag++;
  entry.view = WeakRef<View>(view);
  entry.rect = rect;
  entry.owner = WeakRef<Responder>(owner);
  entry.userData = userData;
  entry.inside = assumeInside;
  m_trackingRects.push_back(std::move(entry));
  return m_trackingRects.back().tag;
}

void CursorRectTable::removeTrackingRect(int64_t tag) {
  std::erase_if(m_trackingRects, [&](const TrackingEntry& e) { return e.tag == tag; });
}

void CursorRectTable::removeTrackingRects(View* view) {
  std::erase_if(m_trackingRects, [&](const TrackingEntry& e) { return e.view.identity() == view; });
}

void CursorRectTable::sendTracking(TrackingEntry& entry, bool entered, Point windowPoint) {
  // The state changes before the owner is called, so a nested pointer move doesn't report the same
  // crossing twice. The entry must not be touched after that call, as the owner may have changed
  // the list.
  entry.inside = entered;
  Ref<Responder> owner = entry.owner.lock();
  if (!owner) return;
  Ref<Event> event = Event::enterExitEvent(entered ? EventType::MouseEntered : EventType::MouseExited, windowPoint,
                                           &m_window, entry.tag, entry.userData);
  if (entered) owner->mouseEntered(*event);
  else owner->mouseExited(*event);
}

void CursorRectTable::pointerMoved(Point windowPoint) {
  applyCursor(cursorAt(windowPoint));
  if (m_trackingRects.empty()) return;
  // The rects are in the order of their tags. An owner told of an entry or exit may add
  // or remove rects: the walk goes on after the last tag seen, up to the last tag that
  // was there when it began.
  const int64_t lastTag = m_trackingRects.back().tag;
  for (size_t i = 0; i < m_trackingRects.size() && m_trackingRects[i].tag <= lastTag; ++i) {
    TrackingEntry& entry = m_trackingRects[i];
    Ref<View> view = entry.view.lock();
    if (!view) continue;
    // A view that was hidden or moved to another window counts as outside, so its owner gets an
    // exit on the next move.
    bool inside = !view->isHiddenOrHasHiddenAncestor() && view->window() == &m_window &&
                  RectContainsPoint(entry.rect, view->convertPointFromView(windowPoint, nullptr));
    if (inside == entry.inside) continue;
    const int64_t tag = entry.tag;
    sendTracking(entry, inside, windowPoint);
    // Steps to just before the first entry past the handled tag, for the loop's ++i. With tags 1,
    // 2, 3, if the owner of 2 removes 1 and 2, the search gives 0, i wraps round and ++i brings it
    // back to 0, where tag 3 now is.
    i = size_t(std::upper_bound(m_trackingRects.begin(), m_trackingRects.end(), tag,
                                [](int64_t t, const TrackingEntry& e) { return t < e.tag; }) -
               m_trackingRects.begin()) - 1;
  }
}

void CursorRectTable::pointerLeft() {
  applyCursor(nullptr);
  // The tags are copied and looked up afresh, since one owner may remove another's rect or cause
  // its exit early.
  std::vector<int64_t> tags;
  for (const TrackingEntry& e : m_trackingRects)
    if (e.inside) tags.push_back(e.tag);
  for (int64_t tag : tags) {
    auto it = std::find_if(m_trackingRects.begin(), m_trackingRects.end(),
                           [&](const TrackingEntry& e) { return e.tag == tag; });
    if (it != m_trackingRects.end() && it->inside) sendTracking(*it, false, m_window.mouseLocationOutsideOfEventStream());
  }
}

void CursorRectTable::applyCursor(Cursor* cursor) {
  if (cursor == m_active.get()) return;
  m_active = Ref<Cursor>(cursor);
  QWidget* widget = m_window.widget();
  if (!widget) return;
  if (cursor) widget->setCursor(cursor->qcursor());
  else widget->unsetCursor();
}

}  // namespace vg
