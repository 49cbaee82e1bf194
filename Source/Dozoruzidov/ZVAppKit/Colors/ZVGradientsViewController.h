// The content of the gradient wells' popovers. The plain well's shows the preset grid
// with a command for the gradient panel; the combo well's adds the colour swatches and
// a command for the colour panel. Every choice goes to the well that opened it as
// "gradientChanged:" with the controller, whose "gradient" is the choice.
#pragma once
#include "Dozoruzidov/ZVAppKit/Colors/ZVColorView.h"
#include "Dozoruzidov/ZVAppKit/Colors/ZVGradientsView.h"
#include "Platform/UI/Controllers/ViewController.h"

namespace vg {

class ZVGradient;

class ZVGradientsViewController : public ViewController, public ZVGradientsViewDelegate {
  VG_OBJECT(ZVGradientsViewController, ViewController)

 public:
  ZVGradientsViewController();
  ~ZVGradientsViewController() override;
  // The view comes from the interface file named like the class.
  void loadView() override;

  Object* sourceWell() const { return m_sourceWell.lock().get(); }
  void setSourceWell(Object* well) { m_sourceWell = WeakRef<Object>(well); }
  ZVGradient* gradient() const { return m_selectedGradient.get(); }
  Ref<ZVGradient> gradientValue() const { return m_selectedGradient; }
  ZVGradientsView* gradientsView() const { return m_gradientsView.lock().get(); }
  void setGradientsView(ZVGradientsView* view) { m_gradientsView = WeakRef<ZVGradientsView>(view); }

  // The command for the gradient panel: the source well is activated.
  virtual void showGradientPanel(Object* sender);

  void gradientsViewDidChooseGradient(ZVGradientsView& view, ZVGradient* gradient) override;
  Ref<ZVGradient> selectedGradientForGradientsView(ZVGradientsView& view) override;
  // The plain well's popover closes when the press ends.
  void gradientsViewDidMouseUp(ZVGradientsView& view) override;

  static void describe(ClassBuilder<ZVGradientsViewController>& b);

 protected:
  void closePopover();
  Ref<ZVGradient> m_selectedGradient;

 private:
  WeakRef<ZVGradientsView> m_gradientsView;
  WeakRef<Object> m_sourceWell;
};

class ZVGradientComboViewController : public ZVGradientsViewController, public ZVColorViewDelegate {
  VG_OBJECT(ZVGradientComboViewController, ZVGradientsViewController)

 public:
  ZVGradientComboViewController() = default;

  void setSelectedGradient(ZVGradient* gradient);
  ZVGradient* selectedGradient() const { return m_selectedGradient.get(); }
  ZVColorView* colorsView() const { return m_colorsView.lock().get(); }
  void setColorsView(ZVColorView* view) { m_colorsView = WeakRef<ZVColorView>(view); }

  // The commands: the well's gradient in the gradient panel; the colour panel, live.
  void showGradientPanel(Object* sender) override;
  void showColorPanel(Object* sender);

  void gradientsViewDidChooseGradient(ZVGradientsView& view, ZVGradient* gradient) override;
  Ref<ZVGradient> selectedGradientForGradientsView(ZVGradientsView& view) override;
  void gradientsViewDidMouseUp(ZVGradientsView& view) override;
  void colorViewDidChooseColor(ZVColorView& view, Color* color) override;
  void colorViewDidMouseUp(ZVColorView& view) override;
  // The colour of the only stop of a one-stop selected gradient, else none.
  Ref<Color> selectedColorForColorView(ZVColorView& view) override;

  static void describe(ClassBuilder<ZVGradientComboViewController>& b);

 private:
  void commonDidChooseGradient(ZVGradient* gradient);
  void commonMouseUp();

  WeakRef<ZVColorView> m_colorsView;
};

}  // namespace vg
