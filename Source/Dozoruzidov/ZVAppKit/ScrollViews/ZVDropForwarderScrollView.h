// A scroll view that hands every drag-and-drop call to its document view, so drops
// over the margins around a small document still reach it. Register the scroll view
// for the dragged types; a document view that takes no drops refuses them all.
#pragma once
#include "Dozoruzidov/ZVAppKit/ScrollViews/ZVScrollView.h"
#include "Platform/UI/Pasteboard/DragAndDrop.h"

namespace vg {

class ZVDropForwarderScrollView : public ZVScrollView, public DraggingDestination {
  VG_OBJECT(ZVDropForwarderScrollView, ZVScrollView)

 public:
  static Ref<ZVDropForwarderScrollView> create(const Rect& frame);

  unsigned draggingEntered(DraggingInfo& info) override;
  unsigned draggingUpdated(DraggingInfo& info) override;
  void draggingExited(DraggingInfo* info) override;
  bool prepareForDragOperation(DraggingInfo& info) override;
  bool performDragOperation(DraggingInfo& info) override;
  void concludeDragOperation(DraggingInfo* info) override;
  void draggingEnded(DraggingInfo* info) override;

 private:
  DraggingDestination* documentDestination() const;
};

}  // namespace vg
