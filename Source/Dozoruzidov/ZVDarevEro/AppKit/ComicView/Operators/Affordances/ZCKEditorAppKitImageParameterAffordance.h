// The palette of an image's filter parameter: a floating window below the image with a
// slider for the parameter, shown while the image's filter has one (and the selection is
// single and settled); it follows changes of the image's filter and goes with the
// affordance.
#pragma once
#include <memory>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorImageParameterAffordance.h"

namespace vg {

class Slider;
class Window;
class ZCKAffordancePalette;

class ZCKEditorAppKitImageParameterAffordance : public ZCKEditorImageParameterAffordance {
  VG_OBJECT(ZCKEditorAppKitImageParameterAffordance, ZCKEditorImageParameterAffordance)

 public:
  ZCKEditorAppKitImageParameterAffordance();
  ~ZCKEditorAppKitImageParameterAffordance() override;
  void initWithOperator(ZCKOperator* op) override;
  void displayPaletteIfNeeded();
  void _displayPaletteNamed(const QString& name);
  // The image while the palette shows: what its controls edit.
  Image* selectedImage() const;
  bool isPaletteShown() const;
  Window* palette() const;
  Slider* parameterSlider() const;
  void observeValueForKeyPath(const QString& keyPath, Object* object, const Change& change, void* context) override;
  void hidePaletteIfVisible();
  void releaseTopObjects();
  void willBeRemoved() override;
  // The slider's action: the image's filter parameter takes its value, as one undo step.
  void takeParameter(Object* sender);

  template <class B> static void describe(B& b) {
    b.action("takeParameter:", &ZCKEditorAppKitImageParameterAffordance::takeParameter);
  }

 private:
  std::unique_ptr<ZCKAffordancePalette> m_palette;
  WeakRef<Image> m_observedImage;
  bool m_isObservingImage = false;
};

}  // namespace vg
