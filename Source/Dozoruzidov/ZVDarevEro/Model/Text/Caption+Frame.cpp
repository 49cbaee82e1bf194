// The caption's frame styles: its outline, its text area and its extents with the capitals.
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

// Turns the caption's style into geometry: an outline, an area for the text and rectangles that
// bound what is drawn. A path of the caption's own takes precedence over the frame style in both
// outline and text area. The extents start from the base element's and grow by the capitals when
// these are enabled, since they can reach beyond the frame.
int32_t Caption::frameStyle() const { return effectiveStyleValue(StyleShapeType).toInt(); }

float Caption::frameFactor() const { return effectiveStyleValue(StyleShapeFactor).toFloat(); }

Ref<ZVBezierPath> Caption::captionOutlinePath() const {
  // Hands out a copy because callers alter the result, as outlinePathSimple does by appending to
  // it.
  if (ZVBezierPath* contour = path()) return contour->copyPath();
  Rect f = frame();
  float r = frameFactor();
  switch (int32_t style = frameStyle()) {
    case 0: return ZVBezierPath::bezierPathWithRect(f);
    case 1: return ZVBezierPath::bezierPathWithOvalInRect(f);
    case 2: return ZVBezierPath::bezierPathWithRoundedRectRadius(f, r);
    case 3: return ZVBezierPath::bezierPathWithBeveledRectRadius(f, r);
    case 4: return ZVBezierPath::bezierPathWithInsetRoundedRectRadius(f, r);
    case 5: return ZVBezierPath::bezierPathWithInsetSquareRectRadius(f, r);
    case 6: return ZVBezierPath::bezierPathWithSkewedRectRadius(f, r);
    case 7: return ZVBezierPath::bezierPathWithTwistedRectRadius(f, r);
    case 8: return ZVBezierPath::bezierPathWithScrollRectRadius(f, r);
    // An unknown style is logged and still yields a plain rectangle.
    default:
      ZVLogWarn("unknown caption frame style: %d", style);
      return ZVBezierPath::bezierPathWithRect(f);
  }
}

Ref<ZVBezierPath> Caption::outlinePathSimple(bool) const {
  Ref<ZVBezierPath> outline = captionOutlinePath();
  Rect caps = decorativeCapsRect();
  // Capitals that are switched off give a null rectangle, which counts as empty and adds nothing.
  if (!RectIsEmpty(caps)) outline->appendBezierPathWithRect(caps);
  return outline;
}

Ref<ZVBezierPath> Caption::textOutline() const {
  Ref<ZVBezierPath> area;
  if (ZVBezierPath* contour = path()) {
    area = contour->copyPath();
  } else if (frameStyle() == 8) {
    // The scroll's text runs between its rolled ends.
    Rect f = frame();
    // The factor is taken off at both ends: a frame at x 100, 200 wide, with factor 15 leaves text
    // from x 115, 170 wide.
    double r = frameFactor(), twice = double(2 * frameFactor());
    area = ZVBezierPath::bezierPathWithRect({{f.minX() + r, f.minY()}, {f.size.width - twice, f.size.height}});
  } else {
    area = captionOutlinePath();
  }
  // The area turns with the caption; room for the capitals is not cut out here but supplied by
  // textExclusionPaths.
  if (Ref<ZVAffineTransform> rotation = rotationTransformWithAngle(angle())) area = rotation->transformBezierPath(area.get());
  return area;
}

Rect Caption::captionExtent() const {
  Rect r = extent();
  if (effectiveStyleValue(StyleDecorativeCapsEnabled).toBool()) r = RectUnion(r, decorativeCapsRect());
  return r;
}

Rect Caption::captionStrokedExtent() const {
  Rect r = strokedExtent();
  if (!effectiveStyleValue(StyleDecorativeCapsEnabled).toBool()) return r;
  Rect caps = decorativeCapsRect();
  if (effectiveStyleValue(StyleDecorativeCapsBackgroundEnabled).toBool() &&
      effectiveStyleValue(StyleDecorativeCapsBackgroundStrokeEnabled).toBool()) {
    Ref<ZVBezierPath> background =
        drawableBezierPathForBackgroundTypeInRect(effectiveStyleValue(StyleDecorativeCapsBackgroundType).toInt64(), caps);
    Rect stroked;
    if (background) {
      // The line width has to be set before the stroked bounds are taken, as they depend on it.
      background->setLineWidth(effectiveStyleValue(StyleDecorativeCapsBackgroundStrokeWidth).toFloat());
      stroked = background->strokedBounds();
    }
    r = RectUnion(r, stroked);
  }
  // The capitals' rectangle is added even without a background stroke, since the letters alone may
  // pass the frame.
  return RectUnion(r, caps);
}

Rect Caption::styledExtent() {
  Rect r = TextElement::styledExtent();
  if (effectiveStyleValue(StyleDecorativeCapsEnabled).toBool()) r = RectUnion(r, captionStrokedExtent());
  return r;
}

}  // namespace vg
