// An element's cache: a bitmap at the canvas's device scale holding the element's
// cachable aspects, composited at every redraw with the uncachable aspects on top.
// The layer is the drawing context the model sees while it draws into the bitmap, and
// answers as the headless page imager does, so both draw the same.
#pragma once
#include <atomic>
#include <mutex>

#include "Dozoruzidov/ZVDarevEro/Model/Drawing/OffscreenDrawingContext.h"
#include "Platform/Foundation/Geometry.h"
#include "Platform/Graphics/AffineTransform.h"

namespace vg {

class BitmapContext;
class BitmapImage;
class Element;
class Page;
class ZCKNSBaseComicViewController;

class ZCKElementLayer : public Object, public OffscreenDrawingContext {
  VG_OBJECT(ZCKElementLayer, Object)

 public:
  // A page layer for a page, an image layer for an image, a plain layer otherwise.
  static Ref<ZCKElementLayer> layerForElement(Element* element, ZCKNSBaseComicViewController* controller);

  Element* element() const;
  QString elementClassName() const;
  void setElement(Element* element);
  // The page the layer draws the element on: the element's page when the layer was made.
  Page* page() const { return m_page.lock().get(); }
  void setPage(Page* page) { m_page = WeakRef<Page>(page); }
  ZCKNSBaseComicViewController* comicViewController() const { return m_comicViewController; }
  void setComicViewController(ZCKNSBaseComicViewController* controller) { m_comicViewController = controller; }
  // The bitmap (none before the first content update) and its pixel size.
  Ref<BitmapImage> layer() const;
  Size layerPixelSize() const;
  Rect currentStyledExtent() const { return m_currentStyledExtent; }
  Point delta() const;
  float cacheScale() const { return m_cacheScale; }
  bool shouldRedraw() const { return m_shouldRedraw; }
  void setShouldRedraw(bool on) { m_shouldRedraw = on; }
  bool hasSlowRedraw() const { return m_hasSlowRedraw; }
  void setHasSlowRedraw(bool on) { m_hasSlowRedraw = on; }
  bool shouldUpdateGeometry() const { return m_shouldUpdateGeometry; }
  void setShouldUpdateGeometry(bool on);
  bool needsDisplay() const { return m_needsDisplay; }
  void setNeedsDisplay(bool on);
  // How many times the bitmap content was drawn.
  int renderCount() const { return m_renderCount; }
  // The bytes of the pictures the layer holds.
  virtual uint64_t cachedBytes() const;

  void updateLayerGeometry();
  virtual void updateLayerContent();
  // Composites the layer into `gc`, whose user space is the page's.
  void draw(GraphicsContext& gc);
  virtual void invalidateContents() {}
  virtual void willBeEjected() { m_comicViewController = nullptr; }
  virtual bool isReady() const;
  virtual bool isClean() const;
  bool shouldAlignDrawingWithLayer() const;
  AffineTransform transformForDrawingElement() const;
  static Rect roundedRectForExtent(const Rect& extent);
  virtual double elementOpacity() const;
  int elementBlendMode() const;
  virtual void drawCachableAspects(GraphicsContext& gc);
  virtual void drawUncachableAspects(GraphicsContext& gc);

  // Drawing-context answers.
  bool highQuality() const override { return false; }
  bool isRespondingToUserInput() const override;
  float scale() const override;
  Page* currentPage() const override;
  bool shouldDrawMasterPage() const override { return true; }
  bool shouldClipToPanel() const override { return false; }
  bool shouldEmitPictavo2Mask() const override { return false; }
  bool useFastDrawPathForElement(const Element* element) const override;

  // The layer's lock: the compositing step and an image layer's shared fields.
  std::recursive_mutex& lock() const { return m_lock; }

  ZCKElementLayer() = default;

 protected:
  mutable std::recursive_mutex m_lock;

 private:
  mutable std::mutex m_atomicFields;  // element, bitmap, delta
  Ref<Element> m_element;
  WeakRef<Page> m_page;
  Ref<BitmapImage> m_layer;
  Size m_layerPixelSize;
  ZCKNSBaseComicViewController* m_comicViewController = nullptr;
  Rect m_currentStyledExtent;
  Point m_delta;
  float m_cacheScale = 0;
  mutable bool m_shouldRedraw = false;
  bool m_hasSlowRedraw = false;
  bool m_shouldUpdateGeometry = false;
  std::atomic<bool> m_needsDisplay{false};  // also set by a background delivery
  int m_renderCount = 0;
};

}  // namespace vg
