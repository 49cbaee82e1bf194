/*
 * Forwards printing calls to a CUPS scheduler object obtained from a separately loaded module.
 * Without that module there are no printers, media names are empty, and submitting returns 0 with
 * a message.
 */
#include "Platform/Printing/CupsPrinting.h"

#include "Platform/Foundation/ProgramModule.h"
#include "Platform/Printing/CupsScheduler.h"

namespace vg {

namespace {

CupsScheduler* scheduler() {
  // Initialised once, on first use, so a failed load is remembered as null and not retried. The
  // entry's name and signature must match the module's exported function.
  static CupsScheduler* const loaded = [] {
    using Entry = CupsScheduler* (*)();
    auto entry = reinterpret_cast<Entry>(programModuleEntry("libvignora-cups.so", "vgCupsScheduler"));
    return entry ? entry() : nullptr;
  }();
  return loaded;
}

}  // namespace

std::vector<PrinterDestination> availablePrinters() {
  CupsScheduler* cups = scheduler();
  return cups ? cups->availablePrinters() : std::vector<PrinterDestination>{};
}

QString pwgMediaNameForPaperSize(Size points) {
  CupsScheduler* cups = scheduler();
  return cups ? cups->pwgMediaNameForPaperSize(points) : QString();
}

int submitPDFPrintJob(const QString& pdfPath, const QString& title, const PrintInfo& info, QString* error) {
  if (CupsScheduler* cups = scheduler()) return cups->submitPDFPrintJob(pdfPath, title, info, error);
  if (error) *error = QStringLiteral("Printing is not available: the program's printing module is missing");
  return 0;
}

}  // namespace vg
