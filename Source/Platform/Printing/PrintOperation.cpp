/*
 * Turns a view's pages into a PDF and saves it or hands it to the printer. The factories set up an
 * operation, and runOperation then does the work in order: paginate, cut the chosen pages to those
 * the view has, draw each into one file, then commit or submit it. While the view paginates or
 * draws, the operation is the thread's current one, so the view can ask it for the page number.
 * Failures go through fail(), which leaves the reason in m_error.
 */
#include "Platform/Printing/PrintOperation.h"

#include <QDir>
#include <QTemporaryFile>
#include <algorithm>

#include "Platform/Foundation/ReplacingFile.h"
#include "Platform/Graphics/PDFContext.h"
#include "Platform/Printing/CupsPrinting.h"

namespace vg {

VG_DEFINE_CLASS(PrintOperation)

namespace {

thread_local PrintOperation* runningOperation = nullptr;

// Makes an operation the current one for as long as it lives.
struct CurrentOperationScope {
  PrintOperation* previous;
  // Remembers the operation that was current, so one run from inside another's drawing gives the
  // outer one back when it ends.
  explicit CurrentOperationScope(PrintOperation* operation) : previous(runningOperation) {
    runningOperation = operation;
  }
  ~CurrentOperationScope() { runningOperation = previous; }
};

}  // namespace

Ref<PrintOperation> PrintOperation::printOperationWithView(PrintableView* view, const PrintInfo& info) {
  auto operation = make<PrintOperation>();
  operation->m_view = view;
  operation->m_printInfo = info;
  return operation;
}

Ref<PrintOperation> PrintOperation::printOperationWithOwnedView(std::unique_ptr<PrintableView> view,
                                                               const PrintInfo& info) {
  // The raw pointer is taken before the move; m_view then points at the object m_ownedView keeps.
  Ref<PrintOperation> operation = printOperationWithView(view.get(), info);
  operation->m_ownedView = std::move(view);
  return operation;
}

Ref<PrintOperation> PrintOperation::PDFOperationWithView(PrintableView* view, const QString& path,
                                                         const PrintInfo& info) {
  Ref<PrintOperation> operation = printOperationWithView(view, info);
  // Set on the operation's own copy, so the caller's print information stays as it was.
  operation->m_printInfo.jobDisposition = PrintJobDisposition::Save;
  operation->m_printInfo.jobSavingPath = path;
  operation->m_showsPrintPanel = false;
  return operation;
}

PrintOperation* PrintOperation::currentOperation() { return runningOperation; }

bool PrintOperation::fail(const QString& message) {
  m_error = message;
  return false;
}

bool PrintOperation::paginate(Range* range) {
  if (!m_view) return fail(QStringLiteral("There is nothing to print"));
  // Stays in force through paginationError, so the view can reach the operation there too.
  CurrentOperationScope scope(this);
  Range pages;
  if (!m_view->knowsPageRange(pages)) {
    const QString reason = m_view->paginationError();
    return fail(reason.isEmpty() ? QStringLiteral("The document could not be laid out for printing") : reason);
  }
  if (range) *range = pages;
  return true;
}

bool PrintOperation::runOperation() {
  m_error.clear();
  m_jobIdentifier = 0;
  Range pages;
  if (!paginate(&pages)) return false;
  // Must come before the last page is worked out: location + length - 1 has no meaning for an
  // empty range.
  if (pages.length == 0) return fail(QStringLiteral("There are no pages to print"));
  const int firstInView = int(pages.location), lastInView = int(pages.location + pages.length - 1);
  const int first = std::max(m_printInfo.firstPage, firstInView);
  // With pages 1 to 5 in the view, a choice of 3 to 0 gives 3 to 5, and 4 to 9 gives 4 to 5. A
  // choice of 7 to 0 gives first 7 and last 5, which is refused below.
  const int last = m_printInfo.lastPage <= 0 ? lastInView : std::min(m_printInfo.lastPage, lastInView);
  if (first > last)
    return fail(QStringLiteral("The pages chosen (%1 to %2) are not among the %3 pages to print")
                    .arg(m_printInfo.firstPage)
                    .arg(m_printInfo.lastPage)
                    .arg(pages.length));

  const bool saving = m_printInfo.jobDisposition == PrintJobDisposition::Save;
  if (saving && m_printInfo.jobSavingPath.isEmpty()) return fail(QStringLiteral("No file was chosen for the PDF"));
  // A saved PDF replaces the item at the path (a link too, never written through) only
  // once complete; a printed one is spooled first.
  ReplacingFile savedFile(m_printInfo.jobSavingPath);
  // Qt fills in the XXXXXX when the file is opened and removes the file when this object goes, so
  // submitting has to happen before the function returns.
  QTemporaryFile spoolFile(QDir::temp().filePath(QStringLiteral("vignora-print-XXXXXX.pdf")));
  const bool opened = saving ? savedFile.open() : spoolFile.open();
  QFileDevice& file = saving ? savedFile.device() : static_cast<QFileDevice&>(spoolFile);
  if (!opened)
    return fail(saving ? QStringLiteral("Unable to save the PDF to: %1 (%2)").arg(m_printInfo.jobSavingPath, savedFile.errorString())
                       : QStringLiteral("Unable to make the document to print: %1").arg(file.errorString()));

  {
    CurrentOperationScope scope(this);
    const Rect firstRect = m_view->rectForPage(first);
    // The first page's size is the document's default; each page passes its own media box, so
    // sizes may differ.
    Ref<PDFContext> pdf = PDFContext::createWithDevice(&file, Rect{{0, 0}, firstRect.size});
    if (!pdf) return fail(QStringLiteral("Unable to begin the PDF"));
    for (int number = first; number <= last; ++number) {
      m_currentPage = number;
      const Rect pageRect = m_view->rectForPage(number);
      const Rect mediaBox{{0, 0}, pageRect.size};
      pdf->beginPage(&mediaBox);
      pdf->saveGState();
      // The view draws with y down from the page's top left.
      pdf->translateCTM(0, pageRect.size.height);
      pdf->scaleCTM(1, -1);
      // Calls made last apply to points first: move the page's corner to zero, flip, then lift by
      // the height. For a page at (18, 756) that is 756 high, the view's point (18, 756) becomes
      // (0, 0) and then (0, 756), the top left in PDF space.
      pdf->translateCTM(-pageRect.origin.x, -pageRect.origin.y);
      m_view->beginPageInRect(pageRect, {0, 0});
      m_view->drawRect(pageRect, *pdf);
      pdf->restoreGState();
      pdf->endPage();
      m_view->endPage();
    }
    m_currentPage = 0;
    // Checked before the commit, so an incomplete PDF does not replace the file at the saving
    // path.
    if (!pdf->close()) return fail(QStringLiteral("The PDF could not be written completely"));
  }

  if (saving) {
    if (!savedFile.commit())
      return fail(QStringLiteral("Unable to save the PDF to: %1 (%2)").arg(m_printInfo.jobSavingPath, savedFile.errorString()));
    return true;
  }
  // The job is submitted by file name, so bytes still in Qt's buffer must reach the file first.
  spoolFile.flush();
  QString error;
  m_jobIdentifier = submitPDFPrintJob(spoolFile.fileName(), m_jobTitle, m_printInfo, &error);
  return m_jobIdentifier != 0 || fail(error);
}

}  // namespace vg
