// A balloon draws one united outline of its bubbles and tails with its own fill,
// stroke and shadow; whisper dashes stay solid near the tail tips; stroked tails are
// lines of their own; the bubbles draw their texts over the cached part.
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Tail.h"
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/ComicDrawingContext.h"
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/DrawingSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Platform/Graphics/Color.h"

namespace vg {

namespace {

// Splits a balloon's drawing in two passes. The cachable pass opens the panel clip and the shadow
// layer, then paints extra outlines, fill, stroke and stroked tails, each over the one before. It
// closes the layer ahead of the image bubbles, and the uncachable pass adds the text of the other
// bubbles. Both fill and stroke work from one copy of the united outline, and the style values are
// read afresh during each pass.
constexpr int32_t WhisperStrokeType = 101;
constexpr int32_t SolidStrokeType = 1;
constexpr double SolidTipDiameter = 20;

}  // namespace

// The whisper type overrides whatever stroke type the style would give, so a whisper balloon is
// dashed even when its style asks for another line.
int32_t Balloon::strokeTypeInContext(ComicDrawingContext& context) {
  if (type() == kBubbleTypeWhisper) return WhisperStrokeType;
  return Assembly::strokeTypeInContext(context);
}

void Balloon::drawCachableAspectsWithContext(GraphicsContext& gc, ComicDrawingContext& context) {
  CurrentContextForDrawing current(gc);
  gc.saveGState();
  if (context.shouldClipToPanel() && isClipped()) clipToPath(gc, panel()->clippingPath().get());
  // The shadow's layer is clipped to the extent as it lies on the page: unlike other
  // elements, a balloon draws its turned parts in page space.
  bool shadow = beginShadowWithContextUsingTransparencyLayerContext(gc, context, nullptr);
  if (shadow) beginTransparencyLayerInRect(gc, styledExtent());
  bool stroke = effectiveStyleValue(StyleStrokeEnabled).toBool();
  int32_t strokeType = strokeTypeInContext(context);

  // The extra outlines go down before the fill, which then covers whatever part of them lies
  // inside the balloon. They follow each bubble separately rather than the united outline, and
  // fast drawing leaves them out.
  if (stroke && effectiveStyleValue(StyleStrokeOutlineCount).toInt() >= 2 && !context.useFastDrawPathForElement(this))
    for (Bubble* b : bubbles()) strokeOutlinesWithContext(gc, b->rotatedOutlinePath().get(), context);

  Ref<ZVBezierPath> outline = unitedOutline();
  if (angle() == 0) {
    fillPathWithContext(gc, outline.get(), context);
  } else {
    // The fill is painted in the balloon's own frame, so gradients and pictures turn with it.
    gc.saveGState();
    // The outline already lies turned on the page, so it is turned back before the context turns
    // it forward again. The two cancel for the shape and leave only the paint rotated; dropping
    // either one would misplace the fill.
    Ref<ZVAffineTransform> turn = rotationTransformWithAngle(angle());
    Ref<ZVAffineTransform> back = ZVAffineTransform::createWithTransform(turn.get());
    back->invert();
    concatTransform(gc, turn.get());
    fillPathWithContext(gc, back->transformBezierPath(outline.get()).get(), context);
    gc.restoreGState();
  }

  if (stroke) {
    if (strokeType == WhisperStrokeType || strokeType == 102) {
      Value color = effectiveStyleValue(StyleStrokeColor);
      for (Tail* tail : tails()) {
        // The solid stroke is confined to a circle 20 across around the tip: a tip at (100, 50)
        // clips to the box from (90, 40) to (110, 60). The state is restored per tail, since clips
        // intersect and a second tip would otherwise be cut by the first.
        Point tip = tail->endPoint();
        gc.saveGState();
        clipToPath(gc, ZVBezierPath::bezierPathWithOvalInRect({{tip.x - SolidTipDiameter / 2, tip.y - SolidTipDiameter / 2},
                                                               {SolidTipDiameter, SolidTipDiameter}})
                           .get());
        _strokePathWidthTypeColorJoinStyleCapStyleMiterLimitWithContext(
            gc, outline.get(), effectiveStyleValue(StyleStrokeWidth).toDouble(), SolidStrokeType, color.as<Color>(),
            effectiveStyleValue(StyleStrokeJoinStyle).toInt(), effectiveStyleValue(StyleStrokeCapStyle).toInt(),
            effectiveStyleValue(StyleStrokeMiterLimit).toDouble(), context);
        gc.restoreGState();
      }
    }
    strokePathWithContext(gc, outline.get(), context);
  }

  if (tailKind() == kTailKindStroked) {
    // These lines are drawn while the shadow layer is still open, so they cast one shadow together
    // with the body.
    for (Tail* tail : tails()) doStrokeTailWithContext(gc, tail->outlinePath().get(), context);
    Bubble* primary = primaryBubble();
    for (Bubble* b : bubbles()) {
      // The primary bubble needs no connecting line; the others are joined from the origin the
      // balloon gives for them.
      if (b == primary) continue;
      auto line = ZVBezierPath::bezierPath();
      b->addConnectingTailAtPointToPathTypeTailTypeTailKind(tailOriginForBubble(b), line.get(), type(), tailType(),
                                                           kTailKindStroked);
      doStrokeTailWithContext(gc, line.get(), context);
    }
  }
  if (shadow) {
    // The layer must end before the shadow does, the reverse of the order in which they were
    // opened.
    gc.endTransparencyLayer();
    endShadowWithContextUsingTransparencyLayerContext(gc, context, nullptr);
  }
  // Image bubbles come after the shadow has ended, so they cast none here, but before the last
  // restore, so the panel clip still holds them.
  for (Bubble* b : bubbles())
    if (b->isImage()) b->drawImageWithContext(gc, context);
  gc.restoreGState();
}

void Balloon::doStrokeTailWithContext(GraphicsContext& gc, const ZVBezierPath* path, ComicDrawingContext& context) {
  if (!path || path->isEmpty()) return;
  double width = effectiveStyleValue(StyleBalloonTailKindStrokeWidth).toDouble();
  int32_t strokeType = effectiveStyleValue(StyleBalloonTailKindStrokeType).toInt();
  Value colorValue = effectiveStyleValue(StyleBalloonTailKindStrokeColor);
  const Color* color = colorValue.as<Color>();
  // A style without a tail colour fills with opaque black, and so does a mask whatever the colour
  // is.
  RGBAColor rgba = color ? color->rgba() : RGBAColor{0, 0, 0, 1};
  if (context.shouldBuildElementMask()) rgba = {0, 0, 0, 1};
  double miterLimit = effectiveStyleValue(StyleStrokeMiterLimit).toDouble();
  CurrentContextForDrawing current(gc);
  gc.saveGState();
  gc.setFillColor(rgba);
  // Pieces are stroked one at a time because a closed piece is also filled, while an open line
  // must stay a bare stroke.
  for (const Ref<ZVBezierPath>& piece : path->subpaths()) {
    _strokePathWidthTypeColorJoinStyleCapStyleMiterLimitWithContext(gc, piece.get(), width, strokeType, color, 0, 1,
                                                                    miterLimit, context);
    if (piece->isClosed()) fillPathInContext(gc, piece.get());
  }
  gc.restoreGState();
}

void Balloon::drawUncachableAspectsWithContext(GraphicsContext& gc, ComicDrawingContext& context) {
  for (Bubble* b : bubbles())
    if (!b->isImage()) b->drawStringWithContext(gc);
  Assembly::drawUncachableAspectsWithContext(gc, context);
}

}  // namespace vg
