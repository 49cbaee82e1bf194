// Small additions to the platform's cursors, events, views, windows, screens and
// responders: the named editing cursors (cached by image and hot spot), the modifier
// tests of the drag loops, event locations in other windows and views, subview
// ordering, base-to-screen conversion, fitting a rect on screen and the chain dump.
#pragma once
#include <QString>

#include "Platform/UI/Controllers/ViewController.h"
#include "Platform/UI/Cursors/Cursor.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Views/View.h"

namespace vg {

class OutlineView;
class Screen;
class SplitView;
class Toolbar;
class ToolbarItem;
class Window;

// Cursors: the cached cursor of a resource image and hot spot (points from the image's
// top-left corner); none, and nothing cached, when the image is missing.
Ref<Cursor> zvCursorWithImageNamed(const QString& name, Point hotSpot);
Ref<Cursor> zvCursorWithImageNamed(const QString& name);  // hot spot (8, 8)
Ref<Cursor> resizeHorizontalCursor();
Ref<Cursor> resizeVerticalCursor();
Ref<Cursor> resizeDiagonalUpCursor();
Ref<Cursor> resizeDiagonalDownCursor();
Ref<Cursor> warpCursor();
Ref<Cursor> rotateCursor();
Ref<Cursor> rotate90Cursor();
Ref<Cursor> rotate180Cursor();
Ref<Cursor> rotate270Cursor();
Ref<Cursor> penCursor();
Ref<Cursor> penAddCursor();
Ref<Cursor> penCloseCursor();

// Events.
inline bool shiftKeyIsDown(const Event& e) { return e.modifierFlags() & 0x20000; }
inline bool controlKeyIsDown(const Event& e) { return e.modifierFlags() & 0x40000; }
inline bool optionKeyIsDown(const Event& e) { return e.modifierFlags() & 0x80000; }
inline bool commandKeyIsDown(const Event& e) { return e.modifierFlags() & 0x100000; }
// The event's location in another window's base coordinates (through the screen).
Point locationInWindow(const Event& event, const Window* window);
Point locationInView(const Event& event, const View* view);

// Views: -1, 0 or 1 by the x of the frame origins; no other view counts as x 0.
int compareSubviewsByX(const View* view, const View* other);
// Tears down the view tree before its window's contents go: every binding (a stacked
// one as often as it is bound), target, delegate and data source, in the views of
// hidden tabs too.
void removeSubviewBindings(View* view);
// The nearest split view above the view; none when there is none.
SplitView* enclosingSplitView(const View* view);

// Toolbars: the first item with the identifier; none when there is none.
ToolbarItem* toolbarItemWithIdentifier(const Toolbar* toolbar, const QString& identifier);

// Windows and screens.
Point zvConvertBaseToScreen(const Window* window, Point point);
// The rect moved (never resized) into the visible frame: bottom first, else top; then
// left, else right.
Rect rectInsideRectForRect(const Rect& visibleFrame, const Rect& rect);
Rect rectInsideScreenForRect(const Screen* screen, const Rect& rect);

// Outline views bound ("content") to a tree controller: the model object behind an
// item the outline view hands out, found among the rows shown (children only under
// expanded rows); none when not found or when no tree controller is bound.
Ref<Object> realItemForOpaqueItem(const OutlineView* outlineView, const Value& item);

// Responders: logs the receiver and each next responder, one line each.
void dumpResponderChain(const Responder* responder);

// A view that lays out top-down.
class ZVFlippedView : public View {
  VG_OBJECT(ZVFlippedView, View)
 public:
  bool isFlipped() const override { return true; }
};

// Base of the application's view controllers.
class ZVNSViewController : public ViewController {
  VG_OBJECT(ZVNSViewController, ViewController)
 public:
  void viewDidLoad() override { ViewController::viewDidLoad(); }
};

}  // namespace vg
