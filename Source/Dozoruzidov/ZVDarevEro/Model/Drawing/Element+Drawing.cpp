// The generic drawing of an element from its style: composite layer, drop shadow,
// extra outlines, fills, strokes with dash types or vector brushes, end points and
// the texture overlay.
#include <algorithm>
#include <cmath>

#include "Dozoruzidov/ZVDarevEro/Model/Drawing/ComicDrawingContext.h"
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/DrawingSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/ElementFill.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Element.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Paths/ZVBezierPath+Endpoints.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/ZVVectorBrushElementAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Brushes/ZVVectorBrush.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

namespace {

// Types from here up are vector brushes, filled as bent art; lower ones are stroked as lines with
// a dash type.
constexpr int32_t FirstBrushStrokeType = 201;

bool isDashedStrokeType(int32_t type) { return type >= 101 && type <= 104; }

RGBAColor rgbaOf(const Value& value, RGBAColor fallback = {0, 0, 0, 1}) {
  if (auto* color = value.as<Color>()) return color->rgba();
  return fallback;
}

}  // namespace

// Needs both the switch and a picture handle. drawWithContext also asks this to decide whether the
// element needs a layer of its own.
bool Element::isTextured() const {
  return effectiveStyleValue(StyleTextureEnabled).toBool() && bool(effectiveStyleValue(StyleTextureImageHandle));
}

// Modes 3 (centred) and 4 (tiled) are the ones for which imageFillRect uses the image scale.
bool Element::hasScaleableImageFill() const {
  int32_t mode = effectiveStyleValue(StyleFillImageMode).toInt();
  return mode == 3 || mode == 4;
}

// Draws the cachable part, then the texture over it. With full opacity, normal blending and no
// texture both go straight into the context; otherwise they are collected in one layer. Pages
// count as fully opaque here, whatever their style says.
void Element::drawWithContext(GraphicsContext& gc, ComicDrawingContext& context) {
  CurrentContextForDrawing current(gc);
  double opacity = isKindOfClass(Page::staticClass()) ? 1.0 : effectiveStyleValue(StyleCompositeOpacity).toDouble();
  int32_t mode = effectiveStyleValue(StyleCompositeMode).toInt();
  if (opacity >= 1 && !isTextured() && mode == 0) {
    drawCachableAspectsWithContext(gc, context);
    drawUncachableAspectsWithContext(gc, context);
    return;
  }
  gc.saveGState();
  // Alpha and blend mode are set before the layer begins, so they act once on the finished
  // element. Set inside it, they would act on each fill and stroke, and a half transparent stroke
  // would show the fill below it.
  gc.setAlpha(opacity);
  gc.setBlendMode(blendModeForModelNumber(mode));
  beginTransparencyLayerInRect(gc, styledExtent());
  drawCachableAspectsWithContext(gc, context);
  drawUncachableAspectsWithContext(gc, context);
  gc.endTransparencyLayer();
  gc.restoreGState();
}

// Paints from back to front: outline rings, fill, the path's own stroke, end points. The order
// matters because the fill and the stroke cover parts of the rings.
void Element::drawCachableAspectsWithContext(GraphicsContext& gc, ComicDrawingContext& context) {
  CurrentContextForDrawing current(gc);
  Ref<ZVBezierPath> outline = outlinePath();
  gc.saveGState();
  // Clips before the rotation is applied, so the panel's shape does not turn with the element.
  if (context.shouldClipToPanel() && isClipped()) clipToPath(gc, panel()->clippingPath().get());
  concatTransform(gc, rotationTransformWithAngle(angle()).get());
  // Passing the context itself as the layer context gathers all the strokes and fills in one
  // layer, which casts a single shadow.
  bool shadow = beginShadowWithContextUsingTransparencyLayerContext(gc, context, &gc);
  strokeOutlinesWithContext(gc, outline.get(), context);
  fillPathWithContext(gc, outline.get(), context);
  strokePathWithContext(gc, outline.get(), context);
  drawEndpointsWithContext(gc, context);
  if (shadow) endShadowWithContextUsingTransparencyLayerContext(gc, context, &gc);
  gc.restoreGState();
}

// Runs after the cachable part has restored its state, so neither the panel clip nor the rotation
// is in force here.
void Element::drawUncachableAspectsWithContext(GraphicsContext& gc, ComicDrawingContext& context) {
  composeTextureOverlayWithContext(gc, context);
}

// Returns true only when it has saved the state and set the shadow. The caller must then call the
// matching end method with the same layer context, and must not call it after false.
bool Element::beginShadowWithContextUsingTransparencyLayerContext(GraphicsContext& gc, ComicDrawingContext& context,
                                                                  GraphicsContext* layerContext) {
  if (!effectiveStyleValue(StyleShadowEnabled).toBool() || context.useFastDrawPathForElement(this)) return false;
  gc.saveGState();
  // Shadow offset and blur are not affected by the context's transform, so they are scaled by
  // hand: an offset of 4 at scale 2 becomes 8.
  double s = context.scale();
  RGBAColor color = rgbaOf(effectiveStyleValue(StyleShadowColor), {0, 0, 0, 1});
  // The opacity multiplies the colour's own alpha: 0.8 at opacity 0.5 gives 0.4.
  color.alpha *= effectiveStyleValue(StyleShadowOpacity).toDouble();
  double blur = effectiveStyleValue(StyleShadowBlurRadius).toDouble() * s;
  Size offset{effectiveStyleValue(StyleShadowXOffset).toDouble() * s,
              effectiveStyleValue(StyleShadowYOffset).toDouble() * s};
  if (context.isULO()) offset.height = -offset.height;
  gc.setShadowWithColor(offset, blur, &color);
  if (layerContext) {
    Rect extent = styledExtent();
    // The context is already rotated, while the styled extent is that of the turned element.
    // Rotating the extent back and taking its bounds gives a clip that still covers the element:
    // at 90 degrees, 100 x 20 becomes 20 x 100.
    if (angle() != 0) extent = ZVBoundsOfRotatedRectAroundPoint(-angle(), center(), extent);
    // A separate layer context needs its own save, because starting the layer clips it; for gc the
    // save above is enough.
    if (layerContext != &gc) layerContext->saveGState();
    beginTransparencyLayerInRect(*layerContext, extent);
  }
  return true;
}

void Element::endShadowWithContextUsingTransparencyLayerContext(GraphicsContext& gc, ComicDrawingContext&,
                                                                GraphicsContext* layerContext) {
  // Undoes the begin method in reverse. The layer has to end before the state is restored, or the
  // saves and layers would no longer nest.
  if (layerContext) {
    layerContext->endTransparencyLayer();
    if (layerContext != &gc) layerContext->restoreGState();
  }
  gc.restoreGState();
}

// Draws the extra rings from the widest to the narrowest, so that each leaves only a band of the
// one before visible. The path's own stroke, drawn later, counts as ring 1. With count 3 and width
// 2, ring 3 is 6 wide in the stroke colour, ring 2 is 4 wide in the alternate colour, and the own
// stroke is 2 wide.
void Element::strokeOutlinesWithContext(GraphicsContext& gc, const ZVBezierPath* path, ComicDrawingContext& context) {
  if (context.useFastDrawPathForElement(this) || !path || path->isEmpty()) return;
  if (!effectiveStyleValue(StyleStrokeEnabled).toBool()) return;
  // Fractions are cut off, so 2.9 counts as 2. A count of 1 leaves just the own stroke; with 0 or
  // less the loops below do not run.
  int32_t n = int32_t(std::trunc(effectiveStyleValue(StyleStrokeOutlineCount).toFloat()));
  if (n == 1) return;
  CurrentContextForDrawing current(gc);
  gc.saveGState();
  if (!hasEndpoints()) {
    // Clip the interior away: a frame far outside the path, wound against it.
    Rect extent = styledExtent();
    // Growing the path's bounds by the larger side of the extent keeps the frame well away from
    // the path: an extent of 200 x 80 gives 200 on each side.
    double t = std::max(extent.size.width, extent.size.height);
    Ref<ZVBezierPath> outside = ZVBezierPath::bezierPathWithRect(RectInset(path->bounds(), -t, -t));
    // A positive product means that both run the same way round. Once the frame is reversed, the
    // windings inside the path cancel to 1 - 1 = 0 and are clipped out, while the space between
    // path and frame keeps its winding.
    if (signedAreaOfPath(path) * signedAreaOfPath(outside.get()) > 0) outside = outside->bezierPathByReversingPath();
    outside->appendBezierPath(path);
    clipToPath(gc, outside.get());
  }
  double w = effectiveStyleValue(StyleStrokeWidth).toDouble();
  int32_t type = effectiveStyleValue(StyleStrokeType).toInt();
  bool compact = effectiveStyleValue(StyleStrokeOutlineCompact).toBool();
  RGBAColor c1 = rgbaOf(effectiveStyleValue(StyleStrokeColor));
  RGBAColor c2 = rgbaOf(effectiveStyleValue(StyleStrokeOutlineAltColor));
  // Compact rings share the stroke width instead of growing beyond it. The test for n >= 2 also
  // keeps the divisor from being 0.
  double step = (compact && n >= 2) ? w / (n - 1) : 0;
  auto colorFor = [&](int32_t k) { return (k % 2 != 0) ? c1 : c2; };
  double compactWidth = w;
  // In compact mode this ignores k and counts down on every call, so call it exactly once per
  // ring, widest first. Width 6 and count 3 give 6, then 3; a remainder of 0 or less is replaced
  // by 1.
  auto widthFor = [&](int32_t k) {
    if (!compact) return k * w;
    double width = compactWidth;
    compactWidth -= step;
    if (compactWidth <= 0) compactWidth = 1;
    return width;
  };
  if (type < FirstBrushStrokeType) {
    // Works on a copy, so the dash, joins and widths set here do not stay on the caller's path.
    Ref<ZVBezierPath> styled = path->copyPath();
    updateForDashType(*styled, type == 0 ? 1 : type);
    styled->setLineJoinStyle(effectiveStyleValue(StyleStrokeJoinStyle).toInt());
    styled->setLineCapStyle(effectiveStyleValue(StyleStrokeCapStyle).toInt());
    styled->setMiterLimit(effectiveStyleValue(StyleStrokeMiterLimit).toDouble());
    for (int32_t k = n; k >= 2; --k) {
      styled->setLineWidth(widthFor(k));
      gc.setStrokeColor(colorFor(k));
      styled->stroke();
    }
  } else if (n >= 2) {
    // Each ring starts its brush art at a different offset: with n = 4 these are 0, 0.25 and 0.5.
    // The loop stops at the first NO, since the type has no brush for the other rings either.
    for (int32_t k = n, i = 0; k >= 2; --k, ++i)
      if (!m_brushStrokeOutlines.fillPathWithColor(type, float(widthFor(k)), float(i) / float(n), *path, colorFor(k)))
        break;
  }
  gc.restoreGState();
}

void Element::strokePathWithContext(GraphicsContext& gc, const ZVBezierPath* path, ComicDrawingContext& context) {
  if (!path || path->isEmpty()) return;
  if (!effectiveStyleValue(StyleStrokeEnabled).toBool()) return;
  // On the fast path the fill alone shows the element's shape; the stroke is kept when there is no
  // fill to see.
  if (context.useFastDrawPathForElement(this) && effectiveStyleValue(StyleFillEnabled).toBool()) return;
  doStrokePathWithContext(gc, path, context);
}

// Strokes the path itself, the innermost ring, in the stroke colour.
void Element::doStrokePathWithContext(GraphicsContext& gc, const ZVBezierPath* path, ComicDrawingContext& context) {
  double width = effectiveStyleValue(StyleStrokeWidth).toDouble();
  if (effectiveStyleValue(StyleStrokeOutlineCompact).toBool()) {
    int32_t n = int32_t(std::trunc(effectiveStyleValue(StyleStrokeOutlineCount).toFloat()));
    // Continues the compact countdown of strokeOutlinesWithContext to its last step. Width 6 and
    // count 3 leave 6 - 3 * 2 = 0, which the next line raises to 1.
    if (n >= 2) width -= (width / (n - 1)) * (n - 1);
    if (width < 1) width = 1;
  }
  Value color = effectiveStyleValue(StyleStrokeColor);
  _strokePathWidthTypeColorJoinStyleCapStyleMiterLimitWithContext(
      gc, path, width, strokeTypeInContext(context), color.as<Color>(), effectiveStyleValue(StyleStrokeJoinStyle).toInt(),
      effectiveStyleValue(StyleStrokeCapStyle).toInt(), effectiveStyleValue(StyleStrokeMiterLimit).toDouble(), context);
}

// Type 0 stands for a solid line, the same as 1. The fast path turns dashes and brushes into that
// too.
int32_t Element::strokeTypeInContext(ComicDrawingContext& context) {
  if (context.useFastDrawPathForElement(this)) return 1;
  int32_t type = effectiveStyleValue(StyleStrokeType).toInt();
  return type == 0 ? 1 : type;
}

// Shared by the path's own stroke and the end point figures. A missing colour counts as opaque
// black, and an element mask makes every stroke black.
void Element::_strokePathWidthTypeColorJoinStyleCapStyleMiterLimitWithContext(
    GraphicsContext& gc, const ZVBezierPath* path, double width, int32_t type, const Color* color, int32_t joinStyle,
    int32_t capStyle, double miterLimit, ComicDrawingContext& context) {
  if (!path || path->isEmpty()) return;
  RGBAColor rgba = color ? color->rgba() : RGBAColor{0, 0, 0, 1};
  if (context.shouldBuildElementMask()) rgba = {0, 0, 0, 1};
  // Decided again here because drawEndpointsWithContext passes the style's type without asking
  // strokeTypeInContext.
  int32_t effective = context.useFastDrawPathForElement(this) ? 1 : (type == 0 ? 1 : type);
  CurrentContextForDrawing current(gc);
  if (effective < FirstBrushStrokeType) {
    Ref<ZVBezierPath> styled = path->copyPath();
    styled->setLineWidth(width);
    updateForDashType(*styled, effective);
    styled->setLineJoinStyle(joinStyle);
    // Dash type 104 sets cap style 1, whatever the style asks for.
    styled->setLineCapStyle(type == 104 ? 1 : capStyle);
    styled->setMiterLimit(miterLimit);
    gc.saveGState();
    gc.setStrokeColor(rgba);
    styled->stroke();
    gc.restoreGState();
    return;
  }
  // The answer is not used: a brush type without a brush leaves the path unstroked.
  m_brushStrokeOutlines.fillPathWithColor(effective, float(width), 0, *path, rgba);
}

void Element::fillPathWithContext(GraphicsContext& gc, const ZVBezierPath* path, ComicDrawingContext& context) {
  ElementFill(*this, gc, context).fillPath(path);
}

// Draws the figures at the two ends of a line, each like a small element: rings, fill, then
// stroke. Type 0 means no figure on that side.
void Element::drawEndpointsWithContext(GraphicsContext& gc, ComicDrawingContext& context) {
  if (!hasEndpoints()) return;
  int32_t types[2] = {effectiveStyleValue(StyleStrokeLeftEndPoint).toInt(),
                      effectiveStyleValue(StyleStrokeRightEndPoint).toInt()};
  if (types[0] == 0 && types[1] == 0) return;
  Value color = effectiveStyleValue(StyleStrokeColor);
  CurrentContextForDrawing current(gc);
  gc.saveGState();
  gc.setFillColor(rgbaOf(color));
  int32_t strokeType = effectiveStyleValue(StyleStrokeType).toInt();
  // The figures get a solid outline even when the line itself is dashed; brush types are kept.
  if (isDashedStrokeType(strokeType)) strokeType = 1;
  for (int side = 0; side < 2; ++side) {
    if (types[side] == 0) continue;
    Ref<ZVBezierPath> figure = side == 0 ? leftEndPointPathOfType(types[side]) : rightEndPointPathOfType(types[side]);
    if (!figure || figure->isEmpty()) continue;
    strokeOutlinesWithContext(gc, figure.get(), context);
    // Figures of types 2 and 8 are left open: they are stroked but not filled.
    if (types[side] != 2 && types[side] != 8) {
      gc.setFillColor(context.shouldBuildElementMask() ? RGBAColor{0, 0, 0, 1} : rgbaOf(color));
      fillPathInContext(gc, figure.get());
    }
    _strokePathWidthTypeColorJoinStyleCapStyleMiterLimitWithContext(
        gc, figure.get(), effectiveStyleValue(StyleStrokeWidth).toDouble(), strokeType, color.as<Color>(),
        effectiveStyleValue(StyleStrokeJoinStyle).toInt(), effectiveStyleValue(StyleStrokeCapStyle).toInt(),
        effectiveStyleValue(StyleStrokeMiterLimit).toDouble(), context);
  }
  gc.restoreGState();
}

// Lays the texture over the element's extent with its own blend mode. drawWithContext has opened a
// layer for a textured element, so the texture blends with the element's pixels and not with the
// page behind.
void Element::composeTextureOverlayWithContext(GraphicsContext& gc, ComicDrawingContext&) {
  if (!isTextured()) return;
  Ref<ZVImage> texture = imageOfHandle(effectiveStyleValue(StyleTextureImageHandle));
  if (!texture) return;
  CurrentContextForDrawing current(gc);
  Rect extent = styledExtent();
  Page* ownPage = isKindOfClass(Page::staticClass()) ? static_cast<Page*>(this) : page();
  Size pageSize = ownPage ? ownPage->size() : Size{};
  // The picture is stretched to at least the page's size, starting at the extent's origin, and the
  // clip shows just the element's part. On a 600 x 800 page a 100 x 50 element shows a 100 x 50
  // piece of a 600 x 800 texture. Without a page the extent alone counts.
  Rect rect{extent.origin,
            {std::max(pageSize.width, extent.size.width), std::max(pageSize.height, extent.size.height)}};
  gc.saveGState();
  gc.clipToRect(extent);
  gc.setBlendMode(blendModeForModelNumber(effectiveStyleValue(StyleTextureBlendMode).toInt()));
  gc.beginTransparencyLayer();
  gc.saveGState();
  // Flips around the rect the picture fills, not around the smaller extent; otherwise the picture
  // would land outside its place. The inner save limits the flip to the picture.
  flipContextAroundRect(gc, rect);
  ZVImageDrawingOptions options;
  options.highQuality = true;
  texture->drawInRect(rect, options);
  gc.restoreGState();
  gc.endTransparencyLayer();
  gc.restoreGState();
}

}  // namespace vg
