// The resize handles on the canvas: the modifier keys answer the core's questions
// (Command turns a corner into a rotation handle, Shift keeps the aspect ratio or
// snaps the angle, Option resizes about the centre without the sub-elements, Command
// stops guide and grid snapping); the knob image, the frame box, the resize and
// rotate cursors and the looped drag sounds.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorResizeAffordance.h"

namespace vg {

class Cursor;
class ZVImage;

class ZCKEditorAppKitResizeAffordance : public ZCKEditorResizeAffordance {
  VG_OBJECT(ZCKEditorAppKitResizeAffordance, ZCKEditorResizeAffordance)

 public:
  static Ref<ZVImage> knobImage();

  bool shouldRotateWithHandle(int64_t handle) const override;
  bool shouldSnapRotation() const override;
  bool shouldSnapResize() const override;
  bool shouldResizeSubElements() const override;
  bool shouldMaintainAspectRatio() const override;
  Size sizeForHandle(int64_t handle) const override;
  void drawHandleAtPoint(int64_t handle, Point point) override;
  void drawBox() override;

  Ref<Cursor> cursorForHandle(int64_t handle) const;
  Ref<Cursor> resizeCursorForHandle(int64_t handle) const;
  Ref<Cursor> rotationCursorForHandle(int64_t handle) const;
  void resetCursorRects() override;
  void addCursorRectForHandle(int64_t handle);
  void flagsChanged(Event& event) override;
  void modifiersChanged() override;

  void beginDrag(Point pagePoint) override;
  void endDrag(Point pagePoint) override;
};

}  // namespace vg
