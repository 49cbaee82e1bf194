// The open documents of the program: opening a file (a second open of the same file
// answers the open document), File New, recovering autosaved documents after a crash,
// and the clean-up when the program quits.
#pragma once
#include <vector>

#include "Application/ZKADocument.h"

namespace vg {

inline const QString ZKANewDocumentTemplatePreference = QStringLiteral("NewDocumentTemplatePreference");
inline const QString ZKANewDocumentDefaultTemplatePreference = QStringLiteral("NewDocumentDefaultTemplatePreference");

class ZKADocumentController : public Object {
  VG_OBJECT(ZKADocumentController, Object)
 public:
  // The first controller made is the shared one.
  static ZKADocumentController* sharedDocumentController();
  static Ref<ZKADocumentController> create();
  ~ZKADocumentController() override;

  // Refuses restoring windows of the last run ("suppressStateRestoration").
  static bool suppressStateRestoration();
  static void setSuppressStateRestoration(bool flag);

  const std::vector<Ref<ZKADocument>>& documents() const { return m_documents; }
  // The document type a file is read as: folders are packages, ".xgtemplate" templates,
  // anything else the single-file archive.
  static QString typeForContentsOfPath(const QString& path);
  ZKADocument* documentForPath(const QString& path) const;
  // Opens the file, or answers its open document with `alreadyOpen` set. A file that
  // cannot be read leaves no document behind and answers the reason.
  ZKADocument* openDocumentWithContentsOfPath(const QString& path, bool* alreadyOpen, Ref<Error>* error);
  // File New: the default template as an untitled document; the program's own blank
  // comic when the template is not there.
  ZKADocument* openUntitledDocument(Ref<Error>* error = nullptr);
  // The template File New opens: the preference, relative to the resources folder.
  static QString defaultTemplatePath();
  // Documents that a process which ended without closing them autosaved, opened with
  // their changes to save; the copies stay until each is saved or closed. None while
  // state restoration is suppressed.
  std::vector<ZKADocument*> reopenAutosavedDocuments(std::vector<Ref<Error>>* errors = nullptr);
  void addDocument(Ref<ZKADocument> document);
  void closeDocument(ZKADocument* document);
  bool hasEditedDocuments() const;

  // The program may quit now: every document is closed and the working folders go.
  bool applicationShouldTerminate();

 private:
  std::vector<Ref<ZKADocument>> m_documents;
};

}  // namespace vg
