/*
 * Computes the geometry and look of a well's frame and paints it around content supplied by a
 * callback. A well gets its background from zvEnclosingViewColor and its shadings from
 * zvWellShading, combines them in zvWellAppearance, and passes the result to zvDrawWell. The
 * rectangles are shared, so the frame and the content agree on where the inner area lies.
 */
#include "Dozoruzidov/ZVAppKit/Colors/ZVWellDrawing.h"

#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVColorAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

// The half-point shift puts one-point strokes on whole units. Bounds 40 wide from 0 give an outer
// rectangle from 1.5 to 39.5, whose stroke covers 1 to 40; the inner one runs from 3.5 to 37.5.
Rect zvWellOuterBounds(const Rect& bounds) {
  Rect r = RectInset(bounds, 1, 1);
  r.origin.x += 0.5, r.origin.y += 0.5;
  return r;
}
Rect zvWellInnerBounds(const Rect& bounds) {
  Rect r = RectInset(bounds, 3, 3);
  r.origin.x += 0.5, r.origin.y += 0.5;
  return r;
}

// The walk starts at the superview, so the well's own colour is not considered. The property is
// looked up before its value is read, and a value that is null or not a Color lets the walk go on.
Ref<Color> zvEnclosingViewColor(const View& view, const Ref<Color>& fallback) {
  for (View* v = view.superview(); v; v = v->superview()) {
    if (!v->objectClass().property(QStringLiteral("color"))) continue;
    if (auto* color = v->valueForKey(QStringLiteral("color")).as<Color>()) return Ref<Color>(color);
  }
  return fallback;
}

Ref<ZVGradient> zvWellShading(uint32_t from, uint32_t to, float angle) {
  Ref<ZVGradient> shading = ZVGradient::gradientWithStartingColorEndingColor(colorWithCalibratedHexRGBAlpha(from, 1),
                                                                             colorWithCalibratedHexRGBAlpha(to, 1));
  shading->setType(ZVGradient::Linear);
  shading->setAngle(angle);
  return shading;
}

ZVWellAppearance zvWellAppearance(const View& well, bool enabled, const Ref<Color>& background, const ZVGradient& light,
                                  const ZVGradient& dark) {
  ZVWellAppearance look;
  look.mainWindow = well.window() && well.window()->isMainWindow();
  look.background = background;
  // This is a plain pointer to the caller's gradient, so both gradients must outlive the returned
  // look.
  look.shading = look.mainWindow ? &dark : &light;
  look.enabled = enabled;
  return look;
}

// The order matters: the inner frame covers the content's edge, the wash then lightens everything
// so far, and the outer frame comes last to keep its full tone.
void zvDrawWell(const Rect& bounds, const ZVWellAppearance& look, const std::function<void(const Rect&)>& fillInner) {
  GraphicsContext* g = GraphicsContext::current();
  if (!g) return;
  const Rect outer = zvWellOuterBounds(bounds), inner = zvWellInnerBounds(bounds);
  Ref<ZVBezierPath> outerPath = ZVBezierPath::bezierPathWithRect(outer);
  g->setFillColor(look.background ? look.background->rgba() : RGBAColor{0, 0, 0, 1});
  g->fillRect(outer);
  if (look.shading) look.shading->fillPath(outerPath.get(), g);
  fillInner(inner);
  g->setLineWidth(1);
  g->setStrokeColor({0.6, 0.6, 0.6, 1});
  g->strokeRect(inner);
  if (!look.enabled) {
    // White at 0.3 turns black into 0.3 and the inner frame's 0.6 into 0.72.
    g->setFillColor({1, 1, 1, 0.3});
    g->fillRect(outer);
  }
  const double grey = look.mainWindow ? 0.4 : 0.6;
  g->setStrokeColor({grey, grey, grey, 1});
  g->strokeRect(outer);
}

}  // namespace vg
