/*
 * Keeps the list of open documents and is the way in for opening, restoring and closing them.
 * Files, templates, blank comics and autosaved copies each become a document that joins the list
 * through addDocument only once it has loaded. Paths are compared in canonical form, so a file
 * already open is returned instead of being read twice. Restoring can be switched off for the
 * whole process, and each restoring entry point checks that switch first. Windows and error alerts
 * are left to callbacks, which may be unset.
 */
#include "Application/ZKADocumentController.h"

#include "Application/Window/ZKAWindowController.h"

#include <QDir>
#include <cerrno>
#include <QFileInfo>

#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/Storage/WorkingStorage.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Documents/RecentDocuments.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/SerializationError.h"
#include "Platform/Foundation/UserDefaults.h"

namespace vg {

VG_DEFINE_CLASS(ZKADocumentController)

namespace {
WeakRef<ZKADocumentController>& sharedController() {
  static WeakRef<ZKADocumentController> shared;
  return shared;
}
bool& restorationSuppressed() {
  static bool suppressed = false;
  return suppressed;
}
QString canonicalPath(const QString& path) {
  // canonicalFilePath is empty for a file that does not exist, so such a path is only made
  // absolute and tidied: a missing "/a/../b/x.vignora" compares as "/b/x.vignora".
  QString canonical = QFileInfo(path).canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}
}  // namespace

Ref<ZKADocumentController> ZKADocumentController::create() {
  auto controller = make<ZKADocumentController>();
  // The first controller created stays the shared one while it lives. The reference is weak, so
  // after its death the next one created takes its place.
  if (!sharedController().lock()) sharedController() = WeakRef<ZKADocumentController>(controller.get());
  return controller;
}

ZKADocumentController* ZKADocumentController::sharedDocumentController() { return sharedController().lock().get(); }

ZKADocumentController::~ZKADocumentController() {
  for (const Ref<ZKADocument>& doc : m_documents) doc->close();
}

bool ZKADocumentController::suppressStateRestoration() { return restorationSuppressed(); }
void ZKADocumentController::setSuppressStateRestoration(bool flag) { restorationSuppressed() = flag; }

QString ZKADocumentController::typeForContentsOfPath(const QString& path) {
  QFileInfo info(path);
  // The suffix is tested before the folder check, so a template is recognised whether it is a file
  // or a folder. A path that does not exist comes out as an archive, and it is left to the read to
  // fail.
  if (info.suffix().compare(QStringLiteral("xgtemplate"), Qt::CaseInsensitive) == 0) return ZCKTemplateUTIType;
  return info.isDir() ? ZCKDocumentUTIType : ZCKArchiveUTIType;
}

ZKADocument* ZKADocumentController::documentForPath(const QString& path) const {
  QString wanted = canonicalPath(path);
  // Untitled documents have an empty path and are skipped, so they never count as the file being
  // opened.
  for (const Ref<ZKADocument>& doc : m_documents)
    if (!doc->filePath().isEmpty() && canonicalPath(doc->filePath()) == wanted) return doc.get();
  return nullptr;
}

ZKADocument* ZKADocumentController::openDocumentWithContentsOfPath(const QString& path, bool* alreadyOpen,
                                                                   Ref<Error>* error) {
  // Set before any return, so the caller's flag is also defined when the read fails.
  if (alreadyOpen) *alreadyOpen = false;
  if (ZKADocument* open = documentForPath(path)) {
    ZVLogInfo("file is already open");
    if (alreadyOpen) *alreadyOpen = true;
    noteNewRecentDocument(open);
    return open;
  }
  ZVLogInfo("opening file: %@", path);
  auto doc = make<ZKADocument>();
  if (!doc->readFromPath(path, typeForContentsOfPath(path), error)) {
    // This document never joined the list, so neither closeDocument nor the destructor would close
    // it.
    doc->close();
    return nullptr;
  }
  addDocument(doc);
  noteNewRecentDocument(doc.get());
  return doc.get();
}

void ZKADocumentController::noteNewRecentDocument(ZKADocument* document) {
  if (!document || document->filePath().isEmpty()) return;
  QString failure;
  // A failure here is only logged; the document stays open regardless.
  if (!RecentDocuments::noteNewRecentDocument(document->filePath(), ZKADocument::mimeTypeForType(document->fileType()),
                                              &failure))
    ZVLogWarn("%@", failure);
}

QStringList ZKADocumentController::recentDocumentPaths() const { return RecentDocuments::recentDocumentPaths(); }

void ZKADocumentController::clearRecentDocuments() { RecentDocuments::clearRecentDocuments(); }

QString ZKADocumentController::defaultTemplatePath() {
  QString path = UserDefaults::standardUserDefaults().stringForKey(ZKANewDocumentDefaultTemplatePreference).value_or(QString());
  if (path.isEmpty()) return {};
  // A relative setting is looked up in the bundle's resources: "Blank.xgtemplate" becomes the
  // resource path, a slash and that name. An absolute one is used as it stands.
  return QDir::isAbsolutePath(path) ? path : Bundle::resourcePath() + QLatin1Char('/') + path;
}

ZKADocument* ZKADocumentController::openDocumentFromTemplate(const QString& path, Ref<Error>* error) {
  auto doc = make<ZKADocument>();
  if (!doc->readFromPath(path, ZCKTemplateUTIType, error)) {
    doc->close();
    return nullptr;
  }
  // A template opens untitled and is saved under a new name.
  doc->setFilePath({});
  doc->didLoadComic();
  addDocument(doc);
  return doc.get();
}

ZKADocument* ZKADocumentController::openUntitledDocument(Ref<Error>* error) {
  QString templatePath = defaultTemplatePath();
  // A missing template falls back to a blank comic, but one that exists and cannot be read returns
  // null with its error, without falling back.
  if (!templatePath.isEmpty() && FileManager::fileExists(templatePath)) return openDocumentFromTemplate(templatePath, error);
  ZVLogInfo("no template at %@: a blank comic", templatePath);
  auto doc = make<ZKADocument>();
  doc->initUntitled();
  addDocument(doc);
  return doc.get();
}

std::vector<ZKADocument*> ZKADocumentController::reopenAutosavedDocuments(std::vector<Ref<Error>>* errors) {
  std::vector<ZKADocument*> reopened;
  // Restoring the last run is refused: its copies wait for a start that allows it.
  if (suppressStateRestoration()) return reopened;
  for (const AutosavedDocument& autosave : Document::recoverableAutosaves()) {
    // The completion runs before reopenDocumentForURL returns, which is why it may capture locals
    // by reference. One copy that fails adds its error and the loop goes on to the next.
    reopenDocumentForURL(autosave, false, [&](ZKADocument* doc, bool alreadyOpen, Error* error) {
      if (doc && !alreadyOpen) reopened.push_back(doc);
      if (errors && error) errors->push_back(Ref<Error>(error));
    });
  }
  return reopened;
}

namespace {
Ref<Error> restorationRefused() {
  return Error::create(CocoaErrorDomain, ZKAUserCancelledErrorCode,
                       makeDictionary({{LocalizedDescriptionKey, Value(Bundle::localizedString(QStringLiteral("Restoring the last session is turned off.")))}}));
}
}  // namespace

void ZKADocumentController::reopenDocumentForURL(const AutosavedDocument& autosave, bool display,
                                                 const ReopenCompletion& completion) {
  // Checked here as well because callers can come directly, not only through
  // reopenAutosavedDocuments.
  if (suppressStateRestoration()) {
    Ref<Error> refused = restorationRefused();
    if (completion) completion(nullptr, false, refused.get());
    return;
  }
  // The file is open already (another launch opened it): that one stands.
  if (!autosave.originalPath.isEmpty())
    if (ZKADocument* open = documentForPath(autosave.originalPath)) {
      if (display) showDocument(open);
      if (completion) completion(open, true, nullptr);
      return;
    }
  auto doc = make<ZKADocument>();
  Ref<Error> error;
  if (!doc->restoreFromAutosave(autosave, &error)) {
    ZVLogWarn("could not reopen the autosaved %@: %@", autosave.autosavePath, Value(error.get()));
    if (completion) completion(nullptr, false, error.get());
    return;
  }
  // Added before it is shown, so that a window made while showing it finds this controller through
  // documentController().
  addDocument(doc);
  if (display) showDocument(doc.get());
  if (completion) completion(doc.get(), false, nullptr);
}

void ZKADocumentController::restoreWindowWithIdentifier(const QString& identifier, const AutosavedDocument& state,
                                                        const RestoreCompletion& completion) {
  ZKADocumentController* shared = sharedDocumentController();
  // Having no shared controller is reported with the same error as restoring being switched off.
  if (suppressStateRestoration() || !shared) {
    Ref<Error> refused = restorationRefused();
    if (completion) completion(nullptr, refused.get());
    return;
  }
  ZVLogInfo("restoring the window %@ of %@", identifier, state.displayName);
  shared->reopenDocumentForURL(state, true, [&](ZKADocument* doc, bool, Error* error) {
    // Stays null when reopening failed or no window has been loaded. With several loaded windows
    // the last in the list is passed on.
    Window* window = nullptr;
    if (doc)
      for (ZKAWindowController* controller : doc->windowControllers())
        if (controller->isWindowLoaded()) window = controller->window();
    if (completion) completion(window, error);
  });
}

void ZKADocumentController::showDocument(ZKADocument* document) const {
  // Without a displayer the document simply stays open with no window shown from here.
  if (document && m_displayer) m_displayer(document);
}

void ZKADocumentController::presentError(Error* error) {
  Ref<Error> shown(error);
  // A null error becomes a general input/output error, so there is always a description to log and
  // remember.
  if (!shown) shown = Error::posix(EIO);
  m_lastPresentedError = shown->localizedDescription();
  ZVLogError("%@", m_lastPresentedError);
  if (m_errorPresenter) m_errorPresenter(shown.get());
}

void ZKADocumentController::addDocument(Ref<ZKADocument> document) {
  // Null and documents already listed are ignored, so adding twice is harmless and each document
  // appears once.
  if (document && std::find(m_documents.begin(), m_documents.end(), document) == m_documents.end()) {
    document->setDocumentController(this);
    m_documents.push_back(std::move(document));
  }
}

void ZKADocumentController::closeDocument(ZKADocument* document) {
  auto it = std::find_if(m_documents.begin(), m_documents.end(), [&](const Ref<ZKADocument>& d) { return d.get() == document; });
  if (it == m_documents.end()) return;
  // The list may hold the last reference, so this one keeps the document alive through close().
  // Erasing first also means that a second closeDocument for it during close() finds nothing and
  // returns.
  Ref<ZKADocument> keep = *it;
  m_documents.erase(it);
  keep->close();
}

bool ZKADocumentController::hasEditedDocuments() const {
  return std::any_of(m_documents.begin(), m_documents.end(), [](const Ref<ZKADocument>& d) { return d->isDocumentEdited(); });
}

bool ZKADocumentController::applicationShouldTerminate() {
  while (!m_documents.empty()) closeDocument(m_documents.back().get());
  WorkingStorage::removeAll();
  return true;
}

}  // namespace vg
