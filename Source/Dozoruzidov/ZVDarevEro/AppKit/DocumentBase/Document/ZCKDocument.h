// The desktop document: a new comic starts with the user's zoom and script layout,
// revert re-reads the file and hands the new comic to the document's window, page
// setup changes the comic's page format, and printing prints the comic and its script.
#pragma once
#include <functional>

#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/ZCKBaseDocument.h"
#include "Platform/Printing/PrintInfo.h"

namespace vg {

class PageFormat;
class PrintOperation;
class Window;
class ZCKBaseDocumentViewController;

inline const QString DefaultZoomDefaultsKey = QStringLiteral("DefaultZoom");
inline const QString VerticalEditorLayoutDefaultsKey = QStringLiteral("VerticalEditorLayout");

class ZCKDocument : public ZCKBaseDocument {
  VG_OBJECT(ZCKDocument, ZCKBaseDocument)
 public:
  ZCKDocument();
  ~ZCKDocument() override;
  // A new untitled document: one US Letter page, an empty script, a clean change count.
  static Ref<ZCKDocument> untitledDocument();
  // Makes this fresh document such a new untitled one.
  void initUntitled();

  // The zoom ("DefaultZoom", a percentage) and script layout ("VerticalEditorLayout") of
  // a new comic or one started from a template.
  void didLoadComic();

  // The controller showing this document; set by the controller itself.
  ZCKBaseDocumentViewController* documentViewController() const;
  void setDocumentViewController(ZCKBaseDocumentViewController* controller);

  // Empties the selection, re-reads the document's file and hands the re-read comic to
  // the controller. On failure the document is unchanged.
  bool revertToSaved(Ref<Error>* error = nullptr);

  // Page setup: the comic takes the format.
  void adaptToNewFormat(PageFormat* format);
  // Page setup's print information, kept; the comic takes the page format made from it.
  const PrintInfo& printInfo() const { return m_printInfo; }
  void setPrintInfo(const PrintInfo& info);
  // The page size as "<width> x <height>" in the user's units.
  QString pageSizeStr() const;
  // The page layout panel as a sheet on the window, starting from the comic's format; a
  // paper confirmed there becomes the comic's page format.
  void runPageLayout(Window* window);

  // Printing. The operation prints the comic (or, without one, the script on the
  // paper) with headers and footers; with a comic its panel offers the print modes.
  Ref<PrintOperation> printOperationWithSettings();
  // The print panel as a sheet on the window, then the job; a job that failed is
  // reported to `failed` with the printer's or the file's reason.
  void printDocument(Window* window, std::function<void(Error*)> failed);

 private:
  WeakRef<ZCKBaseDocumentViewController> m_viewController;
  PrintInfo m_printInfo = PrintInfo::sharedPrintInfo();
};

}  // namespace vg
