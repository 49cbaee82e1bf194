/*
 * Carries print settings from a PrintInfo to a QPrinter and back. One direction picks the output,
 * then sets layout, copies, sides and page range; the other reads the same settings into a copy of
 * the information given. Sizes are in points both ways, and a last page of 0 stands for no page
 * limit.
 */
#include "Platform/UI/Printing/PrinterSettings.h"

#include <QDir>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

namespace vg {

namespace {

QPageLayout pageLayoutOfPrintInfo(const PrintInfo& info) {
  const Size paper = info.paperSize;
  // The page size names the paper upright; the orientation turns it.
  const QSizeF upright(std::min(paper.width, paper.height), std::max(paper.width, paper.height));
  // A landscape paper of 842 by 595 is named as 595 by 842, and the fuzzy match lets sizes a
  // little off still find their standard paper.
  const QPageSize size(upright, QPageSize::Point, QString(), QPageSize::FuzzyMatch);
  const Rect area = info.imageableArea;
  // Margins are what the imageable area leaves of the paper: 595 wide with the area at 36 and 523
  // wide leaves 36 on the right. An area reaching past the paper gives a negative margin, and then
  // all four become zero.
  QMarginsF margins(area.origin.x, area.origin.y, paper.width - area.origin.x - area.size.width,
                    paper.height - area.origin.y - area.size.height);
  if (margins.left() < 0 || margins.top() < 0 || margins.right() < 0 || margins.bottom() < 0) margins = {};
  return QPageLayout(size, info.portrait ? QPageLayout::Portrait : QPageLayout::Landscape, margins, QPageLayout::Point);
}

}  // namespace

void applyPrintInfoToPrinter(const PrintInfo& info, QPrinter& printer, const QString& documentName) {
  if (!documentName.isEmpty()) printer.setDocName(documentName);
  const QStringList printers = QPrinterInfo::availablePrinterNames();
  // With no printer installed the job goes to a PDF file even if the information asks for
  // spooling. An empty path falls back to the document's name, or "Untitled", in the home folder.
  if (info.jobDisposition == PrintJobDisposition::Save || printers.isEmpty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    QString path = info.jobSavingPath;
    if (path.isEmpty())
      path = QDir::home().filePath((documentName.isEmpty() ? QStringLiteral("Untitled") : documentName) +
                                   QStringLiteral(".pdf"));
    printer.setOutputFileName(path);
  } else {
    printer.setOutputFormat(QPrinter::NativeFormat);
    // A name not among the installed printers is passed over, and the QPrinter keeps the one it
    // has.
    if (printers.contains(info.printerName)) printer.setPrinterName(info.printerName);
  }
  // The layout comes after the output is chosen, because a native printer's own limits can bear on
  // the margins it accepts.
  printer.setPageLayout(pageLayoutOfPrintInfo(info));
  printer.setCopyCount(std::max(info.copies, 1));
  printer.setDuplex(info.duplex == PrintDuplexMode::LongEdge    ? QPrinter::DuplexLongSide
                    : info.duplex == PrintDuplexMode::ShortEdge ? QPrinter::DuplexShortSide
                                                                : QPrinter::DuplexNone);
  // First page 1 with last page 0 means all pages. 0 and 5 print 1 to 5, while 3 and 0 print page
  // 3 alone, as the last page is raised to the first.
  if (info.firstPage > 1 || info.lastPage > 0) {
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(std::max(info.firstPage, 1), std::max(info.lastPage, std::max(info.firstPage, 1)));
  } else {
    printer.setPrintRange(QPrinter::AllPages);
  }
}

// `info` is a copy, and what is not set here passes through: the printer's name survives a PDF
// job, and the saving path a spooled one.
PrintInfo printInfoFromPrinter(const QPrinter& printer, PrintInfo info) {
  if (printer.outputFormat() == QPrinter::PdfFormat) {
    info.jobDisposition = PrintJobDisposition::Save;
    info.jobSavingPath = printer.outputFileName();
  } else {
    info.jobDisposition = PrintJobDisposition::Spool;
    info.printerName = printer.printerName();
  }
  const QPageLayout layout = printer.pageLayout();
  // The full rectangle is already turned by the orientation, so landscape paper comes back wider
  // than high, the form pageLayoutOfPrintInfo() sorts upright again.
  const QRectF full = layout.fullRectPoints();
  const QRectF paint = layout.paintRectPoints();
  info.paperSize = {full.width(), full.height()};
  info.imageableArea = {{paint.x(), paint.y()}, {paint.width(), paint.height()}};
  info.portrait = layout.orientation() == QPageLayout::Portrait;
  info.copies = std::max(printer.copyCount(), 1);
  // A from page of 0 means that no range was set, so it is read as all pages.
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    info.firstPage = printer.fromPage();
    info.lastPage = std::max(printer.toPage(), printer.fromPage());
  } else {
    info.firstPage = 1;
    info.lastPage = 0;
  }
  switch (printer.duplex()) {
    case QPrinter::DuplexLongSide:
      info.duplex = PrintDuplexMode::LongEdge;
      break;
    case QPrinter::DuplexShortSide:
      info.duplex = PrintDuplexMode::ShortEdge;
      break;
    // PrintInfo gets a definite edge instead of the automatic mode: the long one for portrait, the
    // short one for landscape.
    case QPrinter::DuplexAuto:
      info.duplex = info.portrait ? PrintDuplexMode::LongEdge : PrintDuplexMode::ShortEdge;
      break;
    case QPrinter::DuplexNone:
      info.duplex = PrintDuplexMode::None;
      break;
  }
  return info;
}

}  // namespace vg
