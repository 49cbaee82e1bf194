/*
 * Draws one element into a bitmap and reuses that bitmap until it is marked for recaching or the
 * canvas is zoomed in. draw is the entry: it measures the geometry while there is no bitmap, has
 * updateLayerContent render when needed, then composites the result. Rendering relies on the
 * extent and delta left by updateLayerGeometry, so geometry comes first; once a bitmap exists,
 * whoever moves or resizes the element has to call that method before the next draw.
 * m_atomicFields is held for single reads and writes, m_lock for the whole compositing step.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Layers/ZCKElementLayer.h"

#include <chrono>
#include <cmath>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKCanvasInterface.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKNSBaseComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Layers/ZCKImageElementLayer.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Layers/ZCKPageElementLayer.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/DrawingSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

VG_DEFINE_CLASS(ZCKElementLayer)

Ref<ZCKElementLayer> ZCKElementLayer::layerForElement(Element* element, ZCKNSBaseComicViewController* controller) {
  Ref<ZCKElementLayer> layer;
  if (dynamic_cast<Page*>(element)) layer = make<ZCKPageElementLayer>();
  else if (dynamic_cast<Image*>(element)) layer = make<ZCKImageElementLayer>();
  else layer = make<ZCKElementLayer>();
  layer->setElement(element);
  layer->setPage(element ? element->page() : nullptr);
  // A new layer starts out dirty on both counts, so isClean stays false until geometry and content
  // have each been updated.
  layer->setNeedsDisplay(true);
  layer->setShouldUpdateGeometry(true);
  layer->m_hasSlowRedraw = false;
  layer->m_comicViewController = controller;
  return layer;
}

QString ZCKElementLayer::elementClassName() const {
  Element* e = element();
  return e ? e->objectClass().name() : QString();
}

Element* ZCKElementLayer::element() const {
  std::lock_guard guard(m_atomicFields);
  return m_element.get();
}

void ZCKElementLayer::setElement(Element* element) {
  std::lock_guard guard(m_atomicFields);
  m_element = element;
}

// The returned reference keeps the bitmap alive for the caller even if updateLayerContent replaces
// it meanwhile.
Ref<BitmapImage> ZCKElementLayer::layer() const {
  std::lock_guard guard(m_atomicFields);
  return m_layer;
}

Size ZCKElementLayer::layerPixelSize() const {
  std::lock_guard guard(m_atomicFields);
  return m_layerPixelSize;
}

Point ZCKElementLayer::delta() const {
  std::lock_guard guard(m_atomicFields);
  return m_delta;
}

// Records the request without measuring: updateLayerGeometry clears the flag and isClean reports
// it, but draw does not consult it.
void ZCKElementLayer::setShouldUpdateGeometry(bool on) {
  if (on) ZVLogDebug("%@ cache layer needs geometry update", elementClassName());
  m_shouldUpdateGeometry = on;
}

// The next draw acts on this flag. The log line goes through element(), which locks
// m_atomicFields, so do not call this with that mutex held.
void ZCKElementLayer::setNeedsDisplay(bool on) {
  if (on) ZVLogDebug("%@ cache layer needs recaching", elementClassName());
  m_needsDisplay = on;
}

// Rounds the size up to whole units and adds a margin of one unit on each side: origin (10.3, 20)
// with size 50.2 x 30 becomes origin (9.3, 19) with size 53 x 32. A zero extent comes out as 2 x
// 2, not empty.
Rect ZCKElementLayer::roundedRectForExtent(const Rect& extent) {
  Rect r = extent;
  r.size.width = std::ceil(float(r.size.width));
  r.size.height = std::ceil(float(r.size.height));
  return RectInset(r, -1, -1);
}

void ZCKElementLayer::updateLayerGeometry() {
  Element* e = element();
  Rect styled = e ? e->styledExtent() : RectZero;
  Rect current = roundedRectForExtent(styled);
  Point delta = current.origin;
  const float unit = 1.0f / scale();
  // Shifts delta by less than a device pixel so that the element's own origin falls on a whole
  // pixel of the bitmap. At scale 2 the unit is 0.5: with a rounded origin of 7.1 and an element
  // origin of 10.3 the distance is 3.2, the remainder 0.2, and delta becomes 7.3, which puts the
  // element exactly 6 pixels in.
  if (e) {
    const Point origin = e->extent().origin;
    delta.x += std::fmod(float(origin.x - delta.x), unit);
    delta.y += std::fmod(float(origin.y - delta.y), unit);
  }
  m_currentStyledExtent = current;
  {
    std::lock_guard guard(m_atomicFields);
    m_delta = delta;
  }
  m_shouldUpdateGeometry = false;
}

AffineTransform ZCKElementLayer::transformForDrawingElement() const {
  const double s = scale();
  const Point d = delta();
  return AffineTransformMake(s, 0, 0, s, -s * d.x, -s * d.y);
}

void ZCKElementLayer::updateLayerContent() {
  const double s = scale();
  const Size pixels{std::ceil(float(m_currentStyledExtent.size.width * s)),
                    std::ceil(float(m_currentStyledExtent.size.height * s))};
  Ref<BitmapContext> bitmap;
  if (pixels.width >= 1 && pixels.height >= 1) bitmap = BitmapContext::create(int(pixels.width), int(pixels.height));
  if (!bitmap) {
    ZVLogWarn("Creating layer of size: %@ failed", QStringLiteral("%1 x %2").arg(pixels.width).arg(pixels.height));
    std::lock_guard guard(m_atomicFields);
    m_layer = nullptr;
    m_layerPixelSize = {};
    // Stays set so that the next draw tries again. It is written directly because setNeedsDisplay
    // may lock m_atomicFields, which is held here and is not recursive.
    m_needsDisplay = true;
    return;
  }
  // The cache is shown on the canvas only, so it draws what the screen shows (a find highlight).
  bitmap->setDrawingToScreen(true);
  ZVLogDebug("Update %@ cache layer content", elementClassName());
  m_cacheScale = float(s);
  const auto start = std::chrono::steady_clock::now();
  // The bitmap's default space grows upwards; the page's grows downwards. Page point p
  // lands on pixel scale x (p - delta), counted from the top row.
  bitmap->saveGState();
  bitmap->translateCTM(0, pixels.height);
  bitmap->scaleCTM(1, -1);
  bitmap->concatCTM(transformForDrawingElement());
  drawCachableAspects(*bitmap);
  bitmap->restoreGState();
  {
    std::lock_guard guard(m_atomicFields);
    m_layer = bitmap->takeImage();
    m_layerPixelSize = pixels;
  }
  ++m_renderCount;
  m_needsDisplay = false;
  const float elapsed = std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
  const bool responding = m_comicViewController && m_comicViewController->isRespondingToUserInput();
  // A redraw counts as slow from a tenth of a second. During user input a slow mark is kept, since
  // the fast path it enables would finish quickly, clear the mark and bring the slow drawing
  // straight back.
  if (!(responding && m_hasSlowRedraw)) m_hasSlowRedraw = elapsed >= 0.1f;
}

void ZCKElementLayer::draw(GraphicsContext& gc) {
  if (!layer()) updateLayerGeometry();
  if (RectIsEmpty(m_currentStyledExtent)) return;
  // Zooming in needs more pixels than the bitmap has, so it is rendered again; zooming out reuses
  // it, scaled down. A bitmap made at scale 2 is redrawn at 3 but shrunk by half at 1. The initial
  // cache scale of 0 makes the first draw render.
  if (scale() > m_cacheScale) setNeedsDisplay(true);
  if (!layer() || m_needsDisplay) updateLayerContent();
  Ref<BitmapImage> bitmap = layer();
  if (!bitmap) return;
  Element* e = element();
  // The mutex is recursive because drawing the uncachable aspects can call back into an image
  // layer's methods that take it again.
  std::lock_guard guard(m_lock);
  gc.saveGState();
  if (e && e->isClipped()) clipToPath(gc, e->panel()->clippingPath().get());
  const float opacity = float(elementOpacity());
  const int mode = elementBlendMode();
  // With a transparency layer, bitmap and uncachable aspects are blended with the page as one
  // group; otherwise opacity would apply to each, and the bitmap would show through what is drawn
  // over it.
  const bool transparency = opacity < 1 || (e && e->isTextured()) || mode != 0;
  if (transparency) {
    gc.setAlpha(opacity);
    gc.setBlendMode(blendModeForModelNumber(mode));
    beginTransparencyLayerInRect(gc, m_currentStyledExtent);
  }
  Rect destination = m_currentStyledExtent;
  const bool aligned = shouldAlignDrawingWithLayer();
  if (aligned) {
    const Size pixels = layerPixelSize();
    destination.origin = delta();
    // Pixel counts were rounded up, so the size is derived back from them: 53 units at scale 1.5
    // gave 80 pixels, which cover 53.33 units. Using 53 would squeeze the bitmap.
    destination.size = {pixels.width / scale(), pixels.height / scale()};
  }
  // On whole device pixels wherever the page lies on the canvas: a copy, not a resampling.
  ZCKCanvasInterface* canvas = m_comicViewController ? m_comicViewController->canvas() : nullptr;
  if (aligned) destination = gc.rectMovedOntoDevicePixels(destination);
  else if (canvas) destination = canvas->centerScanRect(destination);
  gc.saveGState();
  // Pixel for pixel when aligned: a copy; otherwise resampled smoothly. Down to three
  // quarters the smooth filter is the bilinear one, which is spread over the cores.
  const double reduction = m_cacheScale > 0 ? scale() / m_cacheScale : 0;
  gc.setInterpolationQuality(aligned               ? InterpolationQuality::None
                             : reduction >= 0.75 ? InterpolationQuality::Default
                                                 : InterpolationQuality::High);
  // The bitmap's top row is the page's top: flip it onto the page's downward space.
  flipContextAroundRect(gc, destination);
  gc.drawImage(destination, bitmap.get());
  // Undoes the flip and the interpolation setting, so the uncachable aspects are drawn in page
  // space but still under the clip.
  gc.restoreGState();
  drawUncachableAspects(gc);
  if (transparency) gc.endTransparencyLayer();
  gc.restoreGState();
}

uint64_t ZCKElementLayer::cachedBytes() const {
  const Size pixels = layerPixelSize();
  return uint64_t(pixels.width) * uint64_t(pixels.height) * 4;
}

bool ZCKElementLayer::isReady() const { return bool(layer()); }

bool ZCKElementLayer::isClean() const { return isReady() && !m_needsDisplay && !m_shouldUpdateGeometry && !m_shouldRedraw; }

// The exact comparison works because m_cacheScale is a copy of scale() taken at rendering. A
// bitmap drawn by the fast path is not treated as aligned.
bool ZCKElementLayer::shouldAlignDrawingWithLayer() const {
  if (m_shouldRedraw) return false;
  return scale() == m_cacheScale;
}

double ZCKElementLayer::elementOpacity() const {
  Element* e = element();
  // An element without the value (a group has no style of its own) is opaque.
  Value opacity = e ? e->effectiveStyleValue(StyleCompositeOpacity) : Value();
  return opacity ? opacity.toDouble() : 1.0;
}

int ZCKElementLayer::elementBlendMode() const {
  Element* e = element();
  return e ? int(e->effectiveStyleValue(StyleCompositeMode).toInt()) : 0;
}

void ZCKElementLayer::drawCachableAspects(GraphicsContext& gc) {
  if (Element* e = element()) e->drawCachableAspectsWithContext(gc, *this);
}

void ZCKElementLayer::drawUncachableAspects(GraphicsContext& gc) {
  if (Element* e = element()) e->drawUncachableAspectsWithContext(gc, *this);
}

bool ZCKElementLayer::isRespondingToUserInput() const {
  return m_comicViewController && m_comicViewController->isRespondingToUserInput();
}

float ZCKElementLayer::scale() const { return m_comicViewController ? m_comicViewController->scale() : 1.0f; }

// While a page is being edited, an element of the master page is drawn as part of that page, so
// the edited page is the answer.
Page* ZCKElementLayer::currentPage() const {
  Page* page = this->page();
  if (!m_comicViewController || !page) return page;
  Comic* comic = m_comicViewController->comic();
  if (comic && page == comic->masterPage() && m_comicViewController->editingPage())
    return m_comicViewController->editingPage();
  return page;
}

// Saying yes also sets m_shouldRedraw, although the method is const: the bitmap then holds a
// simplified drawing, and isClean reports false until setShouldRedraw(false).
bool ZCKElementLayer::useFastDrawPathForElement(const Element* element) const {
  if (!(isRespondingToUserInput() && m_hasSlowRedraw && element && element->hasComplexShape())) return false;
  m_shouldRedraw = true;
  return true;
}

}  // namespace vg
