// Groups: one composite opacity for all members, and the outlines of the panels
// among them drawn over what they clip.
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/ComicDrawingContext.h"
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/DrawingSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/PanelOutlines.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/GroupElement.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"

namespace vg {

void GroupElement::drawWithContext(GraphicsContext& gc, ComicDrawingContext& context) {
  CurrentContextForDrawing current(gc);
  Value opacity = effectiveStyleValue(StyleCompositeOpacity);
  bool layer = opacity && opacity.toDouble() < 1;
  if (layer) {
    gc.saveGState();
    gc.setAlpha(opacity.toDouble());
    beginTransparencyLayerInRect(gc, styledExtent());
  }
  drawCachableAspectsWithContext(gc, context);
  if (layer) {
    gc.endTransparencyLayer();
    gc.restoreGState();
  }
}

// The members are the group's look: a cache of the group holds them.
void GroupElement::drawCachableAspectsWithContext(GraphicsContext& gc, ComicDrawingContext& context) {
  CurrentContextForDrawing current(gc);
  // Members are not culled; hidden ones are drawn only when the context draws hidden elements.
  bool skipHidden = !context.shouldDrawHiddenElements();
  PanelOutlines outlines(panels());
  for (const Ref<Element>& member : elements()) {
    if (!(skipHidden && member->hidden())) member->drawWithContext(gc, context);
    outlines.restrokeAfter(member.get(), gc, context, skipHidden);
  }
}

// Nothing over the members: they drew their own.
void GroupElement::drawUncachableAspectsWithContext(GraphicsContext&, ComicDrawingContext&) {}

}  // namespace vg
