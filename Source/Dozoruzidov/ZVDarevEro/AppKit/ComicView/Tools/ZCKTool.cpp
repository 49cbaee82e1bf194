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

void ZCKCoreGraphicsTool::saveGraphicsState() {
  if (GraphicsContext* gc = GraphicsContext::current()) gc->saveGState();
}

void ZCKCoreGraphicsTool::restoreGraphicsState() {
  if (GraphicsContext* gc = GraphicsContext::current()) gc->restoreGState();
}

}  // namespace vg
