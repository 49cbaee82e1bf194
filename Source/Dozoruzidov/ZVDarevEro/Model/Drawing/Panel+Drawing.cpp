// Panels: the clearing fill of the mask variant, and the outline left to the page
// or group when the panel clips elements.
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/ComicDrawingContext.h"
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/DrawingSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/PanelOutlines.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

namespace vg {

// Files each panel under the last of its clipped elements, so one lookup per drawn element is
// enough. A panel that clips nothing gets no entry and strokes its own outline instead. If two
// panels had the same last element, the later one in the list would replace the earlier.
PanelOutlines::PanelOutlines(const std::vector<Panel*>& panels) {
  for (Panel* panel : panels) {
    std::vector<Element*> clipped = panel->clippedElements();
    if (!clipped.empty()) m_lastClipped[clipped.back()] = panel;
  }
}

void PanelOutlines::restrokeAfter(Element* element, GraphicsContext& gc, ComicDrawingContext& context,
                                  bool skipHidden) const {
  auto found = m_lastClipped.find(element);
  if (found == m_lastClipped.end()) return;
  Panel* panel = found->second;
  if (skipHidden && panel->hidden()) return;
  panel->restrokeOutlineWithContext(gc, context);
}

// The panel's own drawing has already restored its state by now, so the rotation has to be applied
// again. No shadow layer is opened, so this stroke casts none.
void Panel::restrokeOutlineWithContext(GraphicsContext& gc, ComicDrawingContext& context) {
  gc.saveGState();
  concatTransform(gc, rotationTransformWithAngle(angle()).get());
  strokePathWithContext(gc, outlinePath().get(), context);
  gc.restoreGState();
}

void Panel::fillPathWithContext(GraphicsContext& gc, const ZVBezierPath* path, ComicDrawingContext& context) {
  if (!context.shouldEmitPictavo2Mask()) return Element::fillPathWithContext(gc, path, context);
  gc.saveGState();
  // Clear blending erases whatever lies inside the path, so the black set next never shows. The
  // surrounding save and restore keep this mode from reaching later drawing.
  gc.setBlendMode(BlendMode::Clear);
  gc.setFillColor({0, 0, 0, 1});
  fillPathInContext(gc, path);
  gc.restoreGState();
}

void Panel::drawCachableAspectsWithContext(GraphicsContext& gc, ComicDrawingContext& context) {
  CurrentContextForDrawing current(gc);
  Ref<ZVBezierPath> outline = outlinePath();
  gc.saveGState();
  concatTransform(gc, rotationTransformWithAngle(angle()).get());
  bool shadow = beginShadowWithContextUsingTransparencyLayerContext(gc, context, &gc);
  strokeOutlinesWithContext(gc, outline.get(), context);
  if (shadow && context.shouldEmitPictavo2Mask()) {
    // The clearing fill stays out of the shadow layer.
    endShadowWithContextUsingTransparencyLayerContext(gc, context, &gc);
    fillPathWithContext(gc, outline.get(), context);
    // The result goes back into shadow so that the end call below is paired with this second
    // layer, which then holds only the outline stroke.
    shadow = beginShadowWithContextUsingTransparencyLayerContext(gc, context, &gc);
  } else {
    fillPathWithContext(gc, outline.get(), context);
  }
  // With clipped elements the stroke is left out here, because they would be drawn over it;
  // PanelOutlines::restrokeAfter adds it after the topmost one.
  if (clippedElements().empty()) strokePathWithContext(gc, outline.get(), context);
  if (shadow) endShadowWithContextUsingTransparencyLayerContext(gc, context, &gc);
  gc.restoreGState();
}

}  // namespace vg
