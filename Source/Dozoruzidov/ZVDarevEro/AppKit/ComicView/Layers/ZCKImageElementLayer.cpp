/*
 * Works as a cycle of two draws. The first content update draws with what is at hand and enqueues
 * a CKImageElementLayerGenerator; its main hands the picture to
 * setFilteredImageCacheFromOperation, which marks the layer for display and sends updateUI to the
 * main thread, and the redraw that follows uses the picture without starting another operation.
 * The flags steering this cycle are shared between threads under m_lock. Layer and operation hold
 * references to each other until the operation finishes or the layer is ejected.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Layers/ZCKImageElementLayer.h"

#include <algorithm>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKNSBaseComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHelper.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDef.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Foundation/OperationQueue.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/BitmapContext.h"

namespace vg {

VG_DEFINE_CLASS(ZCKImageElementLayer)
VG_DEFINE_CLASS(CKImageElementLayerGenerator)

ZCKImageElementLayer::~ZCKImageElementLayer() {
  if (m_op) m_op->setLayer(nullptr);
}

uint64_t ZCKImageElementLayer::cachedBytes() const {
  std::lock_guard guard(lock());
  const Size picture = m_filteredImageCache ? m_filteredImageCache->size() : Size{};
  return ZCKElementLayer::cachedBytes() + uint64_t(picture.width) * uint64_t(picture.height) * 4;
}

bool ZCKImageElementLayer::isReady() const {
  std::lock_guard guard(m_lock);
  return ZCKElementLayer::isReady() && m_filteredImageCache;
}

// Not while a picture is being made, nor while a stale one waits to be made again.
bool ZCKImageElementLayer::isClean() const {
  std::lock_guard guard(m_lock);
  return ZCKElementLayer::isClean() && !m_op && !m_cacheIsInvalid && !m_reenqueuing;
}

void ZCKImageElementLayer::invalidateContents() {
  std::lock_guard guard(m_lock);
  // The cancelled operation stays in m_op: if it is already rendering it still delivers, and the
  // delivery sees the cancellation and asks for a new one. The old picture is kept for drawing
  // meanwhile.
  if (m_op) m_op->cancel();
  m_cacheIsInvalid = true;
  m_layerNeedsRefresh = false;
}

void ZCKImageElementLayer::updateLayerContent() {
  ZCKElementLayer::updateLayerContent();
  std::lock_guard guard(m_lock);
  m_cacheIsInvalid = false;
  // This redraw was caused by a delivered picture. Enqueuing here as well would make each delivery
  // start the next operation without end.
  if (m_layerNeedsRefresh) {
    m_layerNeedsRefresh = false;
    ZVLogDebug("layer was refreshed");
  } else if (!m_reenqueuing) {
    enqueueLayerGenerator();
  }
}

void ZCKImageElementLayer::willBeEjected() {
  {
    std::lock_guard guard(m_lock);
    if (m_op) {
      m_op->cancel();
      // Breaks the reference cycle between layer and operation, which would otherwise keep both
      // alive until the operation ran.
      m_op->setLayer(nullptr);
      m_op = nullptr;
    }
  }
  ZCKElementLayer::willBeEjected();
}

Ref<ZVImage> ZCKImageElementLayer::cachedImageToUseWhenDrawingElement(const Element*) const {
  std::lock_guard guard(m_lock);
  return m_filteredImageCache;
}

bool ZCKImageElementLayer::useFastDrawPathForElement(const Element* element) const {
  {
    std::lock_guard guard(m_lock);
    // Without a filtered picture the quick drawing is the one available. m_shouldRedraw is left
    // alone, as isReady already reports the missing picture.
    if (!m_filteredImageCache) return true;
  }
  return ZCKElementLayer::useFastDrawPathForElement(element);
}

void ZCKImageElementLayer::enqueueLayerGenerator() {
  std::lock_guard guard(m_lock);
  ZCKNSBaseComicViewController* controller = comicViewController();
  Element* live = element();
  if (!controller || !live) return;
  Ref<Object> copied = live->copy();
  Ref<Element> copy(dynamic_cast<Element*>(copied.get()));
  if (!copy) return;
  // The style is copied too, so that later edits to the live style cannot reach the operation
  // while it renders.
  if (StyleDef* style = live->styleDef()) {
    Ref<Object> styleCopy = style->copy();
    if (auto* copiedStyle = dynamic_cast<StyleDef*>(styleCopy.get())) copy->switchToStyle(copiedStyle);
  }
  auto op = make<CKImageElementLayerGenerator>();
  op->initWithImageElementLayer(this, copy.get());
  // The new operation waits for the old one and for whatever that was still waiting for, so
  // pictures of one layer are made one after another.
  if (m_op) {
    for (const Ref<Operation>& dependency : m_op->dependencies())
      if (!dependency->isFinished()) op->addDependency(dependency.get());
    if (!m_op->isFinished()) op->addDependency(m_op.get());
    m_op->cancel();
  }
  m_op = op;
  ++m_enqueuedCount;
  controller->imageProcessingQueue()->addOperation(op.get());
  m_reenqueuing = false;
}

void ZCKImageElementLayer::setFilteredImageCacheFromOperation(const Ref<ZVImage>& image,
                                                              CKImageElementLayerGenerator* operation) {
  Ref<ZCKImageElementLayer> self(this);
  {
    std::lock_guard guard(m_lock);
    ZVLogDebug("updating the filtered image cache");
    m_filteredImageCache = image;
    m_layerNeedsRefresh = true;
    setNeedsDisplay(true);
    const bool stale = m_cacheIsInvalid || operation->isCancelled();
    // A stale picture is still shown, but a replacement is requested just when none is on its way:
    // if m_op is a later operation that is not cancelled, its own delivery will follow.
    // m_reenqueuing prevents a second request until the first has run on the main thread.
    const bool newest = m_op.get() == operation || !m_op || m_op->isCancelled();
    if (stale && !m_reenqueuing && newest) {
      m_reenqueuing = true;
      RunLoop::performOnMainThread([self] { self->enqueueLayerGenerator(); }, false);
    }
    if (m_op.get() == operation) m_op = nullptr;
  }
  RunLoop::performOnMainThread([self] { self->updateUI(); }, false);
}

void ZCKImageElementLayer::updateUI() {
  ZCKNSBaseComicViewController* controller = comicViewController();
  Element* e = element();
  if (!controller || !e) return;
  ZVLogDebug("Getting the layer to redisplay");
  Comic* comic = controller->comic();
  if (!comic || e->page() != comic->masterPage()) {
    controller->redisplayElementOnPage(e, e->page());
    return;
  }
  // An element of the master page appears on other pages as well, so each page the controller
  // lists is redisplayed.
  for (Page* page : controller->pages()) controller->redisplayElementOnPage(e, page);
}

void CKImageElementLayerGenerator::initWithImageElementLayer(ZCKImageElementLayer* layer, Element* elementCopy) {
  m_layer = layer;
  m_element = elementCopy;
  if (layer) {
    m_page = layer->currentPage();
    m_scale = layer->scale();
    m_ulo = layer->isULO();
  }
}

Ref<ZCKImageElementLayer> CKImageElementLayerGenerator::layer() const {
  std::lock_guard guard(m_layerLock);
  return m_layer;
}

void CKImageElementLayerGenerator::setLayer(ZCKImageElementLayer* layer) {
  {
    std::lock_guard guard(m_layerLock);
    m_layer = layer;
  }
  if (!layer) cancel();
  // Superseded operations still waiting in the queue refer to the layer too, so detaching has to
  // reach them. The lock is already released, so no two generators' locks are held together.
  for (const Ref<Operation>& dependency : dependencies())
    if (auto* generator = dynamic_cast<CKImageElementLayerGenerator*>(dependency.get()); generator && !generator->isFinished())
      generator->setLayer(layer);
}

void CKImageElementLayerGenerator::main() {
  // This reference keeps the layer alive through the rendering even if it is ejected meanwhile;
  // updateUI then finds no controller and does nothing.
  Ref<ZCKImageElementLayer> owner = layer();
  if (!owner) return;
  if (isCancelled()) {
    setLayer(nullptr);
    return;
  }
  ZVLogDebug("\n\nSTART: the background process");
  auto* image = dynamic_cast<Image*>(m_element.get());
  ImageHelper* helper = image ? image->imageHelper() : nullptr;
  const Size target = owner->layerPixelSize();
  if (helper && target.width >= 1 && target.height >= 1) {
    Size size = m_element->size();
    if (!helper->isFiltered()) {
      if (auto* comic = dynamic_cast<Comic*>(m_element->comic())) size = comic->convertSizeUsingFilterDPI(size);
      // No more pixels than the bitmap can show: a converted width of 900 for a bitmap 400 wide is
      // rendered at the bitmap's size. A filtered image keeps the element's full size here and is
      // reduced after filtering.
      if (size.width > target.width) size = target;
    }
    helper->setImageSize(size);
    Ref<BitmapContext> scratch = BitmapContext::create(1, 1);
    Ref<ZVImage> picture = scratch ? helper->imageWithContext(*scratch, *this) : nullptr;
    if (picture && picture->size().width > target.width) {
      Ref<ZVImage> reduced = ZVImage::createWithCGSize(target);
      reduced->lockFocus();
      ZVImageDrawingOptions options;
      options.highQuality = true;
      picture->drawInRect(Rect{{0, 0}, target}, options);
      reduced->unlockFocus();
      picture = reduced;
    }
    owner->setFilteredImageCacheFromOperation(picture, this);
  }
  ZVLogDebug("END: the background process\n\n");
  // A later operation may keep this one as a dependency; dropping the layer here stops it from
  // holding the layer too.
  std::lock_guard guard(m_layerLock);
  m_layer = nullptr;
}

}  // namespace vg
