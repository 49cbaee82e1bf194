/*
 * Builds one list from the load warnings and the comic's missing external pictures, and shortens
 * it as pictures are found again. A picture's warning carries its image file object, and that
 * entry alone marks it as resolvable. Changes made after construction are announced once the list
 * is in its new state, so a listener can read it straight away.
 */
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/Warnings/ZCKDocumentWarnings.h"

#include <QFileInfo>

#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImagePaths.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"

namespace vg {

ZCKDocumentWarnings::ZCKDocumentWarnings(const std::vector<DictionaryPtr>& warnings, Comic* comic)
    : m_comic(comic) {
  // Null entries are dropped here because the other methods dereference each warning unchecked.
  for (const DictionaryPtr& warning : warnings)
    if (warning) m_warnings.push_back(warning);
  ImageManager* images = comic ? comic->imageManager() : nullptr;
  if (!images) return;
  for (const Ref<ImageFile>& file : images->missingExternalImages()) {
    QString folder = QFileInfo(file->path()).path();
    m_warnings.push_back(makeDictionary(
        {{DocumentWarningTypeKey, Value(missingImageType())},
         {DocumentWarningDescriptionKey, Value(QStringLiteral("%1 not found in directory: %2").arg(file->name(), folder))},
         {DocumentWarningImageFileKey, Value(file)}}));
  }
}

bool ZCKDocumentWarnings::canResolveWarningAt(size_t row) const {
  return row < m_warnings.size() && m_warnings[row]->get(DocumentWarningImageFileKey).as<ImageFile>();
}

size_t ZCKDocumentWarnings::reconnectImagesFromFolder(const QString& folder) {
  size_t found = 0;
  std::vector<DictionaryPtr> remaining;
  for (const DictionaryPtr& warning : m_warnings) {
    auto* file = warning->get(DocumentWarningImageFileKey).as<ImageFile>();
    // The name comes from the document: it may only name a file directly in the folder.
    QString candidate = file ? joinInsideFolder(folder, file->name()) : QString();
    // Load warnings have no file and thus an empty candidate, so they stay. With one load warning
    // and two missing pictures, of which the folder holds one, two warnings remain and 1 is
    // returned.
    if (candidate.isEmpty() || !QFileInfo(candidate).isFile()) {
      remaining.push_back(warning);
      continue;
    }
    ZVLogInfo("replacing image with file at: %@ ...", candidate);
    file->setPath(candidate);
    file->setImage(nullptr);
    ++found;
  }
  // Without a match the list is untouched, and neither the notification nor the hook fires.
  if (!found) return 0;
  m_warnings = std::move(remaining);
  if (m_comic && m_comic->imageManager()) m_comic->imageManager()->postImageFileReplacedNotification();
  announceChange();
  return found;
}

void ZCKDocumentWarnings::clearAllDocumentWarnings() {
  m_warnings.clear();
  announceChange();
}

}  // namespace vg
