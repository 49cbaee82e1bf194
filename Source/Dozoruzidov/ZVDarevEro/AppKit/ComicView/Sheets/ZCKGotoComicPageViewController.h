// The go-to-page sheet: a page number counted from 1, a "Go" button enabled only for a
// number of an existing page, and Cancel.
#pragma once
#include "Platform/UI/Controllers/ViewController.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Controls/TextField.h"

namespace vg {

class ZCKComicViewController;

class ZCKGotoComicPageViewController : public ViewController, public TextFieldDelegate {
  VG_OBJECT(ZCKGotoComicPageViewController, ViewController)

 public:
  static Ref<ZCKGotoComicPageViewController> createWithController(ZCKComicViewController* controller);
  ZCKComicViewController* comicViewController() const { return m_comicViewController.lock().get(); }
  Button* gotoPageButton() const { return m_gotoPageButton.lock().get(); }
  TextField* gotoPageNumberField() const { return m_gotoPageNumberField.lock().get(); }

  void loadView() override;
  void viewWillAppear() override;
  void controlTextDidChange(TextField& field) override;
  void gotoPage(Object* sender);
  void cancel(Object* sender);

  template <class B> static void describe(B& b) {
    b.action("gotoPage:", &ZCKGotoComicPageViewController::gotoPage);
    b.action("cancel:", &ZCKGotoComicPageViewController::cancel);
  }

 private:
  // The number typed, when it names a page.
  bool typedPageNumber(long* number) const;

  WeakRef<ZCKComicViewController> m_comicViewController;
  WeakRef<Button> m_gotoPageButton;
  WeakRef<TextField> m_gotoPageNumberField;
};

}  // namespace vg
