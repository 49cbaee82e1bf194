// Tinting: a half-transparent colour or gradient under the picture, blended with
// plus-darker, then cut to the picture's own alpha.
#include <functional>

#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"

namespace vg {

namespace {

// Works at the representation's pixel size, not its point size, and gives null below one pixel.
// The fill callback runs while the result has focus and must cover the bounds.
Ref<ZVImage> tinted(const ZVImage& source, const std::function<void(GraphicsContext*, const Rect&)>& fillTint) {
  Ref<ZVImageRep> rep = source.imageRep();
  if (!rep) return nullptr;
  Size pixels = rep->pixelSize();
  if (!(pixels.width >= 1 && pixels.height >= 1)) return nullptr;
  Ref<ZVImage> result = ZVImage::createWithCGSize(pixels);
  if (!result) return nullptr;
  Rect bounds = makeRect(0, 0, pixels.width, pixels.height);
  ZVImageDrawingOptions options;
  options.highQuality = true;
  options.autoFlip = false;
  options.blendMode = int(BlendMode::PlusDarker);
  options.alpha = 1;
  result->lockFocus();
  GraphicsContext* context = GraphicsContext::current();
  if (context) {
    // Keeps the fill colour and any other state the callback sets away from the two draws that
    // follow.
    context->saveGState();
    fillTint(context, bounds);
    context->restoreGState();
    source.drawInRect(bounds, options);
    // Has to come last: it multiplies what is there by the picture's alpha, so tint under clear
    // pixels vanishes and under half-clear ones is halved.
    options.blendMode = int(BlendMode::DestinationIn);
    source.drawInRect(bounds, options);
  }
  // Runs without a context too, to balance lockFocus().
  result->unlockFocus();
  return context ? result : nullptr;
}

}  // namespace

Ref<ZVImage> ZVImage::colorizeWithColor(const Color* color) const {
  if (!color) return nullptr;
  Ref<Color> half = color->colorWithAlphaComponent(0.5);
  // Capturing by reference holds because tinted() calls the function before it returns.
  return tinted(*this, [&](GraphicsContext* context, const Rect& bounds) {
    context->setFillColor(half->rgba());
    context->fillRect(bounds);
  });
}

Ref<ZVImage> ZVImage::colorizeWithGradient(const ZVGradient* gradient) const {
  if (!gradient) return nullptr;
  Ref<ZVGradient> half = gradient->gradientWithAlphaComponent(0.5);
  if (!half) return nullptr;
  return tinted(*this, [&](GraphicsContext* context, const Rect& bounds) {
    // The angle is read from the original gradient; only the colours come from the fainter copy.
    half->fillRectAngle(bounds, gradient->angle(), context);
  });
}

}  // namespace vg
