// What a print job is made of: the paper and its printable area, the orientation, the
// printer, copies, pages and sides chosen in the print panel, and whether the job goes
// to a printer or into a PDF file.
#pragma once
#include <QString>

#include "Platform/Foundation/Geometry.h"

namespace vg {

enum class PrintJobDisposition { Spool, Save };
enum class PrintDuplexMode { None, LongEdge, ShortEdge };

struct PrintInfo {
  // The paper in points as it lies (wider than tall in landscape).
  Size paperSize{612, 792};
  Rect imageableArea{{18, 18}, {576, 756}};
  bool portrait = true;
  // Whether the printed view draws its page header and footer.
  bool headerAndFooter = false;
  PrintJobDisposition jobDisposition = PrintJobDisposition::Spool;
  // The PDF file a saving job writes.
  QString jobSavingPath;
  // The printer's name; empty: the default printer.
  QString printerName;
  int copies = 1;
  // One-based pages to print; 0 as the last page: through the last page.
  int firstPage = 1;
  int lastPage = 0;
  PrintDuplexMode duplex = PrintDuplexMode::None;

  // The print information new documents start from (main thread).
  static PrintInfo& sharedPrintInfo();
};

}  // namespace vg
