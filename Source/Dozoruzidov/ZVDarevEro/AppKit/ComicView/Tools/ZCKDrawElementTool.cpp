/*
 * Turns a press and the drags after it into two corners in page coordinates, between which
 * currentFrame spans a rectangle once dragging has begun. For the kinds that snap, each movement
 * passes through the smart guides and then the grid, which receives the delta the guides have
 * already adjusted.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKDrawElementTool.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKToolSnapping.h"

namespace vg {

VG_DEFINE_CLASS(ZCKDrawElementTool)

Rect ZCKDrawElementTool::currentFrame() const {
  return m_drawingState == 2 ? ZVMakeRectFromPoints(m_firstPoint, m_secondPoint) : RectNull;
}

Point ZCKDrawElementTool::snapped(Point corner, Point delta) {
  ZCKToolDelegate* d = toolDelegate();
  if (!d || !shouldSnapDrag()) return delta;
  if (ZCKSmartGuideLiner* liner = d->smartGuideLinerForTool(this)) delta = ZCKToolSnapping::guideDragOfPoint(liner, corner, delta);
  if (ZCKSmartGridSnapper* snapper = d->smartGridSnapperForTool(this))
    delta = ZCKToolSnapping::gridDragOfPoint(snapper, corner, delta);
  return delta;
}

bool ZCKDrawElementTool::hit(Point p) {
  ZCKToolDelegate* d = toolDelegate();
  if (!d) return false;
  Point q = d->convertPointToPage(p, d->editingPageForTool(this));
  if (m_drawingState != 0) return false;
  const Point delta = snapped(q, {0, 0});
  q = {q.x + delta.x, q.y + delta.y};
  m_lastPoint = m_secondPoint = m_firstPoint = q;
  m_drawingState = 1;
  setNeedsDisplay();
  return true;
}

bool ZCKDrawElementTool::drag(Point p) {
  setNeedsDisplay();
  ZCKToolDelegate* d = toolDelegate();
  if (!d) return true;
  const Point q = d->convertPointToPage(p, d->editingPageForTool(this));
  // Measured from where the corner last stood, not the pointer, so what rounding drops is made up
  // later: unsnapped, a corner at (10, 10) with the pointer at (14.4, 12) moves to (14, 12), and
  // the next delta starts there.
  const Point delta = snapped(m_secondPoint, ZVRoundPoint({q.x - m_secondPoint.x, q.y - m_secondPoint.y}));
  m_secondPoint = {m_secondPoint.x + delta.x, m_secondPoint.y + delta.y};
  m_lastPoint = q;
  m_drawingState = 2;
  setNeedsDisplay();
  return true;
}

}  // namespace vg
