/*
 * Forwards drag-and-drop calls made on the scroll view to whatever document view it holds at that
 * moment. Each override looks the destination up afresh through documentDestination() and keeps
 * nothing between calls, so replacing the document view redirects the next call. Without a
 * destination, the entering and updating calls answer DragOperationNone, prepare and perform
 * answer false, and the notifications do nothing.
 */
#include "Dozoruzidov/ZVAppKit/ScrollViews/ZVDropForwarderScrollView.h"

namespace vg {

VG_DEFINE_CLASS(ZVDropForwarderScrollView)

Ref<ZVDropForwarderScrollView> ZVDropForwarderScrollView::create(const Rect& frame) {
  auto view = make<ZVDropForwarderScrollView>();
  view->initWithFrame(frame);
  return view;
}

DraggingDestination* ZVDropForwarderScrollView::documentDestination() const {
  // The cast goes sideways from View to DraggingDestination, so it gives null both for a missing
  // document view and for one that takes no drops. Excluding this object keeps a forwarded call
  // from coming straight back here and recursing without end.
  auto* destination = dynamic_cast<DraggingDestination*>(documentView());
  return destination == static_cast<const DraggingDestination*>(this) ? nullptr : destination;
}

unsigned ZVDropForwarderScrollView::draggingEntered(DraggingInfo& info) {
  DraggingDestination* destination = documentDestination();
  return destination ? destination->draggingEntered(info) : DragOperationNone;
}

unsigned ZVDropForwarderScrollView::draggingUpdated(DraggingInfo& info) {
  DraggingDestination* destination = documentDestination();
  return destination ? destination->draggingUpdated(info) : DragOperationNone;
}

void ZVDropForwarderScrollView::draggingExited(DraggingInfo* info) {
  if (DraggingDestination* destination = documentDestination()) destination->draggingExited(info);
}

bool ZVDropForwarderScrollView::prepareForDragOperation(DraggingInfo& info) {
  DraggingDestination* destination = documentDestination();
  return destination && destination->prepareForDragOperation(info);
}

bool ZVDropForwarderScrollView::performDragOperation(DraggingInfo& info) {
  DraggingDestination* destination = documentDestination();
  return destination && destination->performDragOperation(info);
}

void ZVDropForwarderScrollView::concludeDragOperation(DraggingInfo* info) {
  if (DraggingDestination* destination = documentDestination()) destination->concludeDragOperation(info);
}

void ZVDropForwarderScrollView::draggingEnded(DraggingInfo* info) {
  if (DraggingDestination* destination = documentDestination()) destination->draggingEnded(info);
}

}  // namespace vg
