// The page layout panel over Qt's page setup dialog: the paper, its orientation and
// margins for the printer the print information names (or for a PDF file when there is
// no printer); run modally or as a sheet on a window.
#pragma once
#include <memory>

#include "Platform/Foundation/Runtime.h"
#include "Platform/Printing/PrintInfo.h"
#include "Platform/UI/Panels/DialogPanel.h"

class QPageSetupDialog;
class QPrinter;

namespace vg {

class Window;

class PageLayout : public DialogPanel {
  VG_OBJECT(PageLayout, DialogPanel)

 public:
  PageLayout();
  ~PageLayout() override;
  static Ref<PageLayout> pageLayout();

  // The print information shown, and after OK the one chosen.
  const PrintInfo& printInfo() const { return m_printInfo; }
  ModalResponse runModalWithPrintInfo(const PrintInfo& info);
  void beginSheetWithPrintInfo(const PrintInfo& info, Window* window, ModalCompletion completion);
  // The dialog while the panel is up.
  QPageSetupDialog* dialog() const { return m_dialog; }

 private:
  QDialog* currentDialog() const override;
  void dialogAccepted() override;
  QPageSetupDialog* makeDialog(const PrintInfo& info);
  void releaseDialog();

  PrintInfo m_printInfo;
  std::unique_ptr<QPrinter> m_printer;
  QPageSetupDialog* m_dialog = nullptr;
};

}  // namespace vg
