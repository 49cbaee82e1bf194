/*
 * Paints the inside of an element's path as its style asks. fillPath makes the context current,
 * saves its state, opens a layer for a partly transparent fill and picks one fill kind. The kinds
 * build on each other: the tinted pictures draw the plain picture and then the gradient over it,
 * and the halftone lays its dots over the gradient. They leave clips behind for fillPath to undo,
 * and pictures and dots go to the current context, so the kinds rely on fillPath's setup.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/ElementFill.h"

#include "Dozoruzidov/ZVDarevEro/Model/Drawing/ComicDrawingContext.h"
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/DrawingSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Element.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"
#include "Dozoruzidov/ZVGraphics2DKit/Fills/ZVHalftone.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

Rect imageFillRect(Size size, const Rect& bounds, int32_t mode, double scale) {
  // A scale of 0 would make the picture vanish, so it counts as natural size.
  if (scale == 0) scale = 1;
  Rect natural{{0, 0}, size};
  switch (mode) {
    case 0: return ZVFitRectInRect(natural, bounds, false);
    case 1: return ZVFitRectInRect(natural, bounds, true);
    case 2: return bounds;
    case 3: {
      Size scaled{size.width * scale, size.height * scale};
      // A 100 x 50 picture at scale 2 in bounds of 300 x 300 from the origin becomes 200 x 100 at
      // (50, 100).
      return {{RectGetMidX(bounds) - scaled.width / 2, RectGetMidY(bounds) - scaled.height / 2}, scaled};
    }
    // This is the size of one tile, placed at the origin and not at the bounds.
    case 4: return {{0, 0}, {size.width * scale, size.height * scale}};
    default: return natural;
  }
}

void ElementFill::fillPath(const ZVBezierPath* path) {
  if (!path || path->isEmpty()) return;
  CurrentContextForDrawing current(m_gc);
  // A mask needs the whole shape in black, so it is painted before the fill switch, opacity and
  // type are looked at.
  if (m_context.shouldBuildElementMask()) {
    ZVGradient::gradientWithSingleColor(Color::black())->fillPath(path, &m_gc);
    return;
  }
  if (!m_element.effectiveStyleValue(StyleFillEnabled).toBool()) return;
  m_gc.saveGState();
  double opacity = m_element.effectiveStyleValue(StyleFillOpacity).toDouble();
  // The layer lets the white base, picture and tint fade together as one.
  bool layer = opacity < 1;
  if (layer) {
    m_gc.setAlpha(opacity);
    beginTransparencyLayerInRect(m_gc, path->bounds());
  }
  switch (m_element.effectiveStyleValue(StyleFillType).toInt()) {
    case 1: fillWithGradient(path, true); break;
    case 2: fillWithImage(path); break;
    // The numbers are model blend modes for the gradient over the picture: 14 colour, 1 multiply,
    // 5 lighten. Only multiply takes its strength from the tint opacity.
    case 3: fillWithColorizedImage(path, 14, 1); break;
    case 4:
      fillWithColorizedImage(path, 1, m_element.effectiveStyleValue(StyleFillImageTintOpacity).toDouble());
      break;
    case 5: fillWithHalftone(path); break;
    case 6: fillWithColorizedImage(path, 5, 1); break;
    default: break;
  }
  if (layer) m_gc.endTransparencyLayer();
  m_gc.restoreGState();
}

void ElementFill::fillWithGradient(const ZVBezierPath* path, bool opaqueUnlessTransparent) {
  Ref<ZVGradient> gradient = m_element.effectiveStyleValue(StyleFillGradient).asRef<ZVGradient>();
  if (!gradient) return;
  if (opaqueUnlessTransparent && !m_element.canBeTransparent()) gradient = gradient->gradientWithAlphaComponent(1);
  gradient->fillPath(path, &m_gc);
}

bool ElementFill::fillWithImage(const ZVBezierPath* path) {
  // An element that cannot be transparent gets a white base, so clear parts of the picture do not
  // show what lies behind. It is painted even when there is no picture.
  if (!m_element.canBeTransparent()) {
    m_gc.saveGState();
    m_gc.setFillColor({1, 1, 1, 1});
    fillPathInContext(m_gc, path);
    m_gc.restoreGState();
  }
  Ref<ZVImage> picture = imageOfHandle(m_element.effectiveStyleValue(StyleFillImageHandle));
  if (!picture) return false;
  int32_t mode = m_element.effectiveStyleValue(StyleFillImageMode).toInt();
  Rect rect = imageFillRect(picture->size(), path ? path->bounds() : RectZero, mode,
                            m_element.effectiveStyleValue(StyleFillImageScale).toDouble());
  // Clips outside the save below, so the clip outlasts this method, and before the flip, so the
  // path itself is not turned over.
  clipToPath(m_gc, path);
  m_gc.saveGState();
  flipContextAroundRect(m_gc, rect);
  if (mode == 4)
    picture->tileWithRect(rect);
  else
    picture->drawInRect(rect);
  m_gc.restoreGState();
  return true;
}

void ElementFill::fillWithColorizedImage(const ZVBezierPath* path, int32_t blendMode, double alpha) {
  bool drawn = fillWithImage(path);
  m_gc.saveGState();
  // Limited to the path and to the colour mode, which takes its lightness from what is already
  // painted.
  if (blendMode == 14 && drawn) {
    // A trace of black gives the colour mode something to tint where the picture is clear.
    m_gc.saveGState();
    m_gc.setAlpha(0.01);
    m_gc.setFillColor({0, 0, 0, 1});
    fillPathInContext(m_gc, path);
    m_gc.restoreGState();
  }
  m_gc.setAlpha(alpha);
  // Without a picture there is nothing to tint, so the gradient is painted normally.
  m_gc.setBlendMode(drawn ? blendModeForModelNumber(blendMode) : BlendMode::Normal);
  fillWithGradient(path, false);
  m_gc.restoreGState();
}

void ElementFill::fillWithHalftone(const ZVBezierPath* path) {
  m_gc.saveGState();
  clipToPath(m_gc, path);
  fillWithGradient(path, false);
  Ref<ZVGradient> dots = m_element.effectiveStyleValue(StyleFillHalftoneGradient).asRef<ZVGradient>();
  Ref<ZVGradient> dotColor = m_element.effectiveStyleValue(StyleFillHalftoneColor).asRef<ZVGradient>();
  // The dots need both their size gradient and their colour; if one is missing, just the
  // background gradient shows.
  if (dots && dotColor) {
    double size = m_element.effectiveStyleValue(StyleFillHalftoneDotSize).toDouble();
    ZVHalftone::halftoneWithGradientSizeStagger(dots, size, true)->fillPathWithGradient(path, dotColor.get());
  }
  m_gc.restoreGState();
}

}  // namespace vg
