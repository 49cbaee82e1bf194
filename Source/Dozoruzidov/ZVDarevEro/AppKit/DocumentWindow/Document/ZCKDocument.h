// The desktop document: a new comic starts with the user's zoom and script layout,
// revert re-reads the file and hands the new comic to the document's window, and page
// setup changes the comic's page format.
#pragma once
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/ZCKBaseDocument.h"

namespace vg {

class PageFormat;
class ZCKBaseDocumentViewController;

inline const QString DefaultZoomDefaultsKey = QStringLiteral("DefaultZoom");
inline const QString VerticalEditorLayoutDefaultsKey = QStringLiteral("VerticalEditorLayout");

// What page setup chooses: the paper in points, its printable area and the orientation.
struct PrintInfo {
  Size paperSize{612, 792};
  Rect imageableArea{{18, 18}, {576, 756}};
  bool portrait = true;
};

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
  // The page size as "<width> x <height>" in points.
  QString pageSizeStr() const;

 private:
  WeakRef<ZCKBaseDocumentViewController> m_viewController;
  PrintInfo m_printInfo;
};

}  // namespace vg
