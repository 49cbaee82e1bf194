// The cache layer of an image element: its filtered picture is rendered off the main
// thread from a private copy of the element and handed back; meanwhile the layer shows
// the last filtered picture, or the quickly scaled unfiltered one.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Layers/ZCKElementLayer.h"
#include "Platform/Foundation/Operation.h"

namespace vg {

class CKImageElementLayerGenerator;
class ZVImage;

class ZCKImageElementLayer : public ZCKElementLayer {
  VG_OBJECT(ZCKImageElementLayer, ZCKElementLayer)

 public:
  ~ZCKImageElementLayer() override;
  bool isReady() const override;
  // The bitmap's and the filtered picture's.
  uint64_t cachedBytes() const override;
  bool isClean() const override;
  void invalidateContents() override;
  void updateLayerContent() override;
  void willBeEjected() override;
  Ref<ZVImage> cachedImageToUseWhenDrawingElement(const Element* element) const override;
  bool useFastDrawPathForElement(const Element* element) const override;
  void enqueueLayerGenerator();
  // From the operation's thread.
  void setFilteredImageCacheFromOperation(const Ref<ZVImage>& image, CKImageElementLayerGenerator* operation);
  void updateUI();
  // How many operations the layer started.
  int enqueuedCount() const { return m_enqueuedCount; }

 private:
  Ref<ZVImage> m_filteredImageCache;
  Ref<CKImageElementLayerGenerator> m_op;
  bool m_layerNeedsRefresh = false;
  bool m_cacheIsInvalid = false;
  bool m_reenqueuing = false;
  int m_enqueuedCount = 0;
};

// Renders the filtered picture of a private copy of the element for its layer.
class CKImageElementLayerGenerator : public Operation, public OffscreenDrawingContext {
  VG_OBJECT(CKImageElementLayerGenerator, Operation)

 public:
  void initWithImageElementLayer(ZCKImageElementLayer* layer, Element* elementCopy);
  Ref<ZCKImageElementLayer> layer() const;
  // None cancels; passed on to every unfinished dependency.
  void setLayer(ZCKImageElementLayer* layer);
  void main() override;

  bool highQuality() const override { return false; }
  bool shouldClipToPanel() const override { return false; }
  bool shouldEmitPictavo2Mask() const override { return false; }
  // Answered as the layer answered when the operation was made, so that the queue's
  // thread never reads the controller.
  Page* currentPage() const override { return m_page.get(); }
  float scale() const override { return m_scale; }
  bool isULO() const override { return m_ulo; }

 private:
  Ref<Page> m_page;
  float m_scale = 1;
  bool m_ulo = false;
  mutable std::mutex m_layerLock;
  Ref<ZCKImageElementLayer> m_layer;
  Ref<Element> m_element;
};

}  // namespace vg
