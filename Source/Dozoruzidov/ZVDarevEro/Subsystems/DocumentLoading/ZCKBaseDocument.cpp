#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/ZCKBaseDocument.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <cstring>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/ModelClasses.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/PackageInfo.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/PackageThumbnails.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/Storage/WorkingStorage.h"
#include "Dozoruzidov/ZVFoundation/ZVDocumentFileAccess.h"
#include "Dozoruzidov/ZVFoundation/ZVFileIOError.h"
#include "Dozoruzidov/ZVFoundation/ZVTarchive.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLArchiver.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLArchiverFormat.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Text/RichText.h"

namespace vg {

VG_DEFINE_CLASS(ZCKBaseDocument)

namespace {
constexpr uint64_t OldestDocumentModelVersion = 100;
constexpr int32_t UnreadableDocumentArchiveError = -1006;

bool isTemplateDocumentType(const QString& type) { return type == ZCKTemplateUTIType || type == ZCK2TemplateUTIType; }

bool fileStartsAsDocumentArchive(const QString& path) {
  // Opened without waiting: a pipe or device is no archive.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st;
  char head[4] = {};
  const bool read = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::read(fd, head, 4) == 4;
  ::close(fd);
  return read && (std::memcmp(head, "fXgV", 4) == 0 || std::memcmp(head, "PK\x03\x04", 4) == 0);
}

// The warning of a document whose package holds links or special files, which are ignored.
DictionaryPtr ignoredItemsWarning(const QStringList& items) {
  constexpr qsizetype NamesShown = 20;
  QString names = items.mid(0, NamesShown).join(QStringLiteral(", "));
  if (items.size() > NamesShown) names += QStringLiteral(" and %1 more").arg(items.size() - NamesShown);
  return makeDictionary(
      {{QStringLiteral("type"), Value(QStringLiteral("Ignored Items"))},
       {QStringLiteral("description"),
        Value(QStringLiteral("The document holds items that are neither files nor folders; they were ignored: %1")
                  .arg(names))}});
}

// Clears the comic's template flag however the save ends.
struct SavingAsTemplateScope {
  SavingAsTemplateScope(Comic& comic, bool asTemplate) : comic(comic) { comic.setSavingAsTemplate(asTemplate); }
  ~SavingAsTemplateScope() { comic.setSavingAsTemplate(false); }
  Comic& comic;
};

QString documentImagesFolder(const QString& folder) { return folder + QStringLiteral("/Images"); }
}  // namespace

ZCKBaseDocument::ZCKBaseDocument() : m_script(make<Script>()) {
  registerModelClasses();
  m_script->setText(AttributedString::withString().get());
}

void ZCKBaseDocument::setComic(Ref<Comic> comic) {
  m_comic = std::move(comic);
  if (!m_comic || !m_comic->imageManager() || !m_comic->imageManager()->workingImageDir().isEmpty()) return;
  QString storage = workingStorage();
  if (!storage.isEmpty()) m_comic->imageManager()->setWorkingImageDir(documentImagesFolder(storage));
}

QString ZCKBaseDocument::workingStorage(Ref<Error>* error) {
  if (m_workingStorage.isEmpty()) m_workingStorage = WorkingStorage::createForDisplayName(displayName(), error);
  return m_workingStorage;
}

void ZCKBaseDocument::close() {
  shutdownPageCleaning();
  Document::close();
  if (m_workingStorage.isEmpty()) return;
  WorkingStorage::remove(m_workingStorage);
  m_workingStorage.clear();
}

void ZCKBaseDocument::markPageDirty(Page* page) {
  if (!page) return;
  for (const Ref<Page>& dirty : m_dirtyPages)
    if (dirty.get() == page) return;
  m_dirtyPages.push_back(Ref<Page>(page));
}

uint64_t ZCKBaseDocument::savedDocumentModelVersion(const QString& packagePath) {
  DictionaryPtr info = Comic::infoPListForPath(packagePath);
  Value version = info ? info->get(PackageInfoModelVersionKey) : Value();
  return version.isNumber() ? uint64_t(std::max<int64_t>(0, version.toInt64())) : OldestDocumentModelVersion;
}

bool ZCKBaseDocument::readFromContents(const QString& path, const QString& type, Ref<Error>* error) {
  bool isDirectory = false;
  FileManager::fileExists(path, &isDirectory);
  if (!isDirectory && !fileStartsAsDocumentArchive(path)) {
    setError(error, ZVFileIOError::fileIOErrorWithPath(UnreadableDocumentArchiveError, path));
    return false;
  }
  // Each read works in a new working folder, which the document adopts only when the
  // whole read succeeds; the display name is the file's name without its extension.
  Ref<Error> storageError;
  QString storage = WorkingStorage::createForDisplayName(QFileInfo(path).completeBaseName(), &storageError);
  if (storage.isEmpty()) {
    QString reason = storageError ? storageError->localizedDescription() : QString();
    setError(error, documentError(FileReadUnknownError,
                                  QStringLiteral("The document's working folder couldn't be made. %1").arg(reason).trimmed(),
                                  path));
    return false;
  }
  if (!readArchiveOrPackage(path, isDirectory, type, storage, error)) {
    WorkingStorage::remove(storage);
    return false;
  }
  if (!m_workingStorage.isEmpty()) WorkingStorage::remove(m_workingStorage);
  m_workingStorage = storage;
  return true;
}

bool ZCKBaseDocument::readArchiveOrPackage(const QString& path, bool isDirectory, const QString& type,
                                           const QString& storage, Ref<Error>* error) {
  if (isDirectory) return readFromPackage(path, type, storage, error, specialItemsBelowFolder(path));
  // An archive is unpacked into the working folder, which is then read as the package.
  Ref<Error> unpackError;
  QStringList skipped;
  bool ok = ZVTarchive::unarchivePathToPathProgressDelegate(path, storage, nullptr, &unpackError, &skipped) &&
            readFromPackage(storage, ZCKDocumentUTIType, storage, error, skipped);
  if (!ok && error && !*error) setError(error, ZVFileIOError::fileIOErrorWithPath(UnreadableDocumentArchiveError, path));
  return ok;
}

bool ZCKBaseDocument::readFromPackage(const QString& path, const QString& type, const QString& storage,
                                      Ref<Error>* error, const QStringList& ignoredItems) {
  // Only the package's own folders and regular files are used; links and special files
  // are ignored, with a warning.
  bool valid = isRegularFileItem(Script::scriptRTFForPath(path)) ||
               isItemBelowRealFolders(path, path + QStringLiteral("/Contents/Resources/en.lproj/script.rtf"),
                                      ZVItemKind::RegularFile) ||
               !Comic::indexXMLForPath(path).isEmpty();
  if (!valid) {
    setError(error, documentError(FileReadCorruptFileError, QStringLiteral("It doesn't seem to be a valid document."), path));
    return false;
  }
  uint64_t version = savedDocumentModelVersion(path);
  if (version > kZVComicLatestModelVersion) {
    setError(error, documentError(FileReadCorruptFileError,
                                  QStringLiteral("This file was created with a more recent version of the app."), path));
    return false;
  }

  // Everything is read aside and installed only when the whole read has succeeded.
  Ref<Script> script;
  if (isRegularFileItem(Script::scriptXMLForPath(path))) script = Script::scriptWithContentsOfFile(path);
  if (!script) {
    script = make<Script>();
    if (auto rtf = readRegularFile(Script::scriptRTFForPath(path), ZVDocumentScriptMaximumBytes))
      script->setText(attributedStringFromRTF(*rtf).get());
  }

  Ref<Comic> comic;
  std::vector<Ref<Page>> dirty;
  ArrayPtr warnings = makeArray();
  if (!Comic::indexXMLForPath(path).isEmpty()) {
    comic = Comic::comicWithContentsOfFile(path, warnings);
    if (!comic) {
      setError(error, documentError(FileReadCorruptFileError, QStringLiteral("Unable to load the Vignora data file."), path));
      return false;
    }
    const auto& pages = comic->pages();
    // A page without a usable stored thumbnail is stale.
    for (size_t i = 0; i < pages.size(); ++i) {
      QString base = path + QStringLiteral("/Thumbnails/") + pageThumbnailName(i);
      bool usable = false;
      for (const char* extension : {".jpg", ".tiff"}) {
        QString file = base + QString::fromLatin1(extension);
        if (!isItemBelowRealFolders(path, file, ZVItemKind::RegularFile)) continue;
        QImageReader reader(file);
        QSize size = reader.size();
        usable = size.width() > 0 && size.height() > 0;
        if (usable) pages[i]->setThumbnail(ZVImage::createByReferencingFile(file));
        break;
      }
      if (!usable) dirty.push_back(Ref<Page>(pages[i].get()));
    }
    DictionaryPtr info = Comic::infoPListForPath(path);
    for (const Ref<Page>& page : dirtyPagesFromPackageInfo(info.get(), *comic))
      if (std::none_of(dirty.begin(), dirty.end(), [&](const Ref<Page>& p) { return p.get() == page.get(); }))
        dirty.push_back(page);
    if (!bringPicturesIn(*comic, path, storage, isTemplateDocumentType(type), error)) return false;
  }

  m_script = script;
  if (comic) m_comic = comic;
  m_loadWarnings.clear();
  if (!ignoredItems.isEmpty()) m_loadWarnings.push_back(ignoredItemsWarning(ignoredItems));
  for (const Value& warning : *warnings)
    if (DictionaryPtr entry = warning.dictionary()) m_loadWarnings.push_back(entry);
  m_dirtyPages = std::move(dirty);
  m_opensAsUntitledCopy = isTemplateDocumentType(type) || version < kZVComicLatestModelVersion;
  undoManager()->removeAllActions();
  return true;
}

// The package's pictures are copied into the working folder, the elements bound to the
// comic's pictures, and pictures nothing uses are dropped.
bool ZCKBaseDocument::bringPicturesIn(Comic& comic, const QString& packagePath, const QString& storage,
                                      bool isTemplate, Ref<Error>* error) {
  ImageManager* images = comic.imageManager();
  if (!images) return true;
  // A package's picture folder that is not a real folder is not used: its pictures are missing.
  const QString packaged = documentImagesFolder(packagePath);
  images->setPackagedImageDir(itemKindAtPath(packaged) == ZVItemKind::Other ? QString() : packaged);
  images->setWorkingImageDir(documentImagesFolder(storage));
  if (isTemplate) {
    images->markAllPackagedImagesAsInPackage();
    comic.setImportImages(!UserDefaults::standardUserDefaults().boolForKey(QStringLiteral("DontImportImages")));
  }
  if (!images->preservePackagedImages()) {
    setError(error, documentError(FileReadUnknownError,
                                  QStringLiteral("The document's pictures couldn't be put in its working folder."),
                                  documentImagesFolder(storage)));
    return false;
  }
  comic.reconnectImages();
  if (!m_readOnly) images->discardUnusedImagesAndDelete(true, {});
  return true;
}

void ZCKBaseDocument::documentDidRead() {
  if (!m_opensAsUntitledCopy) return;
  setFilePath(QString());
  setFileType(preferredSaveType());
}

bool ZCKBaseDocument::writeToContents(const QString& path, const QString& type, SaveOperationType, Ref<Error>* error) {
  if (type == ZCKArchiveUTIType) {
    // The package is written beside the archive's place (a private folder), packed, then removed.
    QString package = path + QStringLiteral(".package");
    bool ok = writeToContents(package, ZCKDocumentUTIType, SaveOperationType::SaveTo, error) &&
              ZVTarchive::archivePathToPathProgressDelegateProgressSelector(package, path, {}, error);
    FileManager::removeItem(package);
    return ok;
  }
  if (type != ZCKDocumentUTIType && type != ZCKTemplateUTIType) return false;
  if (!FileManager::createDirectory(path + QStringLiteral("/Contents"), true, error)) return false;
  if (!FileManager::writeFileAtomically(path + QStringLiteral("/Contents/PkgInfo"), "????????", error)) return false;
  if (!m_script->writeToPackage(path, error)) return false;
  if (m_comic && !writeComic(path, type, error)) return false;
  const std::vector<Ref<Page>> dirtyPages = m_dirtyPages;  // the save works on a snapshot
  DictionaryPtr info = packageInfo(m_comic.get(), dirtyPages);
  QByteArray plist = PropertyListSerialization::dataWithPropertyList(Value(info), PropertyListFormat::XML, error);
  if (plist.isEmpty()) return false;
  return FileManager::writeFileAtomically(path + QStringLiteral("/info.plist"), plist, error);
}

bool ZCKBaseDocument::writeComic(const QString& path, const QString& type, Ref<Error>* error) {
  SavingAsTemplateScope templateScope(*m_comic, type == ZCKTemplateUTIType);
  QString index = path + QStringLiteral("/index.xml.gz");
  if (!ZVXMLArchiver::archiveRootObjectToFileCustomNamespacePrefixUrl(Value(m_comic), index, QStringLiteral("xg"),
                                                                      QString::fromLatin1(zvxml::XGNamespaceURI))) {
    setError(error, Error::posix(EIO, index));
    return false;
  }
  if (!writePackageThumbnails(*m_comic, path, error)) return false;
  ImageManager* images = m_comic->imageManager();
  if (!images) return FileManager::createDirectory(documentImagesFolder(path), false, error);
  Ref<Error> copyError;
  if (images->copyImagesToPath(path, &copyError)) return true;
  setError(error, copyError ? copyError
                            : documentError(FileWriteUnknownError, QStringLiteral("The document's pictures couldn't be saved."),
                                            documentImagesFolder(path)));
  return false;
}

}  // namespace vg
