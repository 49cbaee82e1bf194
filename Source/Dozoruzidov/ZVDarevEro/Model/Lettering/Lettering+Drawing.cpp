// Drawing the transformed glyph outlines with the element's extra outlines, fill,
// stroke and shadow, and the optional 3D extrusion behind them.
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/ComicDrawingContext.h"
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/DrawingSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/Lettering.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVGraphics3DKit/Extrusion/ZV3DPathRenderer.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"

namespace vg {

// Draws the lettering as layers inside one saved graphics state: clip, rotation and shadow are set
// up around the whole, then the outlines kept by transformedGlyphs() are painted relative to the
// element's centre. Joined lettering goes through drawBezierPathContext() as one merged path,
// other lettering glyph by glyph. The 3D extrusion is painted first, so that the flat lettering
// covers it. Its renderer is created on first use and kept, and a path is handed to it only when
// it has none. Nothing is drawn while the text is being edited.
void Lettering::drawCachableAspectsWithContext(GraphicsContext& gc, ComicDrawingContext& context) {
  if (m_textIsBeingEdited) return;
  CurrentContextForDrawing current(gc);
  gc.saveGState();
  if (context.shouldClipToPanel() && isClipped()) clipToPath(gc, panel()->clippingPath().get());
  concatTransform(gc, rotationTransformWithAngle(angle()).get());
  bool shadow = beginShadowWithContextUsingTransparencyLayerContext(gc, context, &gc);
  // The outlines are relative to the centre, so the origin moves there; the clip and rotation
  // above work in page coordinates and have to come before.
  gc.translateCTM(center().x, center().y);

  const std::vector<Ref<ZVBezierPath>>& glyphs = transformedGlyphs();
  bool joined = effectiveStyleValue(StyleLetteringJoined).toBool();
  bool extruded = effectiveStyleValue(Style3DEnabled).toBool();
  bool drawn = false;
  // The fast path leaves out merging and extrusion, so even joined glyphs are then drawn one by
  // one. With extrusion alone the merged path serves just the 3D effect, `drawn` stays false and
  // the single glyphs follow on top.
  if (!context.useFastDrawPathForElement(this) && (joined || extruded)) {
    Ref<ZVBezierPath> merged = mergedPath();
    if (extruded) draw3DEffectWithPathContext(merged, gc);
    if (joined) {
      drawBezierPathContext(merged.get(), gc, context);
      drawn = true;
    }
  }
  if (!drawn)
    for (const Ref<ZVBezierPath>& glyph : glyphs) {
      Rect b = glyph->bounds();
      if (b.size.width != 0 && b.size.height != 0) drawBezierPathContext(glyph.get(), gc, context);
    }
  if (shadow) endShadowWithContextUsingTransparencyLayerContext(gc, context, &gc);
  gc.restoreGState();
}

void Lettering::drawBezierPathContext(const ZVBezierPath* path, GraphicsContext& gc, ComicDrawingContext& context) {
  if (!path || path->isEmpty()) return;
  gc.saveGState();
  // The extra outlines go down first, then the fill, and the stroke last so that it stays visible
  // over both.
  strokeOutlinesWithContext(gc, path, context);
  fillPathWithContext(gc, path, context);
  strokePathWithContext(gc, path, context);
  gc.restoreGState();
}

ZV3DPathRenderer* Lettering::threeDRenderer() {
  if (!m_threeDRenderer) m_threeDRenderer = ZV3DPathRenderer::create();
  ZV3DPathRenderer& r = *m_threeDRenderer;
  if (auto* c = effectiveStyleValue(Style3DColor).as<Color>()) r.setShadingColor(Ref<Color>(c));
  if (auto* c = effectiveStyleValue(Style3DEdgesColor).as<Color>()) r.setEdgesColor(Ref<Color>(c));
  r.setDX(effectiveStyleValue(Style3DXOffset).toFloat());
  r.setDY(-effectiveStyleValue(Style3DYOffset).toFloat());
  r.setLightAngle(effectiveStyleValue(Style3DLightAngle).toFloat());
  r.setPerspective(effectiveStyleValue(Style3DPerspective).toFloat());
  r.setDepth(effectiveStyleValue(Style3DDepth).toFloat());
  // The value is cut to an integer before the test, so 0.5 counts as off and 1 as on.
  r.setUseShading(int(effectiveStyleValue(Style3DShouldShade).toFloat()) != 0);
  r.setShowEdges(int(effectiveStyleValue(Style3DShowEdges).toFloat()) != 0);
  return m_threeDRenderer.get();
}

void Lettering::draw3DEffectWithPathContext(const Ref<ZVBezierPath>& path, GraphicsContext& gc) {
  if (!effectiveStyleValue(Style3DEnabled).toBool() || !path) return;
  CurrentContextForDrawing current(gc);
  gc.saveGState();
  ZV3DPathRenderer* renderer = threeDRenderer();
  // strokedExtent() fills the same renderer, so the path may be there before the first draw. A
  // copy is passed on, which keeps the cached merged outline out of the stroking.
  if (!renderer->path()) renderer->setPath(strokedPathForPath(path->copyPath().get()));
  renderer->draw();
  gc.restoreGState();
}

}  // namespace vg
