// The cursor rects and tracking rects of one window. Cursor rects are rebuilt lazily
// (every visible view's resetCursorRects) after an invalidation; on a move without a
// button the topmost view's last rect containing the pointer sets the cursor, and
// none resets it. Tracking rects send their owner entered and exited once each.
#pragma once
#include <vector>

#include "Platform/Foundation/Runtime.h"

namespace vg {

class Cursor;
class Responder;
class View;
class Window;

class CursorRectTable {
 public:
  explicit CursorRectTable(Window& window);
  ~CursorRectTable();

  void invalidate() { m_valid = false; }
  bool isValid() const { return m_valid; }
  void rebuild();
  void discardAll();

  // Rects in the view's bounds coordinates.
  void addCursorRect(View* view, const Rect& rect, Cursor* cursor);
  void removeCursorRect(View* view, const Rect& rect, Cursor* cursor);
  void discardCursorRects(View* view);
  size_t cursorRectCount() const { return m_cursorRects.size(); }
  // The cursor for a point in window base coordinates; none outside every rect.
  Cursor* cursorAt(Point windowPoint);

  int64_t addTrackingRect(View* view, const Rect& rect, Responder* owner, void* userData, bool assumeInside);
  void removeTrackingRect(int64_t tag);
  void removeTrackingRects(View* view);

  // A move without a button (window base coordinates): sets the cursor and sends
  // entered / exited. `leaving` means the pointer left the window.
  void pointerMoved(Point windowPoint);
  void pointerLeft();
  // The cursor the table last chose (none: the arrow).
  Cursor* activeCursor() const { return m_active.get(); }

 private:
  struct CursorEntry {
    WeakRef<View> view;
    Rect rect;  // window base coordinates, cut to the view's visible rect
    Ref<Cursor> cursor;
    int order = 0;  // drawing order of the view: larger is on top
    Rect viewRect;
  };
  struct TrackingEntry {
    int64_t tag = 0;
    WeakRef<View> view;
    Rect rect;  // view bounds coordinates
    WeakRef<Responder> owner;
    void* userData = nullptr;
    bool inside = false;
  };
  void collect(View* view, int& order);
  void applyCursor(Cursor* cursor);
  void sendTracking(TrackingEntry& entry, bool entered, Point windowPoint);

  Window& m_window;
  bool m_valid = false;
  bool m_rebuilding = false;
  int m_currentOrder = 0;
  std::vector<CursorEntry> m_cursorRects;
  std::vector<TrackingEntry> m_trackingRects;
  int64_t m_nextTag = 1;
  Ref<Cursor> m_active;
};

}  // namespace vg
