// The tail handles on the canvas: the end point drawn with the "editor-tail-handle"
// picture and the curvature node as a path node, both of constant size on screen, at
// half opacity while a tail is dragged; the warp cursor over them; Option keeps the
// control points symmetric.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorBalloonTailAffordance.h"

namespace vg {

class ZCKEditorAppKitBalloonTailAffordance : public ZCKEditorBalloonTailAffordance {
  VG_OBJECT(ZCKEditorAppKitBalloonTailAffordance, ZCKEditorBalloonTailAffordance)

 public:
  Size sizeForHandleType(int type) const override;
  void drawEndPointHandleForTail(Tail* tail) override;
  void drawPathNodeHandlesForTail(Tail* tail) override;
  void draw() override;
  void resetCursorRects() override;
  void addCursorRectsForTail(Tail* tail);
  bool keepControlPointsSymmetric() const override;
  // A control-point handle: a small white oval with a grey square at its centre.
  void _drawBezierHandleAtPoint(Point point);
};

}  // namespace vg
