// A drawing context that answers from plain settings: the one of exports, page
// imaging and tests. Defaults: full quality, scale 1, lower-left origin, clipping to
// panels, no fast path, master pages drawn, hidden elements left out.
#pragma once
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/ComicDrawingContext.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"

namespace vg {

// Each answer is read from the public settings at the moment of the question, so a change made
// during a drawing affects the elements that follow.
class ExportDrawingContext : public ComicDrawingContext {
 public:
  struct Settings {
    bool highQuality = true;
    bool printing = false;
    bool interactive = false;
    bool respondingToUserInput = false;
    // Shadow offsets and blur are multiplied by this, so it should match the scale of the output:
    // at 2, an offset of 3 becomes 6.
    float scale = 1;
    bool ULO = false;
    // One answer for all elements; when true, it also drops their shadows and extra outlines.
    bool fastDrawPath = false;
    bool clipToPanel = true;
    bool emitMask = false;
    bool useCustomImageDPI = false;
    int customImageDPI = 0;
    bool drawMasterPage = true;
    bool drawPageBackground = true;
    bool drawHiddenElements = false;
    // Paints fills and strokes black, and fills the path even when the style's fill is off.
    // Separate from emitMask, which concerns a whole page.
    bool buildElementMask = false;
  };

  ExportDrawingContext() = default;
  // Copies the settings; the page stays null until the caller sets it.
  explicit ExportDrawingContext(const Settings& settings) : settings(settings) {}

  bool highQuality() const override { return settings.highQuality; }
  bool isPrinting() const override { return settings.printing; }
  bool isInteractive() const override { return settings.interactive; }
  bool isRespondingToUserInput() const override { return settings.respondingToUserInput; }
  float scale() const override { return settings.scale; }
  bool isULO() const override { return settings.ULO; }

  bool useFastDrawPathForElement(const Element*) const override { return settings.fastDrawPath; }
  // With no ready picture to offer, image elements have to render their own.
  Ref<ZVImage> cachedImageToUseWhenDrawingElement(const Element*) const override { return nullptr; }
  bool shouldClipToPanel() const override { return settings.clipToPanel; }
  bool shouldEmitPictavo2Mask() const override { return settings.emitMask; }
  // Null unless the caller has set the page, which must outlive its use here.
  Page* currentPage() const override { return page; }
  bool useCustomImageDPI() const override { return settings.useCustomImageDPI; }
  int customImageDPI() const override { return settings.customImageDPI; }

  bool shouldDrawMasterPage() const override { return settings.drawMasterPage; }
  bool shouldDrawPageBackground() const override { return settings.drawPageBackground; }
  bool shouldDrawHiddenElements() const override { return settings.drawHiddenElements; }
  bool shouldBuildElementMask() const override { return settings.buildElementMask; }

  Settings settings;
  // The page being drawn (not owned).
  Page* page = nullptr;
};

}  // namespace vg
