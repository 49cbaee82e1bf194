// The print panel over Qt's print dialog: the printer or a PDF file, copies, pages,
// paper, orientation and sides, with the application's accessory controllers as option
// tabs; run modally or as a sheet on a window. With no printer to offer, it says so and
// offers the PDF file alone.
#pragma once
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Platform/Foundation/Runtime.h"
#include "Platform/Printing/PrintInfo.h"
#include "Platform/UI/Panels/DialogPanel.h"

class QLabel;
class QPrintDialog;
class QPrinter;

namespace vg {

class ViewController;
class Window;

// What an accessory tells the panel: summary lines (name, description) of its settings,
// and the keys whose changes alter what is printed.
class PrintPanelAccessorizing {
 public:
  virtual ~PrintPanelAccessorizing() = default;
  virtual std::vector<std::pair<QString, QString>> localizedSummaryItems() const = 0;
  virtual QStringList keyPathsForValuesAffectingPreview() const = 0;
};

class PrintPanel : public DialogPanel {
  VG_OBJECT(PrintPanel, DialogPanel)

 public:
  PrintPanel();
  ~PrintPanel() override;
  static Ref<PrintPanel> printPanel();

  // A controller whose view becomes an option tab titled with the controller's title.
  void addAccessoryController(ViewController* controller);
  const std::vector<Ref<ViewController>>& accessoryControllers() const { return m_accessories; }
  // The document's pages, among which a range is chosen (also while the panel is up).
  void setPageRange(int first, int last);
  // Called when an accessory's setting that alters what is printed changes.
  void setPreviewChangeHandler(std::function<void()> handler) { m_previewChanged = std::move(handler); }
  void observeValueForKeyPath(const QString& keyPath, Object* object, const Change& change, void* context) override;
  // The name of the job, and of the PDF file offered.
  void setJobTitle(const QString& title) { m_jobTitle = title; }

  // The print information the panel shows, and after OK what was chosen.
  const PrintInfo& printInfo() const { return m_printInfo; }
  ModalResponse runModalWithPrintInfo(const PrintInfo& info);
  void beginSheetWithPrintInfo(const PrintInfo& info, Window* window, ModalCompletion completion);

  // The dialog while the panel is up.
  QPrintDialog* dialog() const { return m_dialog; }
  // The notice shown when no printer is available; none otherwise.
  QLabel* noPrinterLabel() const { return m_noPrinterLabel; }
  static QString noPrinterMessage();

 private:
  QDialog* currentDialog() const override;
  void dialogAccepted() override;
  QPrintDialog* makeDialog(const PrintInfo& info);
  void releaseDialog();
  void observeAccessories(bool observe);

  std::vector<Ref<ViewController>> m_accessories;
  int m_firstPage = 1, m_lastPage = 1;
  QString m_jobTitle;
  PrintInfo m_printInfo;
  std::unique_ptr<QPrinter> m_printer;
  QPrintDialog* m_dialog = nullptr;
  QLabel* m_noPrinterLabel = nullptr;
  bool m_observing = false;
  std::function<void()> m_previewChanged;
};

}  // namespace vg
