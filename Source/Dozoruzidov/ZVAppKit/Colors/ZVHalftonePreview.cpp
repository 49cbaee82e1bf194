/*
 * Paints a gradient well whose content is a halftone picture built from three gradients and a dot
 * size. The setters store private copies under m_lock and then ask for a redraw, and the getters
 * hand out counted references under the same lock. drawRect leaves the frame to the inherited
 * drawWell and fills the inner rectangle in a callback, which reads the gradients back through
 * those getters.
 */
#include "Dozoruzidov/ZVAppKit/Colors/ZVHalftonePreview.h"

#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"
#include "Dozoruzidov/ZVGraphics2DKit/Fills/ZVHalftone.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Graphics/GraphicsContext.h"

namespace vg {

VG_DEFINE_CLASS(ZVHalftonePreview)

namespace {
// The copy cuts the tie to the caller's object, so later edits to that gradient don't show here
// until it is set again. Null stays null.
Ref<ZVGradient> copied(const Ref<ZVGradient>& gradient) {
  return gradient ? Ref<ZVGradient>(static_cast<ZVGradient*>(gradient->copy().get())) : nullptr;
}
}  // namespace

void ZVHalftonePreview::describe(ClassBuilder<ZVHalftonePreview>& b) {
  b.property("halftoneBackground", &ZVHalftonePreview::halftoneBackground, &ZVHalftonePreview::setHalftoneBackground);
  b.property("halftoneColor", &ZVHalftonePreview::halftoneColor, &ZVHalftonePreview::setHalftoneColor);
  b.property("dotSize", &ZVHalftonePreview::dotSize, &ZVHalftonePreview::setDotSize);
}

ZVHalftonePreview::~ZVHalftonePreview() = default;

Ref<ZVHalftonePreview> ZVHalftonePreview::create(const Rect& frame) {
  auto well = make<ZVHalftonePreview>();
  well->initWithFrame(frame);
  well->setAccessibilityLabel(QStringLiteral("Halftone"));
  return well;
}

Ref<ZVGradient> ZVHalftonePreview::halftoneBackground() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_halftoneBackground;
}

Ref<ZVGradient> ZVHalftonePreview::halftoneColor() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_halftoneColor;
}

void ZVHalftonePreview::setHalftoneBackground(const Ref<ZVGradient>& gradient) {
  if (!gradient) return;
  {
    // The inner block frees the mutex before setNeedsDisplay runs. std::mutex is not recursive and
    // the getters lock it too, so a redraw path that reached them under the lock would hang.
    std::lock_guard<std::mutex> guard(m_lock);
    m_halftoneBackground = copied(gradient);
  }
  setNeedsDisplay(true);
}

void ZVHalftonePreview::setHalftoneColor(const Ref<ZVGradient>& gradient) {
  if (!gradient) return;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_halftoneColor = copied(gradient);
  }
  setNeedsDisplay(true);
}

void ZVHalftonePreview::setDotSize(double size) {
  m_dotSize = size;
  setNeedsDisplay(true);
}

// Several selected elements with different values give none: the picture stays.
void ZVHalftonePreview::setNilValueForKey(const QString& key) {
  // Returning without the base call keeps the current m_dotSize.
  if (key == QLatin1String("dotSize")) return;
  ZVGradientWell::setNilValueForKey(key);
}

void ZVHalftonePreview::drawRect(const Rect&) {
  drawWell([this](const Rect& innerRect) {
    GraphicsContext* g = GraphicsContext::current();
    g->saveGState();
    Ref<ZVBezierPath> inner = ZVBezierPath::bezierPathWithRect(innerRect);
    inner->addClip();
    // Each getter returns its own reference, so a setter that swaps the member meanwhile can't
    // free the gradient being drawn.
    if (Ref<ZVGradient> background = halftoneBackground()) background->fillPath(inner.get(), g);
    Ref<ZVGradient> dots = gradient();
    Ref<ZVGradient> colour = halftoneColor();
    // If either gradient is missing, the background alone is shown.
    if (dots && colour)
      ZVHalftone::halftoneWithGradientSizeStagger(dots, m_dotSize, true)->fillPathWithGradient(inner.get(), colour.get());
    g->restoreGState();
  });
}

void ZVHalftonePreview::mouseDown(Event&) {
  if (isEnabled()) activate(nullptr);
}

}  // namespace vg
