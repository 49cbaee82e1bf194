// Drawing the transformed glyph outlines with extra outlines, fill, stroke and the
// optional 3D extrusion behind them.
#include <algorithm>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/Lettering.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"
#include "Dozoruzidov/ZVGraphics3DKit/Extrusion/ZV3DPathRenderer.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"

namespace vg {

namespace {

// Extra outlines beyond this are not told apart by anyone.
constexpr int MaxOutlineCount = 50;

RGBAColor colorOf(const Value& v, RGBAColor fallback) {
  auto* c = v.as<Color>();
  return c ? c->rgba() : fallback;
}

void strokeWith(GraphicsContext& gc, const ZVBezierPath& path, double width, RGBAColor color, int join) {
  std::shared_ptr<const GraphicsPath> outline = path.quartzPath();
  if (!outline) return;
  gc.saveGState();
  gc.setLineWidth(width);
  gc.setStrokeColor(color);
  gc.setLineJoin(LineJoin(std::clamp(join, 0, 2)));
  gc.beginPath();
  gc.addPath(*outline);
  gc.strokePath();
  gc.restoreGState();
}

}  // namespace

void Lettering::drawWithContext(GraphicsContext& gc, bool fast, bool clipToPanel) {
  if (m_textIsBeingEdited) return;
  gc.saveGState();
  if (clipToPanel && isClipped())
    if (Ref<ZVBezierPath> clip = panel()->clippingPath())
      if (auto outline = clip->quartzPath()) {
        gc.beginPath();
        gc.addPath(*outline);
        gc.clip(clip->fillRule());
      }
  if (Ref<ZVAffineTransform> rotation = rotationTransformWithAngle(angle())) gc.concatCTM(rotation->transformStruct());
  gc.translateCTM(center().x, center().y);

  const std::vector<Ref<ZVBezierPath>>& glyphs = transformedGlyphs();
  bool joined = effectiveStyleValue(StyleLetteringJoined).toBool();
  bool extruded = effectiveStyleValue(Style3DEnabled).toBool();
  bool drawn = false;
  if (!fast && (joined || extruded)) {
    Ref<ZVBezierPath> merged = mergedPath();
    if (extruded) draw3DEffectWithPathContext(merged, gc);
    if (joined) {
      drawBezierPathContext(merged.get(), gc);
      drawn = true;
    }
  }
  if (!drawn)
    for (const Ref<ZVBezierPath>& glyph : glyphs) {
      Rect b = glyph->bounds();
      if (b.size.width != 0 && b.size.height != 0) drawBezierPathContext(glyph.get(), gc);
    }
  gc.restoreGState();
}

void Lettering::drawBezierPathContext(const ZVBezierPath* path, GraphicsContext& gc) {
  if (!path || path->isEmpty()) return;
  gc.saveGState();
  bool stroked = effectiveStyleValue(StyleStrokeEnabled).toBool();
  double width = effectiveStyleValue(StyleStrokeWidth).toFloat();
  int join = effectiveStyleValue(StyleStrokeJoinStyle).toInt();
  RGBAColor strokeColor = colorOf(effectiveStyleValue(StyleStrokeColor), {0, 0, 0, 1});
  RGBAColor altColor = colorOf(effectiveStyleValue(StyleStrokeOutlineAltColor), {1, 1, 1, 1});
  int count = std::clamp(effectiveStyleValue(StyleStrokeOutlineCount).toInt(), 1, MaxOutlineCount);
  // Extra outlines, widest first, alternating with the stroke colour.
  if (stroked && count > 1)
    for (int i = count; i >= 2; --i)
      strokeWith(gc, *path, width * (2 * i - 1), (i % 2) == 0 ? altColor : strokeColor, join);
  if (effectiveStyleValue(StyleFillEnabled).toBool()) {
    if (auto* gradient = effectiveStyleValue(StyleFillGradient).as<ZVGradient>()) {
      gradient->fillPath(path, &gc);
    } else if (auto outline = path->quartzPath()) {
      gc.setFillColor(colorOf(effectiveStyleValue(StyleFontColor), {0, 0, 0, 1}));
      gc.beginPath();
      gc.addPath(*outline);
      gc.fillPath(path->fillRule());
    }
  }
  if (stroked) strokeWith(gc, *path, width, strokeColor, join);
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
  r.setUseShading(int(effectiveStyleValue(Style3DShouldShade).toFloat()) != 0);
  r.setShowEdges(int(effectiveStyleValue(Style3DShowEdges).toFloat()) != 0);
  return m_threeDRenderer.get();
}

void Lettering::draw3DEffectWithPathContext(const Ref<ZVBezierPath>& path, GraphicsContext& gc) {
  if (!effectiveStyleValue(Style3DEnabled).toBool() || !path) return;
  gc.saveGState();
  ZV3DPathRenderer* renderer = threeDRenderer();
  if (!renderer->path()) renderer->setPath(strokedPathForPath(path->copyPath().get()));
  GraphicsContext::pushCurrent(&gc);
  renderer->draw();
  GraphicsContext::popCurrent();
  gc.restoreGState();
}

}  // namespace vg
