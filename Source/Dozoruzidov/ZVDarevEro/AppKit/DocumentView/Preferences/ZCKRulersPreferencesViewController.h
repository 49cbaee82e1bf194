// The Rulers pane of the preferences: the units of the rulers, zero at the middle of the
// page, the pages centred in the window, and the colours of the smart guides. Each
// control edits its user default at once, and every open window follows.
#pragma once
#include "Platform/UI/Controllers/ViewController.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Colors/ColorWell.h"
#include "Platform/UI/Controls/PopUpButton.h"
#include "Platform/UI/Menus/Menu.h"

namespace vg {

class ZCKRulersPreferencesViewController : public ViewController {
  VG_OBJECT(ZCKRulersPreferencesViewController, ViewController)
 public:
  void loadView() override;
  void viewDidLoad() override;
  PopUpButton* unitsPopUp() const { return m_units.get(); }
  Button* centeredOriginCheckbox() const { return m_centeredOrigin.get(); }
  Button* centeredComicCheckbox() const { return m_centeredComic.get(); }
  ColorWell* guidelinesColorWell() const { return m_guidelinesColor.get(); }
  ColorWell* spacingGuidesColorWell() const { return m_spacingGuidesColor.get(); }
  // The wells' actions: the picked colour becomes the default.
  void changeGuidelinesColor(Object* sender);
  void changeSpacingGuidesColor(Object* sender);
  template <class B> static void describe(B& b) {
    b.action("changeGuidelinesColor:", &ZCKRulersPreferencesViewController::changeGuidelinesColor);
    b.action("changeSpacingGuidesColor:", &ZCKRulersPreferencesViewController::changeSpacingGuidesColor);
  }

 private:
  Ref<PopUpButton> m_units;
  Ref<Button> m_centeredOrigin;
  Ref<Button> m_centeredComic;
  Ref<ColorWell> m_guidelinesColor;
  Ref<ColorWell> m_spacingGuidesColor;
};

}  // namespace vg
