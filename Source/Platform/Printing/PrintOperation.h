// A print operation: it paginates a view, draws the pages chosen into a PDF (vector, real
// text) and either saves that PDF or sends it to the printer as a CUPS job. The print
// panel that lets the user choose comes from the interface layer.
#pragma once
#include <QString>
#include <memory>

#include "Platform/Foundation/Runtime.h"
#include "Platform/Printing/PrintInfo.h"
#include "Platform/Printing/PrintableView.h"

namespace vg {

class PrintOperation : public Object {
  VG_OBJECT(PrintOperation, Object)

 public:
  // The view must outlive the operation.
  static Ref<PrintOperation> printOperationWithView(PrintableView* view, const PrintInfo& info);
  // The same with a view the operation keeps for as long as it lives.
  static Ref<PrintOperation> printOperationWithOwnedView(std::unique_ptr<PrintableView> view, const PrintInfo& info);
  // A job that saves the view's pages as a PDF file at `path`.
  static Ref<PrintOperation> PDFOperationWithView(PrintableView* view, const QString& path, const PrintInfo& info);

  PrintableView* view() const { return m_view; }
  PrintInfo& printInfo() { return m_printInfo; }
  const PrintInfo& printInfo() const { return m_printInfo; }
  void setPrintInfo(const PrintInfo& info) { m_printInfo = info; }
  bool showsPrintPanel() const { return m_showsPrintPanel; }
  void setShowsPrintPanel(bool shows) { m_showsPrintPanel = shows; }
  // The name of the job at the printer.
  const QString& jobTitle() const { return m_jobTitle; }
  void setJobTitle(const QString& title) { m_jobTitle = title; }
  // The print panel to run (the interface layer's); none: a plain one.
  Object* printPanel() const { return m_printPanel.get(); }
  void setPrintPanel(Object* panel) { m_printPanel = Ref<Object>(panel); }

  // The operation running on this thread, while it paginates or draws.
  static PrintOperation* currentOperation();
  // The page being drawn, one-based; 0 outside drawing.
  int currentPage() const { return m_currentPage; }

  // Lets the view paginate for this operation: its page range, or false with the error.
  bool paginate(Range* range);
  // Paginates, draws the pages of the print information's range into a PDF, then saves
  // it or sends it to the printer. False with the error (a file half-written is removed;
  // an earlier file at the saving path is kept).
  bool runOperation();
  const QString& error() const { return m_error; }
  // The printer's id for the job sent; 0 for a saved PDF.
  int jobIdentifier() const { return m_jobIdentifier; }

 private:
  bool fail(const QString& message);

  PrintableView* m_view = nullptr;
  std::unique_ptr<PrintableView> m_ownedView;
  PrintInfo m_printInfo;
  bool m_showsPrintPanel = true;
  QString m_jobTitle;
  Ref<Object> m_printPanel;
  int m_currentPage = 0;
  QString m_error;
  int m_jobIdentifier = 0;
};

}  // namespace vg
