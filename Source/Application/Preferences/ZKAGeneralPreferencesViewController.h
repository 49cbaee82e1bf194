// The General pane of the preferences: "Use template" (File New opens the default
// template instead of the template chooser) and "Play sounds", each bound to its user
// default; Choose… picks the default template in the template chooser, shown as a sheet.
#pragma once
#include <functional>

#include "Platform/UI/Controllers/ViewController.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Menus/Menu.h"

namespace vg {

class ZKAGeneralPreferencesViewController : public ViewController {
  VG_OBJECT(ZKAGeneralPreferencesViewController, ViewController)
 public:
  void loadView() override;
  void viewDidLoad() override;
  Button* UseTemplateCheckbox() const { return m_useTemplate.get(); }
  Button* playSoundsCheckbox() const { return m_playSounds.get(); }
  Button* chooseTemplateButton() const { return m_chooseTemplate.get(); }
  // "Use template: <the default template's name>".
  void syncUseTemplateTitle();
  // Applies "PlaySoundsPreference" to the sounds at once.
  void playSounds(Object* sender);

  // The template chooser, as a sheet on `parent`: it calls `ended` with the path of the
  // template selected when the sheet ends (empty when none is).
  using TemplateChooser = std::function<void(Window* parent, std::function<void(const QString& selectedTemplate)> ended)>;
  // Without a chooser, Choose… is not shown.
  static void setTemplateChooser(TemplateChooser chooser);
  // Choose…: the chooser's choice becomes "NewDocumentDefaultTemplatePreference".
  void changeTemplate(Object* sender);
  // Stores the template: relative to the resources folder when it is one of the
  // program's own, else as it is; then retitles the checkbox.
  void templateSheetDidEnd(const QString& selectedTemplate);

  template <class B> static void describe(B& b) {
    b.action("playSounds:", &ZKAGeneralPreferencesViewController::playSounds);
    b.action("changeTemplate:", &ZKAGeneralPreferencesViewController::changeTemplate);
  }

 private:
  Ref<Button> m_useTemplate;
  Ref<Button> m_chooseTemplate;
  Ref<Button> m_playSounds;
};

}  // namespace vg
