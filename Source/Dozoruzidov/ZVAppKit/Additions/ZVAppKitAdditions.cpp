#include "Dozoruzidov/ZVAppKit/Additions/ZVAppKitAdditions.h"

#include <QHash>

#include "Platform/Foundation/UnifiedLog.h"
#include "Platform/UI/Screens/Screen.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(ZVFlippedView)
VG_DEFINE_CLASS(ZVNSViewController)

namespace {

QHash<QString, Ref<Cursor>>& cursorCache() {
  static QHash<QString, Ref<Cursor>> cache = [] {
    QHash<QString, Ref<Cursor>> table;
    table.reserve(20);
    return table;
  }();
  return cache;
}

QString pointString(Point p) { return QStringLiteral("{%1, %2}").arg(p.x).arg(p.y); }

}  // namespace

Ref<Cursor> zvCursorWithImageNamed(const QString& name, Point hotSpot) {
  const QString key = QStringLiteral("%1 %2").arg(name, pointString(hotSpot));
  auto found = cursorCache().constFind(key);
  if (found != cursorCache().constEnd()) return *found;
  Ref<Cursor> cursor = Cursor::cursorWithResourceNamed(name, hotSpot);
  if (cursor) cursorCache().insert(key, cursor);
  return cursor;
}

Ref<Cursor> zvCursorWithImageNamed(const QString& name) { return zvCursorWithImageNamed(name, makePoint(8, 8)); }

Ref<Cursor> resizeHorizontalCursor() { return zvCursorWithImageNamed(QStringLiteral("CursorResizeHorizontal"), {8, 8}); }
Ref<Cursor> resizeVerticalCursor() { return zvCursorWithImageNamed(QStringLiteral("CursorResizeVertical"), {8, 8}); }
Ref<Cursor> resizeDiagonalUpCursor() { return zvCursorWithImageNamed(QStringLiteral("CursorResizeDiagonalUp"), {8, 8}); }
Ref<Cursor> resizeDiagonalDownCursor() { return zvCursorWithImageNamed(QStringLiteral("CursorResizeDiagonalDown"), {8, 8}); }
Ref<Cursor> warpCursor() { return zvCursorWithImageNamed(QStringLiteral("CursorWarp"), {2, 2}); }
Ref<Cursor> rotateCursor() { return zvCursorWithImageNamed(QStringLiteral("CursorRotate"), {8, 8}); }
Ref<Cursor> rotate90Cursor() { return zvCursorWithImageNamed(QStringLiteral("CursorRotate90"), {8, 8}); }
Ref<Cursor> rotate180Cursor() { return zvCursorWithImageNamed(QStringLiteral("CursorRotate180"), {8, 8}); }
Ref<Cursor> rotate270Cursor() { return zvCursorWithImageNamed(QStringLiteral("CursorRotate270"), {8, 8}); }
Ref<Cursor> penCursor() { return zvCursorWithImageNamed(QStringLiteral("Pen"), {5, 2}); }
Ref<Cursor> penAddCursor() { return zvCursorWithImageNamed(QStringLiteral("PenAdd"), {5, 2}); }
Ref<Cursor> penCloseCursor() { return zvCursorWithImageNamed(QStringLiteral("PenClose"), {5, 2}); }

Point locationInWindow(const Event& event, const Window* window) {
  const Window* own = event.window();
  if (!window || !own || own == window) return event.locationInWindow();
  return window->convertPointFromScreen(own->convertPointToScreen(event.locationInWindow()));
}

Point locationInView(const Event& event, const View* view) {
  if (!view) return event.locationInWindow();
  return view->convertPointFromView(locationInWindow(event, view->window()), nullptr);
}

int compareSubviewsByX(const View* view, const View* other) {
  const double mine = view ? view->frame().origin.x : 0;
  const double theirs = other ? other->frame().origin.x : 0;
  return mine < theirs ? -1 : mine > theirs ? 1 : 0;
}

Point zvConvertBaseToScreen(const Window* window, Point point) {
  return window ? window->convertRectToScreen({point, {}}).origin : point;
}

Rect rectInsideRectForRect(const Rect& frame, const Rect& rect) {
  Rect r = rect;
  if (r.minY() < frame.minY()) r.origin.y = frame.minY();
  else if (r.maxY() > frame.maxY()) r.origin.y = frame.maxY() - r.size.height;
  if (r.minX() < frame.minX()) r.origin.x = frame.minX();
  else if (r.maxX() > frame.maxX()) r.origin.x = frame.maxX() - r.size.width;
  return r;
}

Rect rectInsideScreenForRect(const Screen* screen, const Rect& rect) {
  return screen ? rectInsideRectForRect(screen->visibleFrame(), rect) : rect;
}

void dumpResponderChain(const Responder* responder) {
  static const UnifiedLog log(QStringLiteral("com.zevrant.vignora"), QStringLiteral("Responders"));
  int guard = 0;
  for (const Responder* r = responder; r && guard < 1000; r = r->nextResponder(), ++guard)
    log.write(LogType::Default, r->description());
}

}  // namespace vg
