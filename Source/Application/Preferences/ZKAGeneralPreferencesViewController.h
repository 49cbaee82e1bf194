// The General pane of the preferences: "Use template" (File New opens the default
// template instead of the template chooser) and "Play sounds", each bound to its user
// default. The template itself is chosen with the template chooser, which comes later.
#pragma once
#include "Platform/UI/Controllers/ViewController.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Menus/Menu.h"

namespace vg {

class ZKAGeneralPreferencesViewController : public ViewController {
  VG_OBJECT(ZKAGeneralPreferencesViewController, ViewController)
 public:
  void loadView() override;
  void viewDidLoad() override;
  Button* useTemplateCheckbox() const { return m_useTemplate.get(); }
  Button* playSoundsCheckbox() const { return m_playSounds.get(); }
  // "Use template: <the default template's name>".
  void syncUseTemplateTitle();
  // Applies "PlaySoundsPreference" to the sounds at once.
  void playSounds(Object* sender);
  template <class B> static void describe(B& b) { b.action("playSounds:", &ZKAGeneralPreferencesViewController::playSounds); }

 private:
  Ref<Button> m_useTemplate;
  Ref<Button> m_playSounds;
};

}  // namespace vg
