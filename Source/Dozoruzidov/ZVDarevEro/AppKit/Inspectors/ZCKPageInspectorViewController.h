// The page inspector: the style inspector on the selected page (the pages controller's
// selection), with the page texture and whether numbering restarts on this page.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/Assets/ZCKAssetCollectionWell.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKStyleInspectorViewController.h"

namespace vg {

class ZCKPageInspectorViewController : public ZCKStyleInspectorViewController, public ZCKAssetCollectionWellDelegate {
  VG_OBJECT(ZCKPageInspectorViewController, ZCKStyleInspectorViewController)
 public:
  QString selectionKeyPath() const override { return QStringLiteral("pagesController.selection"); }

  Button* continueNumbering() const { return m_continueNumbering.get(); }
  Button* restartNumbering() const { return m_restartNumbering.get(); }
  Button* textureCheckbox() const { return m_texture.get(); }
  // The page's texture: built-in textures in its pop-up, or a picture of the user's.
  ZCKImageAssetCollectionWell* textureWell() const { return m_textureWell.get(); }
  // A texture chosen in the well switches the page's texture on.
  void selectionChangedForImageCollectionWell(ZCKAssetCollectionWell& well) override;
  void _syncNumberingRadioButtons();
  // A radio button: tag 1 restarts the numbering on the page, any other continues it.
  void changeNumberingMode(Object* sender);
  // Switching the texture on for a page without one picks the first built-in texture.
  void textureEnabled(Object* sender);

  void configureFillArea(FormBuilder& form) override;
  void configureStrokingArea(FormBuilder&) override {}
  void configureShadowArea(FormBuilder&) override {}
  void doAddStyle() override;
  void doApplyStyle() override;
  void doRevertStyle() override;
  void doRedefineStyle() override;
  void viewDidLoad() override;

  static void describe(ClassBuilder<ZCKPageInspectorViewController>& b);

 protected:
  void observeSelection() override;

 private:
  Page* selectedPage() const;
  Ref<Button> m_continueNumbering, m_restartNumbering, m_texture;
  Ref<ZCKImageAssetCollectionWell> m_textureWell;
};

}  // namespace vg
