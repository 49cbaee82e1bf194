// The cache of a page's background: always opaque, without the master page.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Layers/ZCKElementLayer.h"

namespace vg {

class ZCKPageElementLayer : public ZCKElementLayer {
  VG_OBJECT(ZCKPageElementLayer, ZCKElementLayer)

 public:
  double elementOpacity() const override { return 1.0; }
  void drawCachableAspects(GraphicsContext& gc) override;
  void drawUncachableAspects(GraphicsContext&) override {}
  bool shouldDrawMasterPage() const override { return false; }
};

}  // namespace vg
