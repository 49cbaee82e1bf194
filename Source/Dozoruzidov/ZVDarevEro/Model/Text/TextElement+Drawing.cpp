// Drawing the laid-out text of a text element and the indicator of text that does not fit.
#include "Dozoruzidov/ZVDarevEro/Model/Text/TextElement.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVShapeTextContainer.h"
#include "Platform/Graphics/GraphicsContext.h"

namespace vg {

namespace {

Ref<ZVImage> clipIndicatorImage() {
  return ZVImage::imageNamed(TextElement::clipIndicatorImageName() + QStringLiteral(".png"));
}

// Applies the element's rotation about its centre to the context.
void concatRotation(GraphicsContext& context, const Element& element) {
  if (Ref<ZVAffineTransform> rotation = element.rotationTransformWithAngle(element.angle()))
    context.concatCTM(rotation->transformStruct());
}

}  // namespace

void TextElement::drawStringWithContext(GraphicsContext& context) {
  // Leaves before startDrawingString, so the start and stop calls stay paired.
  if (m_textIsBeingEdited) return;
  startDrawingString();
  Range glyphs = relayoutTextIfNeeded();
  LayoutManager* manager = layoutManager();
  Ref<ZVBezierPath> shape = shapeForText();
  if (manager && m_textContainer && shape && !shape->isEmpty()) {
    // A threaded caption shares its layout manager with others, so the range is asked for again,
    // limited to the glyphs in this container.
    glyphs = manager->glyphRangeForTextContainer(m_textContainer.get());
    Point origin = ZVOffsetPointByPoint(frame().origin, m_textOffset);
    // The outer state holds the rotation and the inner one the clip. The shape is added after the
    // rotation, so the clip turns with the text. The background is drawn before the glyphs because
    // it would otherwise cover them.
    context.saveGState();
    concatRotation(context, *this);
    context.saveGState();
    context.addPath(shape->nativeBezierPath());
    context.clip();
    manager->drawBackgroundForGlyphRange(glyphs, origin, context);
    manager->drawGlyphsForGlyphRange(glyphs, origin, context);
    context.restoreGState();
    context.restoreGState();
  }
  stopDrawingString();
}

void TextElement::drawUncachableAspectsWithContext(GraphicsContext& gc, ComicDrawingContext& context) {
  drawStringWithContext(gc);
  Contour::drawUncachableAspectsWithContext(gc, context);
}

QString TextElement::clipIndicatorImageName() { return QStringLiteral("clipped-indicator"); }

Size TextElement::clipIndicatorImageSizeAtScale(float scale) {
  Ref<ZVImage> image = clipIndicatorImage();
  // Written as a negated comparison so that a scale that is not a number is refused along with
  // zero and negative ones. An image 32 wide takes up 16 at scale 2.
  if (!image || !(scale > 0)) return {};
  Size size = image->size();
  return {size.width / scale, size.height / scale};
}

Point TextElement::clipIndicatorCenter() const {
  // The middle of the edge at the largest y, before rotation: a frame at 10, 20 of 100 by 40 gives
  // 60, 60. The caller has to apply the rotation to the context first.
  Rect f = frame();
  return {f.minX() + f.size.width / 2, f.maxY()};
}

void TextElement::drawClipIndicatorIfNeededAtScale(GraphicsContext& context, float scale) {
  if (!isTooSmall()) return;
  context.saveGState();
  concatRotation(context, *this);
  drawClipIndicatorAtPointScale(context, clipIndicatorCenter(), scale);
  context.restoreGState();
}

void TextElement::drawClipIndicatorAtPointScale(GraphicsContext& context, Point point, float) {
  Ref<ZVImage> image = clipIndicatorImage();
  if (!image) return;
  // The image draws into whichever context is current, so this one is made current for the rest of
  // the method. The image keeps its own size whatever the scale.
  CurrentGraphicsContextScope current(&context);
  image->drawInRect(ZVMakeRectFromCenterAndSize(point, image->size()));
}

}  // namespace vg
