#include "Platform/UI/Printing/PageLayout.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPageSize>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QRadioButton>

#include "Platform/Foundation/Bundle.h"
#include "Platform/UI/WidgetApplication.h"
#include "Platform/UI/Printing/PrinterSettings.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(PageLayout)

namespace {

// The layout the dialog's fields show. Qt hands it to the printer only when the dialog
// runs with exec(), never when it is opened as a sheet; so it is read from the fields.
QPageLayout pageLayoutShownIn(const QPageSetupDialog& dialog, QPageLayout layout) {
  auto* sizes = dialog.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
  auto* units = dialog.findChild<QComboBox*>(QStringLiteral("unitCombo"));
  auto* width = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("pageWidth"));
  auto* height = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("pageHeight"));
  auto* landscape = dialog.findChild<QRadioButton*>(QStringLiteral("landscape"));
  auto* top = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("topMargin"));
  auto* left = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("leftMargin"));
  auto* right = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("rightMargin"));
  auto* bottom = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("bottomMargin"));
  if (!sizes || !units || !width || !height || !landscape || !top || !left || !right || !bottom) return layout;
  const auto unit = QPageLayout::Unit(units->currentData().toInt());
  const QPageLayout::Orientation orientation = landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
  // Items carry a page size, or in other Qt versions its id; the custom item neither.
  const QVariant data = sizes->currentData();
  QPageSize size;
  if (data.metaType() == QMetaType::fromType<QPageSize>()) size = data.value<QPageSize>();
  else if (data.canConvert<int>()) size = QPageSize(QPageSize::PageSizeId(data.toInt()));
  if (!size.isValid() || size.id() == QPageSize::Custom) {
    // The fields show the custom paper as it lies.
    const QSizeF lying(width->value(), height->value());
    size = QPageSize(orientation == QPageLayout::Landscape ? lying.transposed() : lying, QPageSize::Unit(unit));
  }
  if (!size.isValid()) return layout;
  QPageLayout chosen(size, orientation, QMarginsF(left->value(), top->value(), right->value(), bottom->value()), unit);
  return chosen.isValid() ? chosen : layout;
}

}  // namespace

PageLayout::PageLayout() = default;

PageLayout::~PageLayout() { releaseDialog(); }

Ref<PageLayout> PageLayout::pageLayout() { return make<PageLayout>(); }

QDialog* PageLayout::currentDialog() const { return m_dialog; }

QPageSetupDialog* PageLayout::makeDialog(const PrintInfo& info) {
  releaseDialog();
  if (!haveWidgetApplication()) return nullptr;
  m_printInfo = info;
  m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  applyPrintInfoToPrinter(info, *m_printer);
  m_dialog = new QPageSetupDialog(m_printer.get());
  m_dialog->setWindowTitle(Bundle::localizedString(QStringLiteral("Page Setup")));
  watchDialog(m_dialog);
  return m_dialog;
}

ModalResponse PageLayout::runModalWithPrintInfo(const PrintInfo& info) {
  Ref<PageLayout> hold(this);
  return runDialogModal(makeDialog(info));
}

void PageLayout::beginSheetWithPrintInfo(const PrintInfo& info, Window* window, ModalCompletion completion) {
  beginDialogSheet(window && window->widget() ? makeDialog(info) : nullptr, window, std::move(completion));
}

void PageLayout::dialogAccepted() {
  m_printer->setPageLayout(pageLayoutShownIn(*m_dialog, m_printer->pageLayout()));
  // The paper and its margins; the printer and the job's settings stay as they were.
  const PrintInfo chosen = printInfoFromPrinter(*m_printer, m_printInfo);
  m_printInfo.paperSize = chosen.paperSize;
  m_printInfo.imageableArea = chosen.imageableArea;
  m_printInfo.portrait = chosen.portrait;
}

void PageLayout::releaseDialog() {
  if (!m_dialog) return;
  QPageSetupDialog* dialog = m_dialog;
  m_dialog = nullptr;
  dialog->disconnect();
  delete dialog;
  m_printer.reset();
}

}  // namespace vg
