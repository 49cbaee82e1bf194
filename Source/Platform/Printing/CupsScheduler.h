// The CUPS scheduler's client (libcups) in a module loaded on first use: it and the
// libraries it pulls in would cost launch more than printing is worth before a print.
#pragma once
#include "Platform/Printing/CupsPrinting.h"

namespace vg {

class CupsScheduler {
 public:
  virtual ~CupsScheduler() = default;
  virtual std::vector<PrinterDestination> availablePrinters() = 0;
  virtual QString pwgMediaNameForPaperSize(Size points) = 0;
  virtual int submitPDFPrintJob(const QString& pdfPath, const QString& title, const PrintInfo& info, QString* error) = 0;
};

}  // namespace vg

// The module's one entry point.
extern "C" vg::CupsScheduler* vgCupsScheduler();
