// Tracks a rubber-band frame on the editing page, the first step of drawing a new
// element by its frame; snapped to the smart guides and the grid for some kinds of
// element. It creates nothing: a caller reads currentFrame.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKTool.h"

namespace vg {

class ZCKDrawElementTool : public ZCKCoreGraphicsTool {
  VG_OBJECT(ZCKDrawElementTool, ZCKCoreGraphicsTool)

 public:
  // The element kinds whose frames snap: panels (13) and balloons (14).
  static constexpr uint64_t PanelElementType = 13;
  static constexpr uint64_t BalloonElementType = 14;

  // 0 idle, 1 pressed, 2 dragging.
  uint64_t drawingState() const { return m_drawingState; }
  uint64_t elementType() const { return m_elementType; }
  void setElementType(uint64_t type) { m_elementType = type; }
  Point firstPoint() const { return m_firstPoint; }
  Point lastPoint() const { return m_lastPoint; }
  // The frame spanned by the two corners while dragging (page coordinates), else null.
  Rect currentFrame() const;
  bool isDrawing() const override { return m_drawingState == 2; }
  bool shouldSnapDrag() const { return m_elementType == PanelElementType || m_elementType == BalloonElementType; }

  bool hit(Point viewPoint) override;
  bool drag(Point viewPoint) override;
  void drawRect(const Rect&) override {}

 private:
  Point snapped(Point corner, Point delta);

  uint64_t m_drawingState = 0;
  Point m_firstPoint = ZVPointInvalid;
  uint64_t m_elementType = 0;
  Point m_lastPoint = ZVPointInvalid;
};

}  // namespace vg
