/*
 * Draws a picture inside its frame in two steps, with the picture itself supplied by the caller as
 * a callback. The first step puts the clip and the rotation on the graphics state and returns the
 * rectangle to draw in; the second lays shadow, outlines, fill, picture and stroke around that
 * same rectangle. The clip and rotation are not undone here, so the caller saves the state before
 * the first step and restores it after the second.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/PictureFrameDrawing.h"

#include "Dozoruzidov/ZVDarevEro/Model/Drawing/ComicDrawingContext.h"
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/DrawingSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Element.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

Rect beginPictureFrame(Element& element, GraphicsContext& gc, ComicDrawingContext& context) {
  // The clip is set before the rotation, so the panel's path stays where the panel is and does not
  // turn with the element.
  if (context.shouldClipToPanel() && element.isClipped()) clipToPath(gc, element.panel()->clippingPath().get());
  if (element.angle() != 0) concatTransform(gc, element.rotationTransformWithAngle(element.angle()).get());
  Rect r = element.frame();
  if (context.highQuality()) r = ZVIntegralRectWithDPIFactor(r, 1);
  return r;
}

void drawPictureInFrame(Element& element, GraphicsContext& gc, ComicDrawingContext& context, const Rect& rect,
                        const std::function<void()>& drawPicture) {
  bool framed = element.effectiveStyleValue(StyleStrokeEnabled).toBool() ||
                element.effectiveStyleValue(StyleFillEnabled).toBool();
  if (!framed) {
    bool shadow = element.beginShadowWithContextUsingTransparencyLayerContext(gc, context, nullptr);
    drawPicture();
    if (shadow) element.endShadowWithContextUsingTransparencyLayerContext(gc, context, nullptr);
    return;
  }
  bool shadow = element.beginShadowWithContextUsingTransparencyLayerContext(gc, context, &gc);
  Ref<ZVBezierPath> framePath = ZVBezierPath::bezierPathWithRect(rect);
  element.strokeOutlinesWithContext(gc, framePath.get(), context);
  if (shadow) {
    // The whole rectangle casts the shadow, not the picture's shape.
    gc.saveGState();
    // Fill and picture are painted over this opaque white inside the layer, so it shows only where
    // both are transparent.
    gc.setFillColor({1, 1, 1, 1});
    gc.fillRect(rect);
    gc.restoreGState();
  }
  element.fillPathWithContext(gc, framePath.get(), context);
  drawPicture();
  // The stroke comes last, or the picture would cover the half of the line that lies inside the
  // rectangle.
  element.strokePathWithContext(gc, framePath.get(), context);
  // The end call takes the same last argument as its begin, &gc here and null in the unframed
  // branch.
  if (shadow) element.endShadowWithContextUsingTransparencyLayerContext(gc, context, &gc);
}

}  // namespace vg
