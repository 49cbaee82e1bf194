// Decorative capitals: their measure, place and room in the text; drawing them and the
// caption's frame.
#include <algorithm>

#include "Dozoruzidov/ZVDarevEro/Model/Drawing/ComicDrawingContext.h"
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/DrawingSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Paths/ZVBezierPath+Endpoints.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/TextMeasuring.h"
#include "Dozoruzidov/ZVDarevEro/Model/ZVVectorBrushElementAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Brushes/ZVVectorBrush.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/Text/AttributeNames.h"

namespace vg {

namespace {

// Computes where a caption's decorative capitals stand and paints them together with the caption's
// frame. The leading letters are taken from the text and measured, a background is scaled from
// that size, and both are centred on one point near the frame's corner. The resulting rectangle
// then serves the drawing, the room left out of the text and the gap in the frame's stroke, so a
// change to the measure moves all three. Style values are read afresh on each call.
constexpr int32_t ScrollFrameStyle = 8;

// A value that holds no Color gives the fallback, opaque black unless the caller passes another.
RGBAColor rgbaOf(const Value& color, RGBAColor fallback = {0, 0, 0, 1}) {
  auto* c = color.as<Color>();
  return c ? c->rgba() : fallback;
}

// With no path or a zero angle the argument itself comes back, so the result may be the caller's
// own object and may be null.
Ref<ZVBezierPath> rotatedAbout(Ref<ZVBezierPath> path, float degrees, Point center) {
  if (!path || degrees == 0) return path;
  return ZVAffineTransform::transformToRotateByDegreesAroundPoint(degrees, center)->transformBezierPath(path.get());
}

// The path's stroke() takes no context, so the given one is made current first; saving the state
// keeps the colour from reaching later drawing.
void strokeWithColor(GraphicsContext& context, const ZVBezierPath& path, const Value& color) {
  CurrentGraphicsContextScope current(&context);
  context.saveGState();
  context.setStrokeColor(rgbaOf(color));
  path.stroke();
  context.restoreGState();
}

}  // namespace

// Measure and place.

size_t Caption::lengthAvailableForDecorativeCaps() const {
  // Negative lengths become 0 before the cast to size_t, where they would turn huge and select the
  // whole text. A style length of 3 on a two-letter text gives 2.
  int64_t wanted = std::max<int64_t>(0, effectiveStyleValue(StyleDecorativeCapsLength).toInt64());
  return std::min<size_t>(string()->length(), size_t(wanted));
}

Attributes Caption::decorativeCapsAttributes() const {
  Attributes attributes;
  // Capitals without a font of their own take the caption's font.
  if (Value font = effectiveStyleValue(StyleDecorativeCapsFont); font.as<Font>()) attributes.set(FontAttributeName, font);
  else attributes.set(FontAttributeName, effectiveStyleValue(StyleFontFont));
  attributes.set(ForegroundColorAttributeName, effectiveStyleValue(StyleDecorativeCapsFontColor));
  attributes.set(StrokeColorAttributeName, effectiveStyleValue(StyleDecorativeCapsFontStrokeColor));
  bool stroked = effectiveStyleValue(StyleDecorativeCapsFontStrokeEnabled).toBool();
  // The width is negated: by the Cocoa text convention a negative width both fills and strokes the
  // glyphs, while a positive one would leave them hollow. A style width of 3 is set as -3, and 0
  // means no stroke.
  attributes.set(StrokeWidthAttributeName,
                 Value(stroked ? -effectiveStyleValue(StyleDecorativeCapsFontStrokeWidth).toFloat() : 0.0f));
  return attributes;
}

namespace {
Ref<AttributedString> capitalsText(const Caption& caption) {
  size_t n = caption.lengthAvailableForDecorativeCaps();
  return AttributedString::withString(caption.string()->string().left(qsizetype(n)), caption.decorativeCapsAttributes());
}
}  // namespace

Size Caption::decorativeCapsSize() const { return naturalSizeOfText(*capitalsText(*this)); }

// The background is never narrower than tall, so a slim letter still gets a full shape. At scale
// 1.5, capitals of 10 by 30 give 45 by 45, and capitals of 50 by 30 give 75 by 45.
Size Caption::decorativeCapsBackgroundSizeForCapsSize(Size caps, float scale) {
  return {scale * std::max(caps.width, caps.height), scale * caps.height};
}

Size Caption::decorativeCapsBackgroundSize() const {
  return decorativeCapsBackgroundSizeForCapsSize(decorativeCapsSize(),
                                                 effectiveStyleValue(StyleDecorativeCapsBackgroundScale).toFloat());
}

// Type 0 and unknown types give an oval, so a path is requested for every value. Rounded and
// beveled corners measure a quarter of the height: 10 for a height of 40.
Ref<ZVBezierPath> Caption::bezierPathForBackgroundTypeInRect(int64_t type, const Rect& rect) {
  switch (type) {
    case 1: return ZVBezierPath::bezierPathWithRect(rect);
    case 2: return ZVBezierPath::bezierPathWithDiamondInRect(rect);
    case 3: return ZVBezierPath::bezierPathWithStarInRectOffsetCount(rect, 50.0f, 5);
    case 4: return ZVBezierPath::bezierPathWithRoundedRectRadius(rect, float(rect.size.height) * 0.25f);
    case 5: return ZVBezierPath::bezierPathWithBeveledRectRadius(rect, float(rect.size.height) * 0.25f);
    default: return ZVBezierPath::bezierPathWithOvalInRect(rect);
  }
}

Ref<ZVBezierPath> Caption::drawableBezierPathForBackgroundTypeInRect(int64_t type, const Rect& rect) const {
  return rotatedAbout(bezierPathForBackgroundTypeInRect(type, rect),
                      effectiveStyleValue(StyleDecorativeCapsBackgroundAngle).toFloat(), ZVCenterOfRect(rect));
}

// The offsets move the centre, not a corner, so larger capitals grow evenly around it. With a
// frame at (100, 200), zero offsets and a size of 40 by 30, the centre is (105, 202) and the
// rectangle starts at (85, 187).
Rect Caption::decorativeCapsRectForSizes(Size caps, Size background) const {
  Rect f = frame();
  Point center{f.minX() + 5 + effectiveStyleValue(StyleDecorativeCapsXOffset).toFloat(),
               f.minY() + 2 + effectiveStyleValue(StyleDecorativeCapsYOffset).toFloat()};
  Size size = caps;
  if (effectiveStyleValue(StyleDecorativeCapsBackgroundEnabled).toBool()) {
    if (effectiveStyleValue(StyleDecorativeCapsBackgroundAngle).toFloat() != 0) {
      // Only the turned shape's size is needed, so it is built at the origin. A 40 by 40 square
      // turned by 45 degrees needs about 56.6 each way.
      Ref<ZVBezierPath> turned = drawableBezierPathForBackgroundTypeInRect(
          effectiveStyleValue(StyleDecorativeCapsBackgroundType).toInt64(), {{0, 0}, background});
      background = turned ? turned->bounds().size : Size{};
    }
    size = {std::max(caps.width, background.width), std::max(caps.height, background.height)};
  }
  return ZVMakeRectFromCenterAndSize(center, size);
}

// Null means the capitals are off; callers test for it before using the rectangle.
Rect Caption::decorativeCapsRect() const {
  if (!effectiveStyleValue(StyleDecorativeCapsEnabled).toBool()) return RectNull;
  return decorativeCapsRectForSizes(decorativeCapsSize(), decorativeCapsBackgroundSize());
}

Ref<ZVBezierPath> Caption::decorativeCapsExclusionPath() const {
  Rect caps = decorativeCapsRect();
  if (RectIsNull(caps)) return nullptr;
  // A margin of 3 leaves the rectangle as it is; 0 shrinks it by 3 on each side, and 5 grows it by
  // 2.
  double inset = 3 - effectiveStyleValue(StyleDecorativeCapsMargin).toInt();
  Rect r = RectInset(caps, inset, inset);
  Rect f = frame();
  // Moves the rectangle from the frame's surroundings to coordinates that start at the frame's own
  // corner.
  r.origin.x -= f.minX();
  r.origin.y -= f.minY();
  return ZVBezierPath::bezierPathWithRect(r);
}

// Never returns 0: an unset type counts as 1, as does any type on the fast path, which thereby
// avoids brushes.
int Caption::backgroundStrokeTypeInContext(ComicDrawingContext& context) const {
  if (context.useFastDrawPathForElement(this)) return 1;
  int type = effectiveStyleValue(StyleDecorativeCapsBackgroundStrokeType).toInt();
  return type == 0 ? 1 : type;
}

// Drawing.

void Caption::drawDecorativeCapsWithContext(GraphicsContext& context, ComicDrawingContext& drawing) {
  // During editing the capitals stay in the text storage, so drawing them here would show them
  // twice.
  if (textIsBeingEdited()) return;
  Ref<AttributedString> capitals = capitalsText(*this);
  Rect caps = decorativeCapsRect();
  if (RectIsNull(caps)) return;
  // The capitals' rectangle may be enlarged by the background, so the text gets its natural size
  // back around the same centre.
  Rect textRect = ZVMakeRectFromCenterAndSize(ZVCenterOfRect(caps), naturalSizeOfText(*capitals));
  if (effectiveStyleValue(StyleDecorativeCapsBackgroundEnabled).toBool()) {
    // Uses the size before turning, because the shape is rotated just below; the capitals'
    // rectangle may already hold the turned bounds.
    Rect background = ZVMakeRectFromCenterAndSize(ZVCenterOfRect(caps), decorativeCapsBackgroundSize());
    Ref<ZVBezierPath> shape =
        rotatedAbout(bezierPathForBackgroundTypeInRect(effectiveStyleValue(StyleDecorativeCapsBackgroundType).toInt64(), background),
                     effectiveStyleValue(StyleDecorativeCapsBackgroundAngle).toFloat(), ZVCenterOfRect(caps));
    context.saveGState();
    context.setFillColor(rgbaOf(effectiveStyleValue(StyleDecorativeCapsBackgroundColor)));
    context.addPath(shape->nativeBezierPath());
    context.fillPath(shape->fillRule());
    context.restoreGState();
    if (effectiveStyleValue(StyleDecorativeCapsBackgroundStrokeEnabled).toBool()) {
      int type = backgroundStrokeTypeInContext(drawing);
      float width = effectiveStyleValue(StyleDecorativeCapsBackgroundStrokeWidth).toFloat();
      Value color = effectiveStyleValue(StyleDecorativeCapsBackgroundStrokeColor);
      if (type >= 201) {
        // Brush stroke types count from 201, the brushes from 1.
        if (Ref<ZVVectorBrush> shared = brushForBrushType(type - 200)) {
          // The width and offset are set on a copy, so that other users of the brush keep theirs.
          Ref<ZVVectorBrush> brush = shared->copyBrush();
          brush->setWidth(width);
          brush->setStartOffset(0);
          CurrentGraphicsContextScope current(&context);
          brush->fillPathWithColor(shape.get(), rgbaOf(color));
        }
      } else {
        updateForDashType(*shape, type);
        shape->setLineWidth(width);
        strokeWithColor(context, *shape, color);
      }
    }
  }
  // The layout draws glyphs upright in a flipped (upper-left origin) space as in any other.
  context.saveGState();
  drawTextInRect(context, *capitals, textRect);
  context.restoreGState();
}

void Caption::drawCachableAspectsWithContext(GraphicsContext& gc, ComicDrawingContext& context) {
  CurrentContextForDrawing current(gc);
  Ref<ZVBezierPath> outline = captionOutlinePath();
  bool capsEnabled = effectiveStyleValue(StyleDecorativeCapsEnabled).toBool();
  gc.saveGState();
  // Clipping comes before the rotation below, so the panel's outline does not turn with the
  // caption.
  if (context.shouldClipToPanel() && isClipped()) clipToPath(gc, panel()->clippingPath().get());
  // The stroke leaves out the corner under the capitals when asked.
  Ref<ZVBezierPath> strokeClip;
  Rect caps = capsEnabled ? decorativeCapsRect() : RectNull;
  // Without an overlap between capitals and frame, the stroke is left whole.
  if (capsEnabled && effectiveStyleValue(StyleDecorativeCapsClipCaptionStroke).toBool() &&
      RectIntersectsRect(caps, frame())) {
    Rect stroked = captionStrokedExtent();
    // Negative insets enlarge the corner, by 4 sideways and 2 vertically, to leave a gap around
    // the capitals. From a stroked origin of (98, 198) to capitals ending at (125, 217), it spans
    // (94, 196) to (129, 219).
    Rect corner = RectInset(ZVMakeRectFromPoints(stroked.origin, {caps.maxX(), caps.maxY()}), -4, -2);
    strokeClip = ZVBezierPath::bezierPathWithRect(stroked)->bezierPathWithBooleanOperationWithBezierPath(
        0, ZVBezierPath::bezierPathWithRect(corner).get());
  }
  concatTransform(gc, rotationTransformWithAngle(angle()).get());
  bool shadow = beginShadowWithContextUsingTransparencyLayerContext(gc, context, &gc);
  if (strokeClip) {
    gc.saveGState();
    clipToPath(gc, strokeClip.get());
    strokeOutlinesWithContext(gc, outline.get(), context);
    // The clip is lifted for the fill, which must also cover the corner, and set again for the
    // last stroke. Clips within one graphics state can only shrink, so each needs its own save and
    // restore.
    gc.restoreGState();
    fillPathWithContext(gc, outline.get(), context);
    gc.saveGState();
    clipToPath(gc, strokeClip.get());
  } else {
    strokeOutlinesWithContext(gc, outline.get(), context);
    fillPathWithContext(gc, outline.get(), context);
  }
  strokePathWithContext(gc, outline.get(), context);
  // The scroll's curls are stroked twice.
  if (frameStyle() == ScrollFrameStyle && !path()) strokePathWithContext(gc, outline.get(), context);
  if (strokeClip) gc.restoreGState();
  // Drawn after the stroke clip is gone, which would cut them off, but before the shadow ends and
  // the rotation is undone, so they share both.
  if (capsEnabled) drawDecorativeCapsWithContext(gc, context);
  if (shadow) endShadowWithContextUsingTransparencyLayerContext(gc, context, &gc);
  gc.restoreGState();
}

}  // namespace vg
