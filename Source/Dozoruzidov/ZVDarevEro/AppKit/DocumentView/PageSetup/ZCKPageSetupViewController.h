// The page setup sheet: the comic's page size, orientation and margins, chosen from the
// built-in page types (grouped) or the user's own sizes, which can be added, renamed,
// changed and deleted and are kept in their own file; or left to the printer's page
// layout panel. Lengths are shown in the user's units and kept in points.
#pragma once
#include <functional>

#include "Platform/UI/Containers/OutlineView.h"
#include "Platform/UI/Controllers/ViewController.h"
#include "Platform/UI/Controls/TextField.h"

namespace vg {

class Button;
class PageFormat;
class ZCKDocumentViewController;

class ZCKPageSetupViewController : public ViewController, public OutlineViewDataSource, public OutlineViewDelegate,
                                   public TextFieldDelegate {
  VG_OBJECT(ZCKPageSetupViewController, ViewController)

 public:
  ZCKPageSetupViewController() = default;
  ~ZCKPageSetupViewController() override;
  static Ref<ZCKPageSetupViewController> initWithDocumentViewController(ZCKDocumentViewController* controller);
  static void describe(ClassBuilder<ZCKPageSetupViewController>& b);

  // A group: {"Name": display name, "Members": [PageFormat]}; the user group is last.
  struct Group {
    QString name;
    std::vector<Ref<PageFormat>> members;
  };
  const std::vector<Group>& pageFormatsArray() const { return m_pageFormatsArray; }
  const std::vector<Group>& pageFormats() const { return m_pageFormatsArray; }
  bool isUserFormatSelected() const;
  const QString& formatName() const { return m_formatName; }
  bool customFormat() const { return m_customFormat; }
  bool sizeChanged() const { return m_sizeChanged; }
  // Where the user sizes are kept: "PageFormats.plist" in the user's application data.
  static QString userFormatsPath();

  // The sheet (stands in for the interface file).
  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear() override;

  // Actions.
  void ok(Object* sender);
  void cancel(Object* sender);
  void addUserFormat(Object* sender);
  void deleteUserFormat(Object* sender);
  void selectMode(Object* sender);
  void showPageSetup(Object* sender);
  void selectOrientation(Object* sender);
  // How the sheet is closed and the beep of an OK with an empty field; the presenter sets them.
  void setDismissHandler(std::function<void()> dismiss) { m_dismiss = std::move(dismiss); }
  void setBeepHandler(std::function<void()> beep) { m_beep = std::move(beep); }

  // The outline of groups and formats.
  int numberOfChildrenOfItem(OutlineView&, const Value& item) override;
  Value child(OutlineView&, int index, const Value& item) override;
  bool isItemExpandable(OutlineView&, const Value& item) override;
  Value objectValue(OutlineView&, TableColumn* column, const Value& item) override;
  void setObjectValue(OutlineView&, const Value& value, TableColumn* column, const Value& item) override;
  bool outlineViewShouldSelectItem(OutlineView& view, const Value& item);
  bool shouldEditTableColumn(OutlineView&, TableColumn*, const Value& item) override;
  void selectionDidChange(OutlineView& view) override { outlineViewSelectionDidChange(view); }
  void outlineViewSelectionDidChange(OutlineView& view);
  void controlTextDidEndEditing(TextField& field) override;

  // The controls.
  OutlineView* formatsOutlineView() const { return m_formatsOutlineView.get(); }
  Button* customOption() const { return m_customOption.get(); }
  Button* systemOption() const { return m_systemOption.get(); }
  Button* pageSetupButton() const { return m_pageSetupButton.get(); }
  Button* portraitButton() const { return m_portraitButton.get(); }
  Button* landscapeButton() const { return m_landscapeButton.get(); }
  Button* deleteButton() const { return m_deleteButton.get(); }
  TextField* pageWidth() const { return m_pageWidth.get(); }
  TextField* pageHeight() const { return m_pageHeight.get(); }
  TextField* topMargin() const { return m_topMargin.get(); }
  TextField* bottomMargin() const { return m_bottomMargin.get(); }
  TextField* leftMargin() const { return m_leftMargin.get(); }
  TextField* rightMargin() const { return m_rightMargin.get(); }

  // The steps of the sheet.
  void _loadPageFormats();
  int _pageFormatsGroupNamed(const QString& name) const;
  int _groupOfFormat(const PageFormat* format) const;
  PageFormat* _displayFormatInGroup(int group, const PageFormat* format) const;
  PageFormat* _comicFormat() const;
  bool _isUserGroupItem(const Value& item) const;
  int _userFormatsItem() const;
  void _selectFormat(PageFormat* format);
  void _updateFromPageFormat(PageFormat* format);
  void _updateFromComic();
  void _setFormatters();
  void _swapWidthAndHeight();
  int _selectedOrientation() const;
  void _fixupOrientation();
  bool _formatFieldsAreValid() const;
  Ref<PageFormat> _pageFormatFromFields() const;
  void _updateComicFromFields();
  void _updateUserFormat();
  bool _saveUserGroup();

 private:
  std::vector<TextField*> fields() const;
  void setCustomFormat(bool custom);
  void updateDeleteButton();
  Value groupItem(int group) const;

  WeakRef<ZCKDocumentViewController> m_documentViewController;
  std::vector<Group> m_pageFormatsArray;
  bool m_loaded = false;
  QString m_formatName;
  bool m_customFormat = false;
  bool m_sizeChanged = false;
  bool m_selectingComicFormat = false;
  Ref<Button> m_customOption, m_systemOption, m_pageSetupButton, m_portraitButton, m_landscapeButton, m_deleteButton;
  Ref<OutlineView> m_formatsOutlineView;
  Ref<TextField> m_pageWidth, m_pageHeight, m_topMargin, m_bottomMargin, m_leftMargin, m_rightMargin;
  std::function<void()> m_dismiss, m_beep;
};

}  // namespace vg
