/*
 * Answers a tool's platform-interface calls by passing them to its delegate. The delegate is
 * looked up anew on each call, so a tool without one still works: points come back unchanged and
 * no page is found.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKTool.h"

#include "Platform/Graphics/GraphicsContext.h"

namespace vg {

VG_DEFINE_CLASS(ZCKTool)
VG_DEFINE_CLASS(ZCKCoreGraphicsTool)

ZCKTool::ZCKTool() { ZCKOperator::setPlatformInterface(this); }

void ZCKTool::setNeedsDisplay() {
  const Rect r = extent();
  if (RectIsNull(r) || RectIsEmpty(r)) return;
  if (ZCKToolDelegate* d = toolDelegate()) d->toolNeedsRedisplayInRect(this, r);
}

Point ZCKTool::convertPointToPage(Point point, const Page* page) const {
  ZCKToolDelegate* d = toolDelegate();
  return d ? d->convertPointToPage(point, page) : point;
}

Point ZCKTool::convertPointFromPage(Point point, const Page* page) const {
  ZCKToolDelegate* d = toolDelegate();
  return d ? d->convertPointFromPage(point, page) : point;
}

Rect ZCKTool::convertRectToPage(const Rect& rect, const Page* page) const {
  return {convertPointToPage(rect.origin, page), rect.size};
}

Rect ZCKTool::convertRectFromPage(const Rect& rect, const Page* page) const {
  return {convertPointFromPage(rect.origin, page), rect.size};
}

Page* ZCKTool::pageAtPoint(Point point) const {
  ZCKToolDelegate* d = toolDelegate();
  // The delegate takes a non-const tool, hence the cast in this const method.
  return d ? d->toolPageUnderPoint(const_cast<ZCKTool*>(this), point) : nullptr;
}

void ZCKCoreGraphicsTool::saveGraphicsState() {
  // Does nothing when no graphics context is current; restoreGraphicsState() must run with the
  // same context current for the pair to balance.
  if (GraphicsContext* gc = GraphicsContext::current()) gc->saveGState();
}

void ZCKCoreGraphicsTool::restoreGraphicsState() {
  if (GraphicsContext* gc = GraphicsContext::current()) gc->restoreGState();
}

}  // namespace vg
