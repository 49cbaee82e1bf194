// The base of the canvas's sheets: made for one presentation, holding the comic view
// controller weakly, and ended by it; Cancel only ends the sheet.
#pragma once
#include "Platform/UI/Controllers/ViewController.h"

namespace vg {

class ZCKComicViewController;

class ZCKComicSheetViewController : public ViewController {
  VG_OBJECT(ZCKComicSheetViewController, ViewController)

 public:
  ZCKComicViewController* comicViewController() const { return m_comicViewController.lock().get(); }
  void cancel(Object* sender);
  template <class B> static void describe(B& b) { b.action("cancel:", &ZCKComicSheetViewController::cancel); }

 protected:
  template <class T> static Ref<T> createFor(ZCKComicViewController* controller, const QString& title) {
    Ref<T> sheet = make<T>();
    sheet->m_comicViewController = WeakRef<ZCKComicViewController>(controller);
    sheet->setTitle(title);
    return sheet;
  }
  // Ends the sheet on the comic view controller.
  void dismiss();

 private:
  WeakRef<ZCKComicViewController> m_comicViewController;
};

}  // namespace vg
