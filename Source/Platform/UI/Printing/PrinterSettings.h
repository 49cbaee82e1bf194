// A print information carried into Qt's printer settings and back: the printer or PDF
// file, paper, orientation, margins, copies, pages and sides.
#pragma once
#include "Platform/Printing/PrintInfo.h"

class QPrinter;

namespace vg {

// Sets up the printer for the dialogs; with no printer available the printer writes a
// PDF file, named after the document.
void applyPrintInfoToPrinter(const PrintInfo& info, QPrinter& printer, const QString& documentName = {});
// What the dialogs chose, over `info`.
PrintInfo printInfoFromPrinter(const QPrinter& printer, PrintInfo info);

}  // namespace vg
