// Drawing a new free-form shape click by click: each click adds a node, a drag after a
// click pulls out the node's curve handles, and a click on the first node closes the
// path. The finished path becomes a shape in the comic's default shape style.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKTool.h"

namespace vg {

class MutablePath;

class ZCKDrawShapeTool : public ZCKCoreGraphicsTool {
  VG_OBJECT(ZCKDrawShapeTool, ZCKCoreGraphicsTool)

 public:
  ZCKDrawShapeTool();
  ~ZCKDrawShapeTool() override;
  // 0 before the first click, 1 after it, 2 while the path is open.
  uint64_t drawingState() const { return m_drawingState; }
  MutablePath* path() const { return m_path.get(); }
  Point firstPoint() const { return m_firstPoint; }
  bool isDrawing() const override { return true; }
  bool keepControlPointsColinear() const { return true; }
  // The 10 by 10 square around the first point that closes the path.
  Rect hitRectForPoint(Point) const;

  bool hit(Point viewPoint) override;
  bool drag(Point viewPoint) override;
  // The path (page coordinates) filled green and stroked black.
  void drawRect(const Rect& rect) override;
  // Makes the shape and hands it to the delegate; nothing without a path.
  virtual void shapeCompleted();

 protected:
  uint64_t m_drawingState = 0;
  Ref<MutablePath> m_path;
  Point m_firstPoint = ZVPointInvalid;
};

}  // namespace vg
