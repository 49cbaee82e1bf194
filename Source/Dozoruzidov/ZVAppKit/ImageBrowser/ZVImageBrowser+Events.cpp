// The image browser's pointer, keyboard, hover, tool tips and drag and drop.
#include <algorithm>
#include <cmath>

#include "Dozoruzidov/ZVAppKit/ImageBrowser/ZVImageBrowser.h"
#include "Dozoruzidov/ZVAppKit/Images/RasterImage+ZVAdditions.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Cursors/Cursor.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Events/FunctionKeys.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Pasteboard/Pasteboard.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

namespace {

// What a hover area stands for: the item's image, its pop-up arrow, or its tool tip.
enum AreaKind : uintptr_t { ImageArea = 0, PopUpArea = 1, ToolTipArea = 2 };

// Packs the item and the kind into one pointer-sized value: the kind takes the two low bits, the
// index the bits above. The added 1 keeps item 0's image area from becoming a null pointer. Item
// 3's pop-up area gives (3 << 2 | 1) + 1 = 14.
void* areaData(size_t index, AreaKind kind) { return reinterpret_cast<void*>((uintptr_t(index) << 2 | kind) + 1); }

// Undoes areaData: 14 less 1 is 13, which holds index 3 and kind 1. Null means an area without
// item data; the outputs are then left unset, so callers must test the result first.
bool decodeArea(void* data, size_t* index, AreaKind* kind) {
  if (!data) return false;
  const uintptr_t v = reinterpret_cast<uintptr_t>(data) - 1;
  *index = size_t(v >> 2);
  *kind = AreaKind(v & 3);
  return true;
}

constexpr char16_t EnterKey = 3, ReturnKey = 13;

}  // namespace

// ---- Hover areas, tool tips and cursors -----------------------------------------------------------

void ZVImageBrowser::clearTrackingAreas() {
  // The one list holds the tags of image, pop-up and tool tip areas alike, so this removes them
  // together.
  for (int64_t tag : m_trackingTags) removeTrackingRect(tag);
  m_trackingTags.clear();
}

// Builds the hover areas afresh. The hovered items are forgotten first, as the areas that would
// report leaving them go away, and the old areas are removed before the window test, so a browser
// outside a window keeps none.
void ZVImageBrowser::updateTrackingAreas() {
  // The data source and the delegate are called below; this keeps the browser alive should one of
  // them let go of it.
  Ref<ZVImageBrowser> hold(this);
  m_hoveredItem = NotFound;
  m_hoveredPopUpItem = NotFound;
  clearTrackingAreas();
  m_trackedRange = {0, 0};
  if (!window()) return;
  window()->invalidateCursorRectsForView(this);
  // Only the items in sight have areas; scrolling makes those of the next ones.
  m_trackedRange = itemRangeInRect(visibleRect());
  // Hovering matters to the drawing only for the pop-up arrow, so image and pop-up areas are made
  // only when there is a menu, and then only for items that have it.
  if (m_menu) {
    Ref<Object> hold(dataSource());
    ZVImageBrowserDataSource* source = browserDataSource();
    for (size_t i = m_trackedRange.first; i < m_trackedRange.second; ++i) {
      if (!hasMenuForItemAtIndex(i)) continue;
      const Rect cell = rectForItemAtIndex(i);
      Ref<RasterImage> image = source ? source->imageBrowserImageForItemAtIndex(*this, i) : nullptr;
      m_trackingTags.push_back(addTrackingRect(rectForImage(image.get(), cell, i), this, areaData(i, ImageArea), false));
      m_trackingTags.push_back(addTrackingRect(rectForPopUpInRect(cell, i), this, areaData(i, PopUpArea), false));
    }
  }
  // Needs the tracked range set above, and adds its tags to the same list.
  rebuildToolTips();
}

// Adds one area per tracked item and removes none, so the old tags must have been cleared and
// m_trackedRange brought up to date beforehand, as updateTrackingAreas does.
void ZVImageBrowser::rebuildToolTips() {
  m_toolTipItem = NotFound;
  setToolTip(QString());
  if (!m_shouldShowTooltips || !window()) return;
  for (size_t i = m_trackedRange.first; i < m_trackedRange.second; ++i)
    m_trackingTags.push_back(addTrackingRect(rectForItemAtIndex(i), this, areaData(i, ToolTipArea), false));
}

// The tip is the item's label; it is empty where no item lies under the point or there is no data
// source.
QString ZVImageBrowser::toolTipAtPoint(Point point) {
  const size_t index = indexAtPoint(point);
  Ref<Object> hold(dataSource());
  ZVImageBrowserDataSource* source = browserDataSource();
  return index != NotFound && source ? source->imageBrowserLabelForItemAtIndex(*this, index) : QString();
}

// The area's user data tells which item and which part of it the pointer has entered. Each hover
// is kept as an index, and a change repaints both the place left and the place entered.
void ZVImageBrowser::mouseEntered(Event& event) {
  size_t index;
  AreaKind kind;
  if (!decodeArea(event.userData(), &index, &kind)) return;
  switch (kind) {
    case PopUpArea:
      // Entering the same area again changes nothing, so no repaint is asked for.
      if (index == m_hoveredPopUpItem) return;
      if (m_hoveredPopUpItem != NotFound)
        setNeedsDisplayInRect(rectForPopUpInRect(rectForItemAtIndex(m_hoveredPopUpItem), m_hoveredPopUpItem));
      m_hoveredPopUpItem = index;
      setNeedsDisplayInRect(rectForPopUpInRect(rectForItemAtIndex(index), index));
      return;
    case ImageArea:
      if (index == m_hoveredItem) return;
      if (m_hoveredItem != NotFound) setNeedsDisplayInRect(rectForItemAtIndex(m_hoveredItem));
      m_hoveredItem = index;
      // The whole cell is repainted, since the pop-up arrow appears or goes with this hover.
      setNeedsDisplayInRect(rectForItemAtIndex(index));
      return;
    case ToolTipArea:
      m_toolTipItem = index;
      {
        // The cell's midpoint leads indexAtPoint back to the same index, so the label is fetched
        // when the pointer enters, not while the areas are built.
        const Rect cell = rectForItemAtIndex(index);
        setToolTip(toolTipAtPoint({RectGetMidX(cell), RectGetMidY(cell)}));
      }
      return;
  }
}

void ZVImageBrowser::mouseExited(Event& event) {
  size_t index;
  AreaKind kind;
  if (!decodeArea(event.userData(), &index, &kind)) return;
  if (kind == ToolTipArea) {
    // If the next item's area was entered before this one was left, m_toolTipItem has already
    // moved on, and the new tip must stay.
    if (index == m_toolTipItem) {
      m_toolTipItem = NotFound;
      setToolTip(QString());
    }
    return;
  }
  if (kind == PopUpArea && index == m_hoveredPopUpItem)
    setNeedsDisplayInRect(rectForPopUpInRect(rectForItemAtIndex(index), index));
  if (kind == ImageArea && index == m_hoveredItem) setNeedsDisplayInRect(rectForItemAtIndex(index));
  // Leaving either area ends both hovers.
  m_hoveredItem = NotFound;
  m_hoveredPopUpItem = NotFound;
}

// Draggable items get an open hand over the part of the cell in sight, and the pop-up's arrow is
// added after it. Without a delegate no item is draggable, yet items still have the menu if one is
// set.
void ZVImageBrowser::resetCursorRects() {
  Ref<Object> hold(delegate());
  ZVImageBrowserDelegate* d = browserDelegate();
  const Rect visible = visibleRect();
  const auto [first, last] = itemRangeInRect(visible);
  for (size_t i = first; i < last; ++i) {
    const Rect cell = rectForItemAtIndex(i);
    if (d && d->imageBrowserItemAtIndexIsDraggable(*this, i))
      addCursorRect(RectIntersection(cell, visible), Cursor::openHandCursor().get());
    if (hasMenuForItemAtIndex(i)) addCursorRect(rectForPopUpInRect(cell, i), Cursor::arrowCursor().get());
  }
}

// ---- Pointer ---------------------------------------------------------------------------------------

void ZVImageBrowser::sendActionNamed(const QString& action) {
  // An empty name means that no action was set, and nothing is sent.
  if (!action.isEmpty()) Application::shared().sendAction(action, m_target.get(), this);
}

// A Control-click with the left button gets no menu here, because handleMouseDown shows it itself.
Menu* ZVImageBrowser::menuForEvent(Event& event) {
  if (event.type() == EventType::LeftMouseDown && (event.modifierFlags() & ModifierControl)) return nullptr;
  return m_menu.get();
}

// Selects the item pressed and shows its menu or sends the double-click action where due. True
// means the press is used up; after false, mouseUp may still send the single-click action.
bool ZVImageBrowser::handleMouseDown(Event& event) {
  Ref<ZVImageBrowser> hold(this);
  if (Window* w = window()) w->makeFirstResponder(this);
  const Point p = convertPointFromView(event.locationInWindow(), nullptr);
  const size_t index = indexAtPoint(p);
  // A press beside the items clears the selection.
  if (index == NotFound || index >= numberOfItems()) {
    selectItemAtIndex(NotFound);
    return false;
  }
  const bool hasMenu = hasMenuForItemAtIndex(index);
  const bool plainLeft = event.type() == EventType::LeftMouseDown && !(event.modifierFlags() & ModifierControl);
  // The selection stays only when selecting first is switched off and the press, with Control or
  // the right button, falls on the hovered pop-up of an item with a menu. A plain left press there
  // still selects, as does a double click.
  const bool keepSelection = !m_shouldSelectBeforeShowingPopUp && hasMenu && event.clickCount() != 2 && !plainLeft &&
                             index == m_hoveredPopUpItem;
  if (!keepSelection) selectItemAtIndex(index);
  m_clickedItem = index;
  // A double click is dealt with before the menu. If no double action is set, or nothing takes it,
  // the result is false and the release can send the ordinary action.
  if (event.clickCount() == 2) {
    if (m_doubleAction.isEmpty()) return false;
    return Application::shared().sendAction(m_doubleAction, m_target.get(), this);
  }
  // Selecting may have called the delegate, which can change the menu or its answer for this item,
  // so both are asked again.
  if (hasMenuForItemAtIndex(index) && m_menu) {
    if (index == m_hoveredPopUpItem) {
      const Rect popUp = rectForPopUpInRect(rectForItemAtIndex(index), index);
      // The menu opens at the left edge of the pop-up, halfway down.
      m_menu->popUpAtPointInView({popUp.origin.x, popUp.origin.y + popUp.size.height / 2}, this);
      return true;
    }
    if (event.modifierFlags() & ModifierControl) {
      Menu::popUpContextMenu(m_menu.get(), event, this);
      return true;
    }
  }
  return false;
}

void ZVImageBrowser::mouseDown(Event& event) {
  // The drag flag is reset with each press, which allows one drag per press.
  m_pressPoint = convertPointFromView(event.locationInWindow(), nullptr);
  m_dragStarted = false;
  m_shouldSendAction = !handleMouseDown(event);
}

// The action goes out only if the press was not used up and the pointer is released over the item
// it was pressed on. Sliding off the item before releasing cancels it.
void ZVImageBrowser::mouseUp(Event& event) {
  Ref<ZVImageBrowser> hold(this);
  const size_t under = indexAtPoint(convertPointFromView(event.locationInWindow(), nullptr));
  const bool send = m_shouldSendAction && under != NotFound && under == m_clickedItem;
  // The press is forgotten before the action is sent, so code run by the action finds no press
  // pending.
  m_clickedItem = NotFound;
  m_shouldSendAction = false;
  if (send) sendActionNamed(m_action);
}

void ZVImageBrowser::rightMouseDown(Event& event) {
  Ref<ZVImageBrowser> hold(this);
  m_shouldSendAction = !handleMouseDown(event);
  // handleMouseDown shows the menu only over the hovered pop-up or with Control held; a right
  // press elsewhere on an item gets its context menu here, and counts as used.
  if (m_shouldSendAction && m_clickedItem != NotFound && hasMenuForItemAtIndex(m_clickedItem)) {
    Menu::popUpContextMenu(m_menu.get(), event, this);
    m_shouldSendAction = false;
  }
}

void ZVImageBrowser::mouseDragged(Event& event) {
  // One press starts at most one drag, and what is dragged is the first selected item, not
  // whatever lies under the pointer.
  if (m_dragStarted || m_selectionIndexes.empty()) return;
  Ref<ZVImageBrowser> hold(this);
  Ref<Object> delegateHold(delegate());
  ZVImageBrowserDelegate* d = browserDelegate();
  const size_t index = m_selectionIndexes.front();
  if (!d || !d->imageBrowserItemAtIndexIsDraggable(*this, index)) return;
  Ref<Pasteboard> pasteboard = Pasteboard::dragPasteboard();
  // Emptied first, so that nothing from an earlier drag is left beside what the delegate writes.
  pasteboard->clearContents();
  // If the delegate writes nothing, m_dragStarted stays false and the next drag event asks it
  // again.
  if (!d->imageBrowserWriteItemsToPasteboard(*this, {index}, *pasteboard)) return;
  m_dragStarted = true;
  Ref<Object> sourceHold(dataSource());
  ZVImageBrowserDataSource* source = browserDataSource();
  Ref<RasterImage> image = source ? source->imageBrowserImageForItemAtIndex(*this, index) : nullptr;
  Ref<RasterImage> dragImage;
  if (image && image->isValid()) {
    const Rect area = rectForImage(image.get(), rectForItemAtIndex(index), index);
    // An area under one point wide or high gives no picture; the drag then goes ahead without one.
    if (area.size.width >= 1 && area.size.height >= 1)
      dragImage = scaledImageWithSizeAlpha(*image, area.size, m_dragImageAlpha);
    if (dragImage) dragImage->setFlipped(!m_shouldFlipImages);
  }
  (void)event;
  // Centred on the pointer.
  const unsigned done = beginDrag(this, pasteboard.get(), dragImage.get(), DragOperationEvery);
  // The delegate is looked up again, as it may have been replaced or removed while the drag ran.
  if (ZVImageBrowserDelegate* still = browserDelegate()) still->imageBrowserDraggingEnded(*this, done);
}

// ---- Keyboard ---------------------------------------------------------------------------------------

void ZVImageBrowser::keyDown(Event& event) {
  const QString& characters = event.characters();
  if (characters.isEmpty()) return View::keyDown(event);
  Ref<ZVImageBrowser> hold(this);
  const char16_t key = characters.at(0).unicode();
  // Signed 64-bit numbers let a step go below zero, where the range test at the end can refuse it.
  const int64_t columns = std::max(1, m_numberOfColumns);
  const bool hasSelection = !m_selectionIndexes.empty();
  int64_t row = hasSelection ? int64_t(m_selectionIndexes.front()) / columns : 0;
  int64_t column = hasSelection ? int64_t(m_selectionIndexes.front()) % columns : 0;
  switch (key) {
    case EnterKey:
    case ReturnKey:
      // With a selection, these keys do what a double click does. Without one the key is still
      // used up and not passed on.
      if (hasSelection) sendActionNamed(m_doubleAction);
      return;
    case UpArrowFunctionKey: --row; break;
    case DownArrowFunctionKey: ++row; break;
    case LeftArrowFunctionKey: --column; break;
    case RightArrowFunctionKey: ++column; break;
    default: return View::keyDown(event);
  }
  // Left and right run on across row ends: with 3 columns, item 5 is row 1, column 2, and a step
  // right gives 1 * 3 + 3 = 6, the start of the next row. Up from item 1 gives -2, which is
  // refused, and the selection stays. With nothing selected, an arrow key selects item 0.
  const int64_t index = hasSelection ? row * columns + column : 0;
  if (index >= 0 && uint64_t(index) < numberOfItems()) selectItemAtIndex(size_t(index));
}

// ---- Drops --------------------------------------------------------------------------------------------

void ZVImageBrowser::setInsertion(size_t row, size_t column) {
  // Drag updates can report the same place many times over; only a change repaints. NotFound for
  // both means that no marker is drawn.
  if (row == m_insertionRowIndex && column == m_insertionColumnIndex) return;
  m_insertionRowIndex = row;
  m_insertionColumnIndex = column;
  setNeedsDisplay();
}

// Turns the pointer's place into a row and column for the delegate to judge. The marker shows only
// while the delegate accepts; without a delegate the drop is refused.
unsigned ZVImageBrowser::validateDropAt(DraggingInfo& info) {
  size_t row = NotFound, column = NotFound;
  getRowIndex(&row, &column, convertPointFromView(info.draggingLocation(), nullptr));
  Ref<Object> hold(delegate());
  ZVImageBrowserDelegate* d = browserDelegate();
  const unsigned operation = d ? d->imageBrowserValidateDrop(*this, info, row, column, 0) : unsigned(DragOperationNone);
  if (operation != DragOperationNone) setInsertion(row, column);
  else setInsertion(NotFound, NotFound);
  return operation;
}

unsigned ZVImageBrowser::draggingEntered(DraggingInfo& info) { return validateDropAt(info); }

unsigned ZVImageBrowser::draggingUpdated(DraggingInfo& info) {
  // Scrolling comes first, so that the drop's place is worked out in the view as it then stands.
  if (Event* current = Application::shared().currentEvent()) autoscroll(*current);
  return validateDropAt(info);
}

void ZVImageBrowser::draggingExited(DraggingInfo*) { setInsertion(NotFound, NotFound); }

void ZVImageBrowser::concludeDragOperation(DraggingInfo*) { setInsertion(NotFound, NotFound); }

bool ZVImageBrowser::performDragOperation(DraggingInfo& info) {
  Ref<ZVImageBrowser> hold(this);
  size_t row = NotFound, column = NotFound;
  // The place is taken from the drop itself, not from the marker last shown.
  getRowIndex(&row, &column, convertPointFromView(info.draggingLocation(), nullptr));
  Ref<Object> delegateHold(delegate());
  ZVImageBrowserDelegate* d = browserDelegate();
  const bool taken = d && d->imageBrowserAcceptDrop(*this, info, row, column, 0);
  // The marker goes whether or not the drop was taken, and the view is repainted even if none was
  // showing, as the delegate may have changed the items.
  m_insertionRowIndex = NotFound;
  m_insertionColumnIndex = NotFound;
  setNeedsDisplay();
  return taken;
}

}  // namespace vg
