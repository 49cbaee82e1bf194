// The answers of a preview drawn once at full quality (inspector previews, style
// thumbnails): as printed, at scale 1, not interactive, full drawing paths, no ready
// pictures, clipped to panels, no mask, no current page, master pages drawn, the comic's
// own picture resolution, a lower-left origin.
#pragma once
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/ComicDrawingContext.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"

namespace vg {

class PreviewDrawingContext : public ComicDrawingContext {
 public:
  bool highQuality() const override { return true; }
  bool isPrinting() const override { return true; }
  bool isInteractive() const override { return false; }
  bool isRespondingToUserInput() const override { return false; }
  float scale() const override { return 1.0f; }
  bool isULO() const override { return false; }
  bool useFastDrawPathForElement(const Element*) const override { return false; }
  Ref<ZVImage> cachedImageToUseWhenDrawingElement(const Element*) const override { return nullptr; }
  bool shouldClipToPanel() const override { return true; }
  bool shouldEmitPictavo2Mask() const override { return false; }
  Page* currentPage() const override { return nullptr; }
  bool useCustomImageDPI() const override { return false; }
  int customImageDPI() const override { return 0; }
  bool shouldDrawMasterPage() const override { return true; }
};

}  // namespace vg
