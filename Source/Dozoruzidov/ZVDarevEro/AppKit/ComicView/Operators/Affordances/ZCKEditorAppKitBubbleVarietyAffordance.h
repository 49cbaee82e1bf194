// The variety palette of a selected bubble: a floating window beside the bubble with a
// slider for the bubble's variety (0 to 1). Shown while exactly one element is selected
// for good and the bubble's type has varieties; gone with the affordance.
#pragma once
#include <algorithm>
#include <memory>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorBubbleVarietyAffordance.h"

namespace vg {

class Slider;
class Window;
class ZCKAffordancePalette;

class ZCKEditorAppKitBubbleVarietyAffordance : public ZCKEditorBubbleVarietyAffordance {
  VG_OBJECT(ZCKEditorAppKitBubbleVarietyAffordance, ZCKEditorBubbleVarietyAffordance)

 public:
  ZCKEditorAppKitBubbleVarietyAffordance();
  ~ZCKEditorAppKitBubbleVarietyAffordance() override;
  void initWithOperator(ZCKOperator* op) override;
  void displayPaletteIfNeeded();
  void _displayPaletteNamed(const QString& name);
  // The bubble while the palette shows: what its controls edit.
  Bubble* selectedBubble() const;
  bool isPaletteShown() const;
  Window* palette() const;
  Slider* varietySlider() const;
  void hidePaletteIfVisible();
  void releaseTopObjects();
  void willBeRemoved() override;
  // The slider's action: the bubble takes its value, as one undo step.
  void takeVariety(Object* sender);

  template <class B> static void describe(B& b) {
    b.action("takeVariety:", &ZCKEditorAppKitBubbleVarietyAffordance::takeVariety);
  }

 private:
  std::unique_ptr<ZCKAffordancePalette> m_palette;
};

}  // namespace vg
