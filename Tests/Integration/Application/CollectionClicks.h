// Clicks on a collection view's items as the pointer makes them: a press and a release
// at the item's centre, sent to the view.
#pragma once
#include "Platform/UI/Containers/CollectionView.h"
#include "Platform/UI/Events/Event.h"

namespace vg::test {

inline void clickItem(CollectionView& view, ItemIndexPath path, int clickCount = 1) {
  view.scrollToItem(path);  // the user sees what they click
  const Rect frame = view.frameForItemAtIndexPath(path);
  const Point inWindow = view.convertPointToView(
      {frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2}, nullptr);
  Ref<Event> down = Event::mouseEvent(EventType::LeftMouseDown, inWindow, 0, view.window(), clickCount);
  view.mouseDown(*down);
  Ref<Event> up = Event::mouseEvent(EventType::LeftMouseUp, inWindow, 0, view.window(), clickCount);
  view.mouseUp(*up);
}

// A right click on the item: the menu it would show (none: no menu).
inline Menu* menuForRightClick(CollectionView& view, ItemIndexPath path) {
  view.scrollToItem(path);
  const Rect frame = view.frameForItemAtIndexPath(path);
  const Point inWindow = view.convertPointToView(
      {frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2}, nullptr);
  Ref<Event> down = Event::mouseEvent(EventType::RightMouseDown, inWindow, 0, view.window());
  return view.menuForEvent(*down);
}

}  // namespace vg::test
