/*
 * Fills the view's whole bounds at each redraw, whatever the dirty rectangle, so the shape follows
 * a resize.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ArrangeTools/ZCKFloatingPaletteBackgroundView.h"

#include "Dozoruzidov/ZVGraphics2DKit/Paths/GraphicsPathZVAdditions.h"
#include "Platform/Graphics/GraphicsContext.h"

namespace vg {

VG_DEFINE_CLASS(ZCKFloatingPaletteBackgroundView)

Ref<ZCKFloatingPaletteBackgroundView> ZCKFloatingPaletteBackgroundView::create(const Rect& frame) {
  auto view = make<ZCKFloatingPaletteBackgroundView>();
  view->initWithFrame(frame);
  return view;
}

void ZCKFloatingPaletteBackgroundView::drawRect(const Rect&) {
  GraphicsContext* context = GraphicsContext::current();
  if (!context) return;
  // Saving and restoring the state keeps the fill colour from leaking into what is drawn next in
  // the same context.
  context->saveGState();
  context->setRGBFillColor(0, 0, 0, 0.8);
  context->addPath(bezierPathWithRoundedRectRadius(bounds(), 12));
  context->fillPath();
  context->restoreGState();
}

}  // namespace vg
