// The open documents of the program: opening a file (a second open of the same file
// answers the open document), File New, recovering autosaved documents after a crash,
// and the clean-up when the program quits.
#pragma once
#include <functional>
#include <vector>

#include "Application/ZKADocument.h"

namespace vg {

class Window;

// The name a restored document window is asked for by.
inline const QString ZKADocumentWindowIdentifier = QStringLiteral("Document Window Controller");
// The error restoring answers while it is refused: the user cancelled (NSCocoaErrorDomain).
constexpr int64_t ZKAUserCancelledErrorCode = 3072;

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
  // Opens the file, or answers its open document with `alreadyOpen` set; either way it
  // becomes the newest recent document. A file that cannot be read leaves no document
  // behind and answers the reason.
  ZKADocument* openDocumentWithContentsOfPath(const QString& path, bool* alreadyOpen, Ref<Error>* error);
  // The documents opened or saved last, newest first: the document goes first in the
  // user defaults' list and into the desktop's list of recently used files.
  void noteNewRecentDocument(ZKADocument* document);
  QStringList recentDocumentPaths() const;
  void clearRecentDocuments();
  // A new document at start: the default template as an untitled document; the
  // program's own blank comic when the template is not there.
  ZKADocument* openUntitledDocument(Ref<Error>* error = nullptr);
  // The template as a new untitled document (saved under a new name).
  ZKADocument* openDocumentFromTemplate(const QString& path, Ref<Error>* error = nullptr);
  // The template File New opens: the preference, relative to the resources folder.
  static QString defaultTemplatePath();
  // Documents that a process which ended without closing them autosaved, opened with
  // their changes to save; the copies stay until each is saved or closed. None while
  // state restoration is suppressed.
  std::vector<ZKADocument*> reopenAutosavedDocuments(std::vector<Ref<Error>>* errors = nullptr);

  // Restoring the last run, one document at a time. The document that was at the copy's
  // original path (none for one never saved), read from the autosaved copy and marked
  // changed; with `display`, shown in its window. Answers through `completion` on the
  // main thread: the document, whether it was open already, or the error. While
  // restoration is suppressed: no document and the user-cancelled error.
  using ReopenCompletion = std::function<void(ZKADocument* document, bool alreadyOpen, Error* error)>;
  void reopenDocumentForURL(const AutosavedDocument& autosave, bool display, const ReopenCompletion& completion);
  // The window of the last run that showed the autosaved document (`state`): the
  // document reopened by the shared controller and displayed. While restoration is
  // suppressed: no window and the user-cancelled error, at once.
  using RestoreCompletion = std::function<void(Window* window, Error* error)>;
  static void restoreWindowWithIdentifier(const QString& identifier, const AutosavedDocument& state,
                                          const RestoreCompletion& completion);
  // How a document is displayed: the program's delegate shows it in a window. Without
  // one, documents open unseen.
  void setDocumentDisplayer(std::function<void(ZKADocument*)> displayer) { m_displayer = std::move(displayer); }
  void showDocument(ZKADocument* document) const;
  // Tells the user why no document came: the reason is logged and kept, and the
  // program's delegate shows it in an alert.
  void presentError(Error* error);
  void setErrorPresenter(std::function<void(Error*)> presenter) { m_errorPresenter = std::move(presenter); }
  const QString& lastPresentedError() const { return m_lastPresentedError; }
  void addDocument(Ref<ZKADocument> document);
  void closeDocument(ZKADocument* document);
  bool hasEditedDocuments() const;

  // The program may quit now: every document is closed and the working folders go.
  bool applicationShouldTerminate();

 private:
  std::vector<Ref<ZKADocument>> m_documents;
  std::function<void(ZKADocument*)> m_displayer;
  std::function<void(Error*)> m_errorPresenter;
  QString m_lastPresentedError;
};

}  // namespace vg
