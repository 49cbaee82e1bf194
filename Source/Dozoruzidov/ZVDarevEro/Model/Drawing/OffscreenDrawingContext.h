// The answers every off-screen renderer of pages and elements shares: not printing,
// not interactive, full drawing paths, no ready pictures, clipping to panels, the
// comic's own picture resolution, a lower-left origin.
#pragma once
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/ComicDrawingContext.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"

namespace vg {

class OffscreenDrawingContext : public ComicDrawingContext {
 public:
  bool isPrinting() const override { return false; }
  bool isInteractive() const override { return false; }
  bool isRespondingToUserInput() const override { return false; }
  bool isULO() const override { return false; }
  bool useFastDrawPathForElement(const Element*) const override { return false; }
  Ref<ZVImage> cachedImageToUseWhenDrawingElement(const Element*) const override { return nullptr; }
  bool shouldClipToPanel() const override { return true; }
  bool useCustomImageDPI() const override { return false; }
  int customImageDPI() const override { return 0; }
};

}  // namespace vg
