// The image adjust panel: one floating window for the whole program that edits the
// correction settings of the pictures selected in the front document through its
// controller's selection ("controller.selection.<setting>"): the three-knob levels
// slider, a slider for each of exposure, contrast, saturation, brightness, highlights,
// shadows, sharpness and noise reduction (through the settings' value transformers), and a
// reset. Each drag is one undo step named after its control. With exactly one
// picture selected it shows the histogram of the corrected picture, refreshed after
// every change of a setting while the panel shows.
#pragma once
#include "Platform/UI/Controllers/WindowController.h"

namespace vg {

class Button;
class Filter;
class Slider;
class ZVCIImageView;
class ZVLevelSlider;
class ZVObjectController;

class ZVImageCorrectionPanelController : public WindowController {
  VG_OBJECT(ZVImageCorrectionPanelController, WindowController)

 public:
  ZVImageCorrectionPanelController();
  ~ZVImageCorrectionPanelController() override;
  // The one panel, made on first call around a controller of a fresh processor.
  static ZVImageCorrectionPanelController& sharedPanelController();

  ZVObjectController* controller() const { return m_controller.get(); }
  void setController(ZVObjectController* controller);
  ZVCIImageView* histogramView() const { return m_histogramView.get(); }
  ZVLevelSlider* levelSlider() const { return m_levelSlider.get(); }
  Slider* sliderForSetting(const QString& key) const;
  Button* resetButton() const { return m_resetButton.get(); }
  Filter* histogramFilter() const { return m_histogramFilter.get(); }
  bool isObserving() const { return m_isObserving; }
  static QString windowNibName() { return QStringLiteral("ZVImageCorrectionPanelController"); }

  void loadWindow() override;
  void windowDidLoad() override;
  void show();
  void hide();
  void toggleShowHide();
  // Every selected processor back to its defaults.
  void reset(Object* sender);
  void updateHistogram();
  void startObserving();
  void stopObserving();
  void observeValueForKeyPath(const QString& keyPath, Object* object, const Change& change, void* context) override;

  static void describe(ClassBuilder<ZVImageCorrectionPanelController>& b);

 private:
  Value controllerValue() const;
  void bindControls();

  bool m_isObserving = false;
  Ref<ZVObjectController> m_controller;
  Ref<ZVCIImageView> m_histogramView;
  Ref<ZVLevelSlider> m_levelSlider;
  Ref<Button> m_resetButton;
  std::vector<std::pair<QString, Ref<Slider>>> m_sliders;
  Ref<Filter> m_histogramFilter;
};

}  // namespace vg
