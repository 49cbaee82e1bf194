// Importing the styles of another document: the file comes from anyone, so it is read
// by the document's own readers, read-only, into a document that is closed afterwards.
#include <QFileInfo>
#include <QStandardPaths>

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Document/ZCKDocument.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UI/Panels/SavePanel.h"

namespace vg {

namespace {
// The user sees only the file name while the error keeps the full path: for /a/b/Hero.comic the
// message names Hero.comic, and FilePathErrorKey holds /a/b/Hero.comic.
Ref<Error> noComicError(const QString& path) {
  const QString message = Bundle::localizedString(QStringLiteral("“%1” has no comic whose styles could be imported."));
  return Error::create(ZCKDocumentErrorDomain, 1,
                       makeDictionary({{LocalizedDescriptionKey, Value(message.arg(QFileInfo(path).fileName()))},
                                       {FilePathErrorKey, Value(path)}}));
}
}  // namespace

QString ZCKDocumentViewController::documentsFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// Returns false and leaves *error untouched when this document has no comic. On the other paths
// *error is overwritten, with null if nothing reported a failure.
bool ZCKDocumentViewController::importStylesFromURL(const QString& path, Ref<Error>* error) {
  ZVLogInfo("importing styles from comic at: %@ ...", path);
  Comic* comic = this->comic();
  if (!comic) return false;
  Ref<ZCKDocument> other = make<ZCKDocument>();
  // Set before the read, so the document is already read-only while the file loads.
  other->setReadOnly(true);
  Ref<Error> failure;
  bool imported = other->readFromPath(path, typeForContentsOfURL(path), &failure);
  if (imported && !other->comic()) {
    // A script alone has no styles: say so rather than import nothing in silence.
    failure = noComicError(path);
    imported = false;
  }
  // Both failures above, an unreadable file and a file without a comic, skip this step and keep
  // their own error in failure.
  if (imported) {
    imported = comic->importStylesFromComic(other->comic(), &failure);
    if (!imported) ZVLogWarn("import styles failed, error: %@", failure ? failure->localizedDescription() : QString());
  }
  // Success and failure both pass through here. The other comic must not be used after this point.
  other->close();
  if (error) *error = failure;
  return imported;
}

void ZCKDocumentViewController::importStyles() {
  QString path;
  // When this callback is set it supplies the path and no panel is opened.
  if (m_chooseStyleSource) {
    path = m_chooseStyleSource();
  } else {
    Ref<OpenPanel> panel = OpenPanel::openPanel();
    panel->setCanChooseFiles(true);
    panel->setCanChooseDirectories(false);
    panel->setAllowsMultipleSelection(false);
    panel->setPrompt(Bundle::localizedString(QStringLiteral("Import")));
    panel->setDirectory(documentsFolder());
    panel->setAllowedFileTypes({QStringLiteral("xg2doc"), QStringLiteral("xg2arc"), QStringLiteral("comicdoc"),
                                QStringLiteral("comic"), QStringLiteral("vignora")});
    if (panel->runModal() == ModalResponseOK) path = panel->path();
  }
  // Empty means that nothing was chosen, so a cancelled panel ends here without a message.
  if (path.isEmpty()) return;
  Ref<Error> error;
  // A failure without an error object, such as a document with no comic, stays silent.
  if (!importStylesFromURL(path, &error) && error) presentError(error.get());
}

}  // namespace vg
