// The go-to-page sheet: a page number counted from 1, a "Go" button enabled only for a
// number of an existing page, and Cancel.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Sheets/ZCKComicSheetViewController.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Controls/TextField.h"

namespace vg {

class ZCKGotoComicPageViewController : public ZCKComicSheetViewController, public TextFieldDelegate {
  VG_OBJECT(ZCKGotoComicPageViewController, ZCKComicSheetViewController)

 public:
  static Ref<ZCKGotoComicPageViewController> createWithController(ZCKComicViewController* controller);
  Button* gotoPageButton() const { return m_gotoPageButton.lock().get(); }
  TextField* gotoPageNumberField() const { return m_gotoPageNumberField.lock().get(); }

  void loadView() override;
  void viewWillAppear() override;
  void controlTextDidChange(TextField& field) override;
  void gotoPage(Object* sender);

  template <class B> static void describe(B& b) {
    b.action("gotoPage:", &ZCKGotoComicPageViewController::gotoPage);
  }

 private:
  // The number typed, when it names a page.
  bool typedPageNumber(long* number) const;

  WeakRef<Button> m_gotoPageButton;
  WeakRef<TextField> m_gotoPageNumberField;
};

}  // namespace vg
