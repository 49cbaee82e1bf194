// The print panel's own tab: what to print, the comic's pages, the script's pages, or
// both alternating. The print view reads the mode as it paginates.
#pragma once
#include "Platform/UI/Controllers/ViewController.h"
#include "Platform/UI/Printing/PrintPanel.h"

namespace vg {

class Button;

class ZCKPrintAccessoryViewController : public ViewController, public PrintPanelAccessorizing {
  VG_OBJECT(ZCKPrintAccessoryViewController, ViewController)

 public:
  enum PrintMode { ComicOnly = 0, ScriptOnly = 1, Alternate = 2 };

  ZCKPrintAccessoryViewController();
  static Ref<ZCKPrintAccessoryViewController> create();

  // Observable as "printMode"; the radio button of the mode is selected.
  int printMode() const { return m_mode; }
  void setPrintMode(int mode);
  // A radio button of the group: its tag is its mode.
  void changePrintMode(Object* sender);
  // "Comic Only", "Script Only" or "Alternate"; empty for another mode.
  QString localizedNameForPrintMode() const;

  std::vector<std::pair<QString, QString>> localizedSummaryItems() const override;
  QStringList keyPathsForValuesAffectingPreview() const override;

  void loadView() override;
  // The group of the three radio buttons, top to bottom in mode order.
  View* printModeMatrix() const { return m_printModeMatrix.lock().get(); }
  Button* buttonForPrintMode(int mode) const;

  template <class B> static void describe(B& b) {
    b.property("printMode", &ZCKPrintAccessoryViewController::printMode, &ZCKPrintAccessoryViewController::setPrintMode);
    b.action("changePrintMode:", &ZCKPrintAccessoryViewController::changePrintMode);
  }

 private:
  void selectModeButton();

  int m_mode = ComicOnly;
  WeakRef<View> m_printModeMatrix;
};

}  // namespace vg
