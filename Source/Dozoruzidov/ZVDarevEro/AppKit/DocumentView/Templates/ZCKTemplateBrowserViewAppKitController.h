// The template chooser's grid: the templates of the selected category, or of every
// category in sections under their names ("All Templates"); each shown as its preview
// and name. A user template's context menu renames or deletes it; a damaged one is
// marked and cannot be chosen.
#pragma once
#include "Dozoruzidov/ZVAppKit/ImageWells/ZVCollectionView.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Windows/ModalResponse.h"

namespace vg {

class Button;
class ImageView;
class ZCKTemplateInfo;
class ZCKTemplateSplitViewController;

// The 176 by 176 box a preview is fitted into: the long side 176, the other rounded.
Size fittedTemplatePreviewSize(Size preview);

class ZCKTemplateBrowserViewAppKitItem : public CollectionViewItem {
  VG_OBJECT(ZCKTemplateBrowserViewAppKitItem, CollectionViewItem)
 public:
  void loadView() override;
  void setSelected(bool selected) override;
  void showTemplate(ZCKTemplateInfo* info);
  ImageView* imageView() const { return m_imageView.get(); }
  TextField* textField() const { return m_textField.get(); }
  bool showsWarning() const { return m_warning; }

 private:
  Ref<ImageView> m_imageView;
  Ref<TextField> m_textField;
  bool m_warning = false;
};

// A grid header ("Title" over the grid, "Section" over each category).
class ZCKTemplateBrowserViewAppKitSection : public View {
  VG_OBJECT(ZCKTemplateBrowserViewAppKitSection, View)
 public:
  static Ref<ZCKTemplateBrowserViewAppKitSection> create(const Rect& frame, const QString& label, bool title);
  bool isFlipped() const override { return true; }
  TextField* labelField() const { return m_labelField.get(); }

 private:
  Ref<TextField> m_labelField;
};

class ZCKTemplateBrowserViewAppKitController : public ViewController,
                                               public CollectionViewDataSource,
                                               public CollectionViewDelegate,
                                               public ZVCollectionViewMenuDelegate,
                                               public TextFieldDelegate {
  VG_OBJECT(ZCKTemplateBrowserViewAppKitController, ViewController)
 public:
  static inline const QString TemplateItemIdentifier = QStringLiteral("Template");
  static constexpr double ItemWidth = 176, ItemHeight = 192;

  ZCKTemplateSplitViewController* splitViewController() const;
  void setSplitViewController(ZCKTemplateSplitViewController* split);
  CollectionView* collectionView() const { return m_collectionView.get(); }
  Button* defaultButton() const { return m_defaultButton.get(); }
  Button* cancelButton() const { return m_cancelButton.get(); }
  const std::vector<Ref<ZCKTemplateBrowserViewAppKitSection>>& headers() const { return m_headers; }

  void loadView() override;
  // Sheet mode: the default button reads "Choose" and ends the sheet.
  void configureForSheetMode(bool sheet);

  bool multiSections() const;
  // The template an item shows (none for a position without one).
  ZCKTemplateInfo* templateAtIndexPath(ItemIndexPath path) const;
  // The selected template; none when nothing, or a damaged one, is selected.
  ZCKTemplateInfo* selectedTemplate() const;
  // Reloads the grid and selects the first template.
  void reloadContent();

  // Actions.
  void create(Object* sender);
  void cancel(Object* sender);
  void deleteTemplate(Object* sender);
  void renameTemplate(Object* sender);
  // A double click: ends the sheet with 1, or opens the template.
  void itemDoubleClicked(ItemIndexPath path);

  // How the window mode opens a template: true when a document opened, else the error.
  using TemplateOpener = std::function<bool(const QString& path, Ref<Error>* error)>;
  static void setTemplateOpener(TemplateOpener opener);

  int numberOfSections(CollectionView&) override;
  int numberOfItemsInSection(CollectionView&, int section) override;
  Ref<CollectionViewItem> itemForIndexPath(CollectionView& view, ItemIndexPath path) override;
  void didChangeSelection(CollectionView& view) override;
  // The menu is offered on a user template only, which it selects first.
  bool collectionViewShouldPresentMenuForIndexPath(ZVCollectionView& view, std::optional<ItemIndexPath> path) override;
  void controlTextDidEndEditing(TextField& field) override;

  template <class B> static void describe(B& b) {
    b.action("create:", &ZCKTemplateBrowserViewAppKitController::create);
    b.action("cancel:", &ZCKTemplateBrowserViewAppKitController::cancel);
    b.action("deleteTemplate:", &ZCKTemplateBrowserViewAppKitController::deleteTemplate);
    b.action("renameTemplate:", &ZCKTemplateBrowserViewAppKitController::renameTemplate);
  }

 private:
  void placeHeaders();
  std::optional<ItemIndexPath> selectedIndexPath() const;
  void endSheetOrClose(ModalResponse code);

  WeakRef<Object> m_split;
  Ref<CollectionView> m_collectionView;
  Ref<Button> m_defaultButton, m_cancelButton;
  Ref<Menu> m_menu;
  std::vector<Ref<ZCKTemplateBrowserViewAppKitSection>> m_headers;
  bool m_sheetMode = false;
  // The template whose name is being edited.
  Ref<ZCKTemplateInfo> m_editing;
};

}  // namespace vg
