// The caption inspector: alignment, margin, the advanced text options, and the
// decorative capital (its font family, face and size read and written through the
// selection's caps font).
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKInspectorViewController.h"

namespace vg {

class Font;
class Popover;
class PopUpButton;
class SegmentedControl;

class ZCKCaptionInspectorViewController : public ZCKElementInspectorViewController {
  VG_OBJECT(ZCKCaptionInspectorViewController, ZCKElementInspectorViewController)
 public:
  void buildControls(FormBuilder& form) override;
  void viewDidLoad() override;
  void setDvc(ZCKBaseDocumentViewController* dvc) override;

  SegmentedControl* horizontalAlignmentControl() const { return m_alignment.get(); }
  Popover* advancedOptionsPopover() const { return m_advancedOptions.get(); }
  Popover* decorativeCapsOptionsPopover() const { return m_capsOptions.get(); }
  PopUpButton* strokePopUpButton() const { return m_strokePopUp.get(); }
  void showAdvancedOptions(Object* sender);
  void showDecorativeCapsOptions(Object* sender);
  void updateHorizontalAlignmentTags();

  // The selection's caps font; none for a marker (no selection, several values).
  Ref<Font> selectedCapsFont() const;
  QStringList availableCapsFontFamilies() const;
  QString selectedCapsFontFamily() const;
  void setSelectedCapsFontFamily(const QString& family);
  QStringList stylesInSelectedCapsFontFamily() const;
  QString selectedCapsFontStyle() const;
  void setSelectedCapsFontStyle(const QString& style);
  double selectedCapsFontSize() const;
  void setSelectedCapsFontSize(double size);
  // The controls bound to the caps font properties reload.
  void synchronizeCapsFontDisplay();

  static void describe(ClassBuilder<ZCKCaptionInspectorViewController>& b);

 private:
  void setCapsFont(Font* font);
  Value availableCapsFontFamiliesValue() const;
  Value stylesInSelectedCapsFontFamilyValue() const;

  Ref<SegmentedControl> m_alignment;
  Ref<Popover> m_advancedOptions, m_capsOptions;
  Ref<PopUpButton> m_strokePopUp;
};

}  // namespace vg
