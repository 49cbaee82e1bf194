/*
 * Builds a Qt print dialog for each run and takes the user's choices back from the printer object
 * behind it. makeDialog() loads the print information into a new printer, adds the accessories'
 * views as tabs and starts observing their settings; dialogAccepted() reads the printer back into
 * the print information. releaseDialog() undoes the setup, and both a new run and the destructor
 * go through it.
 */
#include "Platform/UI/Printing/PrintPanel.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSpinBox>

#include "Platform/Foundation/Bundle.h"
#include "Platform/UI/WidgetApplication.h"
#include "Platform/UI/Controllers/ViewController.h"
#include "Platform/UI/Printing/PrinterSettings.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(PrintPanel)

PrintPanel::PrintPanel() = default;

PrintPanel::~PrintPanel() { releaseDialog(); }

Ref<PrintPanel> PrintPanel::printPanel() { return make<PrintPanel>(); }

QString PrintPanel::noPrinterMessage() {
  return Bundle::localizedString(
      QStringLiteral("No printer is available. You can still save the document as a PDF file."));
}

void PrintPanel::addAccessoryController(ViewController* controller) {
  if (controller) m_accessories.push_back(Ref<ViewController>(controller));
}

// Clamps to a range that starts at 1 or later and is never reversed: 0 and -1 become 1 and 1. The
// values are kept for the next makeDialog() when no dialog is up.
void PrintPanel::setPageRange(int first, int last) {
  m_firstPage = std::max(first, 1);
  m_lastPage = std::max(last, m_firstPage);
  if (!m_dialog) return;
  m_dialog->setMinMax(m_firstPage, m_lastPage);
  // The dialog sets its page fields' limits only as it shows.
  for (QSpinBox* field : m_dialog->findChildren<QSpinBox*>())
    if (field->objectName() == QLatin1String("from") || field->objectName() == QLatin1String("to"))
      field->setRange(m_firstPage, m_lastPage);
}

void PrintPanel::observeAccessories(bool observe) {
  // The flag pairs each registration with one removal, so a repeated call does nothing. The key
  // paths are asked for anew both times, so an accessory has to give the same list while it is
  // observed.
  if (observe == m_observing) return;
  m_observing = observe;
  for (const Ref<ViewController>& accessory : m_accessories)
    if (auto* accessorizing = dynamic_cast<PrintPanelAccessorizing*>(accessory.get()))
      for (const QString& key : accessorizing->keyPathsForValuesAffectingPreview()) {
        if (observe) accessory->addObserver(this, key, 0, nullptr);
        else accessory->removeObserver(this, key, nullptr);
      }
}

// The key is not looked at, since the panel registers only for those that affect the preview.
void PrintPanel::observeValueForKeyPath(const QString&, Object*, const Change&, void*) {
  if (m_previewChanged) m_previewChanged();
}

QPrintDialog* PrintPanel::makeDialog(const PrintInfo& info) {
  // One dialog exists at a time; an earlier one goes first, together with its printer and
  // observers.
  releaseDialog();
  if (!haveWidgetApplication()) return nullptr;
  m_printInfo = info;
  m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  // The printer is filled before the dialog is made on it, so that the dialog opens with these
  // settings.
  applyPrintInfoToPrinter(info, *m_printer, m_jobTitle);
  m_dialog = new QPrintDialog(m_printer.get());
  m_dialog->setWindowTitle(Bundle::localizedString(QStringLiteral("Print")));
  m_dialog->setMinMax(m_firstPage, m_lastPage);
  m_dialog->setOption(QAbstractPrintDialog::PrintPageRange, true);
  m_dialog->setOption(QAbstractPrintDialog::PrintToFile, true);
  // The accessories' views are tabs of the options, shown beside Qt's own.
  QList<QWidget*> tabs;
  for (const Ref<ViewController>& accessory : m_accessories) {
    QWidget* widget = accessory->view() ? accessory->view()->widget() : nullptr;
    if (!widget) continue;
    const Size size = accessory->view()->frame().size;
    // The view's frame size becomes the minimum, which keeps the dialog's layout from squeezing
    // the tab below it. The window title set next is what Qt uses as the tab's label.
    widget->setMinimumSize(int(size.width), int(size.height));
    widget->setWindowTitle(accessory->title());
    tabs << widget;
  }
  if (!tabs.isEmpty()) m_dialog->setOptionTabs(tabs);
  if (QPrinterInfo::availablePrinterNames().isEmpty()) {
    m_noPrinterLabel = new QLabel(noPrinterMessage(), m_dialog);
    m_noPrinterLabel->setObjectName(QStringLiteral("noPrinterLabel"));
    m_noPrinterLabel->setWordWrap(true);
    if (auto* box = qobject_cast<QBoxLayout*>(m_dialog->layout())) box->insertWidget(0, m_noPrinterLabel);
  }
  watchDialog(m_dialog);
  observeAccessories(true);
  return m_dialog;
}

QDialog* PrintPanel::currentDialog() const { return m_dialog; }

ModalResponse PrintPanel::runModalWithPrintInfo(const PrintInfo& info) {
  // Keeps the panel alive through the modal loop, where other code may drop the last outside
  // reference.
  Ref<PrintPanel> hold(this);
  return runDialogModal(makeDialog(info));
}

void PrintPanel::beginSheetWithPrintInfo(const PrintInfo& info, Window* window, ModalCompletion completion) {
  // Without a window that has a widget no dialog is built, and a null one is passed on.
  beginDialogSheet(window && window->widget() ? makeDialog(info) : nullptr, window, std::move(completion));
}

// The present information is the starting point, so fields the printer does not carry keep their
// values.
void PrintPanel::dialogAccepted() { m_printInfo = printInfoFromPrinter(*m_printer, m_printInfo); }

void PrintPanel::releaseDialog() {
  if (!m_dialog) return;
  observeAccessories(false);
  // The accessories' views are theirs: out of the dialog before it goes.
  for (const Ref<ViewController>& accessory : m_accessories)
    if (accessory->isViewLoaded() && accessory->view()->widget()) accessory->view()->widget()->setParent(nullptr);
  // The member is cleared before the delete so that code reached during destruction finds no
  // dialog, and disconnecting stops late signals. The printer goes last because the dialog was
  // built on a pointer to it.
  QPrintDialog* dialog = m_dialog;
  m_dialog = nullptr;
  m_noPrinterLabel = nullptr;
  dialog->disconnect();
  delete dialog;
  m_printer.reset();
}

}  // namespace vg
