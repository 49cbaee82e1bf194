// Print jobs through the CUPS scheduler (libcups): the printers it offers and a PDF sent
// as one job with the copies, paper, orientation and sides of a print information.
#pragma once
#include <QString>
#include <vector>

#include "Platform/Printing/PrintInfo.h"

namespace vg {

struct PrinterDestination {
  QString name;
  QString info;  // the printer's description, when it has one
  bool isDefault = false;
};

// The printers the scheduler offers; none when there is no scheduler to ask.
std::vector<PrinterDestination> availablePrinters();

// The standard (PWG) media name of a paper size in points, whichever way it lies:
// "na_letter_8.5x11in", "iso_a4_210x297mm", or a custom size's name.
QString pwgMediaNameForPaperSize(Size points);

// Sends the PDF file to the print information's printer (the default printer when it
// names none) as one job titled `title`. The job's id, or 0 with the scheduler's reason
// in `error`; a job refused half-way is cancelled.
int submitPDFPrintJob(const QString& pdfPath, const QString& title, const PrintInfo& info, QString* error);

}  // namespace vg
