// The cell of a segmented control: drawing of its own under the segments. The plain
// cell draws nothing and leaves the segments to Qt; a cell that draws a background
// makes the segments flat, so that its drawing shows through them.
#pragma once
#include "Platform/Foundation/Runtime.h"
#include "Platform/Foundation/Geometry.h"

namespace vg {

class SegmentedControl;
class View;

class SegmentedCell : public Object {
  VG_OBJECT(SegmentedCell, Object)

 public:
  SegmentedCell() = default;
  SegmentedControl* controlView() const { return m_control.lock().get(); }
  bool isEnabled() const;

  virtual bool drawsBackground() const { return false; }
  // The whole face, before the segments, in the control's top-down coordinates.
  virtual void drawWithFrame(const Rect& frame, View& controlView);
  // One segment's part, after the face and before Qt draws the segment.
  virtual void drawSegment(int segment, const Rect& frame, View& controlView);
  // Where the cell draws inside the frame.
  virtual Rect drawingRectForBounds(const Rect& bounds) const { return bounds; }

 private:
  template <class, class> friend class CellSlot;
  void setControlView(SegmentedControl* control) { m_control = WeakRef<SegmentedControl>(control); }
  WeakRef<SegmentedControl> m_control;
};

}  // namespace vg
