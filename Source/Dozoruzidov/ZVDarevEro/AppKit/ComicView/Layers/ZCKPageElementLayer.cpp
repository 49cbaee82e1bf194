/*
 * Draws a page element's background, over its whole frame, into the layer's cache; an element that
 * isn't a Page draws nothing.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Layers/ZCKPageElementLayer.h"

#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"

namespace vg {

VG_DEFINE_CLASS(ZCKPageElementLayer)

void ZCKPageElementLayer::drawCachableAspects(GraphicsContext& gc) {
  if (auto* page = dynamic_cast<Page*>(element())) page->drawBackgroundInRectWithContext(gc, page->frame(), *this);
}

}  // namespace vg
