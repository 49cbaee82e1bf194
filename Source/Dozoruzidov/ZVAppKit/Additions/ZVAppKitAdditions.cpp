/*
 * Gives the user interface code free functions for cursors, coordinates, view trees and outline
 * rows. The named cursors all go through one cache that lives as long as the program. The other
 * functions keep no data between calls and work on the objects passed in, most of them accepting
 * null. The two larger jobs are recursive: one strips a view tree of bindings, targets and
 * delegates, the other walks a tree controller's objects in step with the rows of an outline view.
 */
#include "Dozoruzidov/ZVAppKit/Additions/ZVAppKitAdditions.h"

#include <QHash>

#include "Platform/Foundation/UnifiedLog.h"
#include "Platform/Foundation/Bindings/KeyValueBinding.h"
#include "Dozoruzidov/ZVAppKit/Colors/ZVColorView.h"
#include "Dozoruzidov/ZVAppKit/Colors/ZVGradientColorEditor.h"
#include "Dozoruzidov/ZVAppKit/Colors/ZVGradientPositionEditor.h"
#include "Dozoruzidov/ZVAppKit/Colors/ZVGradientsView.h"
#include "Dozoruzidov/ZVAppKit/ImageBrowser/ZVImageBrowser.h"
#include "Dozoruzidov/ZVAppKit/ImageWells/ZVDraggableImageView.h"
#include "Dozoruzidov/ZVAppKit/ImageWells/ZVDroppableImageView.h"
#include "Platform/UI/Containers/CollectionView.h"
#include "Platform/UI/Containers/OutlineView.h"
#include "Platform/UI/Containers/SplitView.h"
#include "Platform/UI/Containers/TabView.h"
#include "Platform/UI/Containers/Toolbar.h"
#include "Platform/UI/Containers/TreeController.h"
#include "Platform/UI/Controls/Control.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Screens/Screen.h"
#include "Platform/UI/Text/TextView.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(ZVFlippedView)
VG_DEFINE_CLASS(ZVNSViewController)

namespace {

// The table is built on first use and shared by every named cursor. Nothing here locks it, so the
// cursor functions belong on one thread.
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

// The hot spot is part of the key, so one image can be cached with several hot spots: "Pen" at (5,
// 2) is stored under "Pen {5, 2}".
Ref<Cursor> zvCursorWithImageNamed(const QString& name, Point hotSpot) {
  const QString key = QStringLiteral("%1 %2").arg(name, pointString(hotSpot));
  auto found = cursorCache().constFind(key);
  if (found != cursorCache().constEnd()) return *found;
  Ref<Cursor> cursor = Cursor::cursorWithResourceNamed(name, hotSpot);
  // A failed load is not remembered, so the next request tries the resource again.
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

// Two windows share only the screen, so the point goes from the event's window to the screen and
// from there into the other window. With either window missing, or both the same, the event's own
// location is returned unchanged.
Point locationInWindow(const Event& event, const Window* window) {
  const Window* own = event.window();
  if (!window || !own || own == window) return event.locationInWindow();
  return window->convertPointFromScreen(own->convertPointToScreen(event.locationInWindow()));
}

Point locationInView(const Event& event, const View* view) {
  if (!view) return event.locationInWindow();
  // The point is first brought into the view's own window, because converting from a null view
  // starts at window coordinates.
  return view->convertPointFromView(locationInWindow(event, view->window()), nullptr);
}

int compareSubviewsByX(const View* view, const View* other) {
  const double mine = view ? view->frame().origin.x : 0;
  const double theirs = other ? other->frame().origin.x : 0;
  return mine < theirs ? -1 : mine > theirs ? 1 : 0;
}

namespace {
// Clears the delegate, and the data source where there is one, of a view of one of the classes.
template <class... Views>
void clearDelegateAndDataSource(View* view) {
  // The null pointer passed in only carries the class to try. Each class is tried in turn without
  // stopping at a match, and the requires test leaves out setDataSource at compile time for
  // classes that have no such setter.
  auto clear = [view]<class V>(V*) {
    auto* v = dynamic_cast<V*>(view);
    if (!v) return;
    v->setDelegate(nullptr);
    if constexpr (requires { v->setDataSource(nullptr); }) v->setDataSource(nullptr);
  };
  (clear(static_cast<Views*>(nullptr)), ...);
}
}  // namespace

// Works from the top down: the view's bindings go first, then its target, delegate and data
// source, and then the same is done for its hidden tabs and its subviews.
void removeSubviewBindings(View* view) {
  if (!view) return;
  // Unbinding may release the last other reference to the view, so this one keeps it alive to the
  // end of the call.
  Ref<View> hold(view);
  // These names are unbound once without asking whether they are bound; the loop after this one
  // takes care of what the view still reports.
  for (const char* name : {"selectedObject", "contentValues", "contentObjects", "content", "value"})
    unbind(*view, QString::fromLatin1(name));
  // The limit of 64 rounds ends the inner loop even if a binding goes on being reported after it
  // is unbound.
  for (const QString& binding : exposedBindings(*view)) {
    // A binding may be stacked: unbind as long as it is reported.
    for (int i = 0; i < 64 && infoForBinding(*view, binding); ++i) unbind(*view, binding);
  }
  // Target, delegate and data source: cleared wherever the view has the setter.
  if (auto* control = dynamic_cast<Control*>(view)) control->setTarget(nullptr);
  if (auto* outline = dynamic_cast<OutlineView*>(view)) outline->setTarget(nullptr);
  // The browser holds its target strongly: it would keep its controller alive.
  if (auto* browser = dynamic_cast<ZVImageBrowser*>(view)) browser->setTarget(nullptr);
  clearDelegateAndDataSource<TextField, TabView, TextView, OutlineView, CollectionView, ZVImageBrowser, ZVColorView,
                             ZVGradientsView, ZVGradientColorEditor, ZVGradientPositionEditor, ZVDraggableImageView,
                             ZVDroppableImageView>(view);
  if (auto* tabs = dynamic_cast<TabView*>(view)) {
    // The views of the tabs not shown are not among the subviews.
    for (const Ref<TabViewItem>& item : tabs->tabViewItems()) {
      // A tab's view that is in the tree now is reached through the subviews below, so only
      // detached ones are handled here.
      View* tab = item->view();
      if (tab && !tab->isDescendantOf(tabs)) removeSubviewBindings(tab);
    }
  }
  // A copy with strong references: the loop stays valid, and the subviews alive, if the tear-down
  // changes the view's own list.
  const std::vector<Ref<View>> subviews = view->subviews();
  for (const Ref<View>& subview : subviews) removeSubviewBindings(subview.get());
}

// The search begins at the superview, so a split view passed in is not its own answer.
SplitView* enclosingSplitView(const View* view) {
  for (View* above = view ? view->superview() : nullptr; above; above = above->superview())
    if (auto* split = dynamic_cast<SplitView*>(above)) return split;
  return nullptr;
}

ToolbarItem* toolbarItemWithIdentifier(const Toolbar* toolbar, const QString& identifier) {
  if (!toolbar) return nullptr;
  for (const Ref<ToolbarItem>& item : toolbar->items())
    if (item->itemIdentifier() == identifier) return item.get();
  return nullptr;
}

Point zvConvertBaseToScreen(const Window* window, Point point) {
  // The point travels as the origin of an empty rect; without a window it comes back unchanged.
  return window ? window->convertRectToScreen({point, {}}).origin : point;
}

// Each axis is corrected once, and the near edge wins. In a frame from 0 to 100, a rect at y 90
// with height 30 would end at 120, so it moves to y 70. A rect larger than the frame still sticks
// out on one side.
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
  // The counter stops the walk after 1000 responders, so a chain that loops back on itself still
  // ends.
  int guard = 0;
  for (const Responder* r = responder; r && guard < 1000; r = r->nextResponder(), ++guard)
    log.write(LogType::Default, r->description());
}

namespace {

// Walks the objects from the counter's row, as the outline view shows them.
Ref<Object> realItemAmong(const OutlineView& outline, const TreeController& tree, const std::vector<Ref<Object>>& objects,
                          const Value& item, int& row) {
  // On entry to each round, row is the outline row of this object. The counter is shared with the
  // recursive calls, so a subtree that was searched in vain leaves it behind its last shown row.
  // With an expanded object at row 4 and two collapsed children at 5 and 6, the inner call returns
  // with 7; the decrement and the increment below cancel out, and the next sibling is looked up at
  // 7.
  for (const Ref<Object>& object : objects) {
    if (row >= outline.numberOfRows()) break;
    const Value shown = outline.itemAtRow(row);
    if (shown.isIdenticalTo(item)) return object;
    if (outline.isItemExpanded(shown)) {
      ++row;
      if (Ref<Object> found = realItemAmong(outline, tree, tree.childrenOfObject(object.get()), item, row)) return found;
      --row;
    }
    ++row;
  }
  return nullptr;
}

}  // namespace

Ref<Object> realItemForOpaqueItem(const OutlineView* outlineView, const Value& item) {
  if (!outlineView) return nullptr;
  // The controller is found through the outline view's own content binding, so an unbound view, or
  // one bound to another kind of object, gives no result.
  DictionaryPtr info = infoForBinding(*outlineView, ContentBinding);
  auto* tree = info ? info->get(ObservedObjectKey).as<TreeController>() : nullptr;
  if (!tree) return nullptr;
  // The walk relies on the top-level objects standing in the same order as the rows, beginning at
  // row 0.
  int row = 0;
  return realItemAmong(*outlineView, *tree, tree->content(), item, row);
}

}  // namespace vg
