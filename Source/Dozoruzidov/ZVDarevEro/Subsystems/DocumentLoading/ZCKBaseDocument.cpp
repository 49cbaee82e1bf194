#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/ZCKBaseDocument.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/ModelClasses.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/PackageInfo.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/PackageThumbnails.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/Storage/WorkingStorage.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/TemplateLocalization.h"
#include "Dozoruzidov/ZVDarevEro/Logic/Imaging/ZCKComicImager.h"
#include "Dozoruzidov/ZVFoundation/ZVDocumentFileAccess.h"
#include "Dozoruzidov/ZVFoundation/ZVFileIOError.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVFoundation/ZVTarchive.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLArchiver.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLArchiverFormat.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Text/RichText.h"
#include "Platform/Foundation/RegularFile.h"
#include "Platform/ImageIO/ImageSource.h"

namespace vg {

VG_DEFINE_CLASS(ZCKBaseDocument)

namespace {
constexpr uint64_t OldestDocumentModelVersion = 100;
constexpr int32_t UnreadableDocumentArchiveError = -1006;

// The archive is there but could not be read: whatever the system last said is not why.
Ref<Error> damagedArchiveError(const QString& path) {
  return ZVFileIOError::fileIOErrorWithPathMessageSystemError(UnreadableDocumentArchiveError, path, QString(), 0);
}

bool isTemplateDocumentType(const QString& type) { return type == ZCKTemplateUTIType || type == ZCK2TemplateUTIType; }

bool fileStartsAsDocumentArchive(const QString& path) {
  // Opened without waiting: a pipe or device is no archive.
  struct stat st;
  const int fd = openRegularFileForReading(QFile::encodeName(path), &st, FinalLink::Follow);
  if (fd < 0) return false;
  char head[4] = {};
  const bool read = ::read(fd, head, 4) == 4;
  ::close(fd);
  // The file is there and readable: whatever it holds, no system error is the reason.
  errno = 0;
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

// An error of reading a document: the product's domain, code 0, the localised message
// as the failure reason (and as the description, for whoever shows it).
Ref<Error> readError(const QString& message, const QString& path) {
  QString text = Bundle::localizedString(message);
  auto info = makeDictionary({{LocalizedFailureReasonErrorKey, Value(text)}, {LocalizedDescriptionKey, Value(text)}});
  if (!path.isEmpty()) info->set(FilePathErrorKey, Value(path));
  return Error::create(ZCKDocumentErrorDomain, 0, info);
}
constexpr size_t UndoLevels = 200;

Ref<Error> notADocumentError(const QString& path) {
  return readError(QStringLiteral("It doesn't seem to be a valid document."), path);
}

// Any index the package holds, without choosing among them (nor saying which).
QString anyIndexXML(const QString& path) {
  for (const char* name : {"/index.xml", "/index.xml~", "/index-trad.xml", "/index-iso.xml"})
    if (QString found = Comic::validIndexXMLForBasePath(path + QLatin1String(name)); !found.isEmpty()) return found;
  return {};
}

// A package holds a script or a comic index.
bool holdsScriptOrIndex(const QString& path, const QString& index) {
  return isRegularFileItem(Script::scriptRTFForPath(path)) ||
         isItemBelowRealFolders(path, path + QStringLiteral("/Contents/Resources/en.lproj/script.rtf"),
                                ZVItemKind::RegularFile) ||
         !index.isEmpty();
}
}  // namespace

ZCKBaseDocument::ZCKBaseDocument() : m_script(make<Script>()) {
  registerModelClasses();
  m_script->setText(AttributedString::withString().get());
  auto undo = make<ZVCoalescingUndoManager>();
  undo->setLevelsOfUndo(UndoLevels);
  setUndoManager(undo);
  enableAutosave();
}

// The comic's undo tracking feeds the document's undo manager, except in a read-only document.
void ZCKBaseDocument::installComic(Ref<Comic> comic) {
  if (m_comic == comic) return;
  if (m_comic) {
    m_comic->endUndoTracking();
    m_comic->setUndoManager(nullptr);
  }
  m_comic = std::move(comic);
  if (!m_comic || m_readOnly) return;
  m_comic->setUndoManager(dynamic_cast<ZVCoalescingUndoManager*>(undoManager()));
  m_comic->beginUndoTracking();
  cleanPage(m_comic->masterPage());
}

void ZCKBaseDocument::setComic(Ref<Comic> comic) {
  installComic(std::move(comic));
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
  if (m_readOnly) {
    // Read only to be looked into: nothing of it was shown, nothing copied.
    WorkingStorage::remove(m_workingStorage);
  } else if (ImageManager* images = m_comic ? m_comic->imageManager() : nullptr) {
    // Pictures copied from this document paste after it has closed: its working folder
    // and its picture records stay until the program quits, the pictures unloaded.
    images->releaseLoadedImages();
    WorkingStorage::keepWithFolder(m_workingStorage, Ref<Object>(images));
  }
  m_workingStorage.clear();
}

void ZCKBaseDocument::markPageAsDirty(Page* page) {
  if (!page) return;
  for (const Ref<Page>& dirty : m_dirtyPages)
    if (dirty.get() == page) return;
  m_dirtyPages.push_back(Ref<Page>(page));
}

void ZCKBaseDocument::markDirtyPagesFrom(int64_t from, int64_t to) {
  if (!m_comic) return;
  const std::vector<Ref<Page>>& pages = m_comic->pages();
  const int64_t end = std::min<int64_t>(to, int64_t(pages.size()));
  for (int64_t i = std::max<int64_t>(from, 0); i < end; ++i) markPageAsDirty(pages[size_t(i)].get());
}

uint64_t ZCKBaseDocument::savedDocumentModelVersion(const QString& packagePath) {
  DictionaryPtr info = Comic::infoPListForPath(packagePath);
  Value version = info ? info->get(PackageInfoModelVersionKey) : Value();
  if (version.isNumber()) return uint64_t(std::max<int64_t>(0, version.toInt64()));
  ZVLogInfo("opening pre-2.1 file %@", packagePath);
  return OldestDocumentModelVersion;
}

bool ZCKBaseDocument::readFromContents(const QString& path, const QString& type, Ref<Error>* error) {
  bool isDirectory = false;
  FileManager::fileExists(path, &isDirectory);
  if (!isDirectory && !fileStartsAsDocumentArchive(path)) {
    setError(error, ZVFileIOError::fileIOErrorWithPath(UnreadableDocumentArchiveError, path));
    return false;
  }
  // A folder is looked into whole only once it shows itself a document.
  if (isDirectory && !holdsScriptOrIndex(path, anyIndexXML(path))) {
    setError(error, notADocumentError(path));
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

bool ZCKBaseDocument::readComicFromURL(const QString& path, const QString& type, Ref<Error>* error) {
  bool isDirectory = false;
  FileManager::fileExists(path, &isDirectory);
  if (!isDirectory && !fileStartsAsDocumentArchive(path)) {
    setError(error, ZVFileIOError::fileIOErrorWithPath(UnreadableDocumentArchiveError, path));
    return false;
  }
  const QString storage = workingStorage(error);
  if (storage.isEmpty()) return false;
  // An archive is unpacked aside, never over this document's working folder.
  QString package = path, unpacked;
  if (!isDirectory) {
    unpacked = WorkingStorage::createForDisplayName(QFileInfo(path).completeBaseName(), error);
    if (unpacked.isEmpty()) return false;
    Ref<Error> unpackError;
    QStringList skipped;
    if (!ZVTarchive::unarchivePathToPathProgressDelegate(path, unpacked, nullptr, &unpackError, &skipped)) {
      WorkingStorage::remove(unpacked);
      setError(error, unpackError ? unpackError : damagedArchiveError(path));
      return false;
    }
    package = unpacked;
  }
  const Ref<Script> script = m_script;
  const Ref<Comic> comic = m_comic;
  const bool untitledCopy = m_opensAsUntitledCopy;
  const bool read = readFromPackage(package, type, storage, error, {});
  if (!unpacked.isEmpty()) WorkingStorage::remove(unpacked);
  // The script stays this document's, and so does whether it opens as a copy.
  m_script = script;
  m_opensAsUntitledCopy = untitledCopy;
  if (read && m_comic && m_comic != comic) return true;
  if (read) setError(error, readError(QStringLiteral("The file holds no comic to start from."), path));
  return false;
}

bool ZCKBaseDocument::readArchiveOrPackage(const QString& path, bool isDirectory, const QString& type,
                                           const QString& storage, Ref<Error>* error) {
  m_readFromArchive = false;
  if (isDirectory) return readFromPackage(path, type, storage, error, specialItemsBelowFolder(path));
  // An archive is unpacked into the working folder, which is then read as the package.
  ZVLogDebug("Tarchive!");
  ZVLogInfo("opening comic archive at : %@ ...", path);
  ZVLogInfo("unarchiving comic to : %@ ...", storage);
  Ref<Error> unpackError;
  QStringList skipped;
  bool unpacked = ZVTarchive::unarchivePathToPathProgressDelegate(path, storage, nullptr, &unpackError, &skipped);
  if (!unpacked) {
    ZVLogError("unable to unarchive file: %@", path);
    // The unpacking's own reason, when it gave one, is what the user is told.
    if (unpackError) setError(error, unpackError);
  }
  bool ok = unpacked && readFromPackage(storage, ZCKDocumentUTIType, storage, error, skipped);
  if (!ok && error && !*error) setError(error, damagedArchiveError(path));
  // A document read from a single file is saved next in the preferred type.
  m_readFromArchive = ok;
  return ok;
}

bool ZCKBaseDocument::readFromPackage(const QString& path, const QString& type, const QString& storage,
                                      Ref<Error>* error, const QStringList& ignoredItems) {
  ZVLogInfo("opening comic package at path: %@ ...", path);
  ZVLogInfo("validating package...");
  // Only the package's own folders and regular files are used; links and special files
  // are ignored, with a warning. The index is chosen once per read.
  const QString index = Comic::indexXMLForPath(path);
  if (!holdsScriptOrIndex(path, index)) {
    setError(error, notADocumentError(path));
    return false;
  }
  ZVLogInfo("checking version of document...");
  if (Ref<Error> infoError; !Comic::infoPListForPath(path, &infoError) && infoError) {
    setError(error, readError(QStringLiteral("The document's information file (info.plist) is too large to read. %1")
                                  .arg(infoError->localizedFailureReason()),
                              path));
    return false;
  }
  uint64_t version = savedDocumentModelVersion(path);
  if (version > kZVComicLatestModelVersion) {
    ZVLogError("%@ is a future version (%ld) we don't understand", path, version);
    setError(error, readError(QStringLiteral("This file was created with a more recent version of the app."), path));
    return false;
  }

  // Everything is read aside and installed only when the whole read has succeeded.
  Ref<Script> script;
  if (isRegularFileItem(Script::scriptXMLForPath(path))) script = Script::scriptWithContentsOfFile(path);
  if (!script) script = make<Script>();
  // A template's script in the user's language comes first; else the package's own.
  std::optional<QByteArray> rtf;
  if (type == ZCKTemplateUTIType) {
    const QString localized = localizedTemplateResource(path, QStringLiteral("script.rtf"));
    if (!localized.isEmpty() && isItemBelowRealFolders(path, localized, ZVItemKind::RegularFile))
      rtf = readRegularFile(localized, ZVDocumentScriptMaximumBytes);
  }
  if (!rtf) rtf = readRegularFile(Script::scriptRTFForPath(path), ZVDocumentScriptMaximumBytes);
  if (rtf) script->setText(attributedStringFromRTF(*rtf).get());

  Ref<Comic> comic;
  std::vector<Ref<Page>> dirty;
  ArrayPtr warnings = makeArray();
  if (index.isEmpty()) {
    ZVLogInfo("no comic data found - assuming user is still working on their script");
  } else {
    ZVLogInfo("loading comic data...");
    comic = Comic::comicWithContentsOfIndexFile(index, warnings);
    if (!comic) {
      ZVLogError("unable to load comic from file: %@", index);
      setError(error, readError(QStringLiteral("Unable to load the Vignora data file."), path));
      return false;
    }
    ZVLogInfo("done loading comic data...");
    ZVLogInfo("loading page thumbnails...");
    const auto& pages = comic->pages();
    // A page without a usable stored thumbnail is stale.
    for (size_t i = 0; i < pages.size(); ++i) {
      QString base = path + QStringLiteral("/Thumbnails/") + pageThumbnailName(i);
      bool usable = false, found = false;
      for (const char* extension : {".jpg", ".tiff"}) {
        QString file = base + QString::fromLatin1(extension);
        if (!isItemBelowRealFolders(path, file, ZVItemKind::RegularFile)) continue;
        found = true;
        // Read as any picture of a document is: within the image layer's limits.
        usable = ImageSource::createWithURL(file) != nullptr;
        if (usable) pages[i]->setThumbnail(ZVImage::createByReferencingFile(file));
        break;
      }
      if (!found) ZVLogWarn("no thumbnail found for: %@", base);
      if (!usable) dirty.push_back(Ref<Page>(pages[i].get()));
    }
    readTemplatePageThumbnails(*comic, path, isTemplateDocumentType(type));
    if (isTemplateDocumentType(type)) {
      // A new comic from the template: its texts in the user's language, no history,
      // and the first page's picture made afresh.
      ZVLogInfo("creating new comic from template...");
      applyTemplateLocalization(*comic, path);
      comic->resetRevisionHistory();
      if (!pages.empty() && std::none_of(dirty.begin(), dirty.end(), [&](const Ref<Page>& p) { return p.get() == pages[0].get(); }))
        dirty.push_back(Ref<Page>(pages[0].get()));
    }
    DictionaryPtr info = Comic::infoPListForPath(path);
    for (const Ref<Page>& page : dirtyPagesFromPackageInfo(info.get(), *comic))
      if (std::none_of(dirty.begin(), dirty.end(), [&](const Ref<Page>& p) { return p.get() == page.get(); }))
        dirty.push_back(page);
    if (!bringPicturesIn(*comic, path, storage, isTemplateDocumentType(type), error)) return false;
  }

  m_script = script;
  if (comic) installComic(comic);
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

QString ZCKBaseDocument::preferredSaveType() {
  return UserDefaults::standardUserDefaults().boolForKey(QStringLiteral("NewDocumentSaveAsPackage")) ? ZCKDocumentUTIType
                                                                                                      : ZCKArchiveUTIType;
}

void ZCKBaseDocument::documentDidRead() {
  if (m_readFromArchive) setFileType(classPreferredSaveType());
  if (!m_opensAsUntitledCopy) return;
  setFilePath(QString());
  setFileType(classPreferredSaveType());
}

bool ZCKBaseDocument::writeToContents(const QString& path, const QString& type, SaveOperationType,
                                      Ref<Error>* error) {
  return writeContents(path, type, nullptr, error);
}

bool ZCKBaseDocument::prepareContents(const QString& path, const QString& type, SaveOperationType,
                                      ContentsFinisher* finisher, Ref<Error>* error) {
  return writeContents(path, type, finisher, error);
}

// The index, script, thumbnails and information are written here. With a finisher,
// copying the pictures and packing an archive are left to it, which needs no state of
// the document; without one, the pictures are copied while the thumbnails are encoded.
bool ZCKBaseDocument::writeContents(const QString& path, const QString& type, ContentsFinisher* finisher,
                                    Ref<Error>* error) {
  if (type == ZCKArchiveUTIType) {
    // The package is written beside the archive's place (a private folder), packed, then removed.
    const QString package = path + QStringLiteral(".package");
    ContentsFinisher copyPictures;
    if (!writePackage(package, ZCKDocumentUTIType, {.temporary = true}, finisher ? &copyPictures : nullptr, error)) {
      FileManager::removeItem(package);
      return false;
    }
    ContentsFinisher pack = [package, path, copyPictures](Ref<Error>* finishError) {
      bool ok = (!copyPictures || copyPictures(finishError)) &&
                ZVTarchive::archivePathToPathProgressDelegateProgressSelector(package, path, {}, finishError);
      FileManager::removeItem(package);
      return ok;
    };
    if (!finisher) return pack(error);
    *finisher = std::move(pack);
    return true;
  }
  if (type == ZCKTemplateUTIType) {
    ZVLogInfo("saving template to path: %@ ...", path);
    if (!writePackage(path, type, {.replacedPackage = replacedItemPath()}, nullptr, error)) return false;
    if (m_comic && UserDefaults::standardUserDefaults().boolForKey(QStringLiteral("ZCKEmitLocalizableTemplates")))
      emitTemplateLocalization(*m_comic, path);  // a help for translators: its failure fails nothing
    return true;
  }
  if (type != ZCKDocumentUTIType) return false;
  return writePackage(path, type, {.replacedPackage = replacedItemPath()}, finisher, error);
}

bool ZCKBaseDocument::writePackage(const QString& path, const QString& type, const PackageFileSources& sources,
                                   ContentsFinisher* copyPictures, Ref<Error>* error) {
  if (!FileManager::createDirectory(path + QStringLiteral("/Contents"), true, error)) return false;
  if (!FileManager::writeFileAtomically(path + QStringLiteral("/Contents/PkgInfo"), "????????", error)) return false;
  if (!m_script->writeToPackage(path, error)) return false;
  // The save works on a snapshot: the information names the pages that were stale when it began.
  const std::vector<Ref<Page>> dirtyPages = m_dirtyPages;
  // A page queued for cleaning and not yet rendered is as stale as one still waiting.
  std::vector<Ref<Page>> stale = dirtyPages;
  for (const Ref<ZCKPageCleaningOperation>& operation : m_cleaningQueue)
    if (!operation->isCancelled() && operation->page()) stale.push_back(Ref<Page>(operation->page()));
  if (m_comic && !writeComic(path, type, sources, stale, copyPictures != nullptr, error)) return false;
  if (!m_comic) writeScriptPreview(path);
  DictionaryPtr info = packageInfo(m_comic.get(), dirtyPages);
  QByteArray plist = PropertyListSerialization::dataWithPropertyList(Value(info), PropertyListFormat::XML, error);
  if (plist.isEmpty()) return false;
  if (!FileManager::writeFileAtomically(path + QStringLiteral("/info.plist"), plist, error)) return false;
  if (m_comic && copyPictures) *copyPictures = picturesCopier(path, type == ZCKTemplateUTIType, sources);
  return true;
}

namespace {

// Copies the pictures into the package's "Images", or makes it empty when there are none.
bool copyPicturesToPackage(ImageManager* images, const QString& path, bool asTemplate, const PackageFileSources& sources,
                           Ref<Error>* error) {
  if (!images) return FileManager::createDirectory(documentImagesFolder(path), false, error);
  Ref<Error> copyError;
  if (images->copyImagesToPath(path, asTemplate, &copyError, sources)) return true;
  setError(error, copyError ? copyError
                            : documentError(FileWriteUnknownError, QStringLiteral("The document's pictures couldn't be saved."),
                                            documentImagesFolder(path)));
  return false;
}

}  // namespace

// The image manager takes its records under its lock, so this may run on a worker while
// the user goes on editing; it needs nothing of the comic.
ZCKBaseDocument::ContentsFinisher ZCKBaseDocument::picturesCopier(const QString& path, bool asTemplate,
                                                                  const PackageFileSources& sources) const {
  Ref<ImageManager> images(m_comic->imageManager());
  return [images, path, asTemplate, sources](Ref<Error>* error) {
    return copyPicturesToPackage(images.get(), path, asTemplate, sources, error);
  };
}

// A document without a comic shows the start of its script as its preview.
void ZCKBaseDocument::writeScriptPreview(const QString& path) {
  ZCKComicImager imager;
  Ref<ZVImage> preview = imager.imageOfScriptWithMaximumSize(m_script.get(), {512, 512});
  if (!preview) return;
  const QString folder = path + QStringLiteral("/QuickLook");
  Ref<Error> error;
  if (!FileManager::createDirectory(folder, false, &error) && !QFileInfo(folder).isDir()) {
    ZVLogError("unable to create %@: %@", folder, error);
    return;
  }
  const QString file = folder + QStringLiteral("/Thumbnail.png");
  if (!FileManager::writeFileAtomically(file, preview->PNGRepresentation()))
    ZVLogError("unable to write thumbnail %@ to %@", preview, file);
}

bool ZCKBaseDocument::writeComic(const QString& path, const QString& type, const PackageFileSources& sources,
                                 const std::vector<Ref<Page>>& stale, bool picturesLater, Ref<Error>* error) {
  const bool asTemplate = type == ZCKTemplateUTIType;
  SavingAsTemplateScope templateScope(*m_comic, asTemplate);
  QString storage = workingStorage(error);
  if (storage.isEmpty()) return false;
  // The index, and the pictures unless a finisher copies them, are written while the
  // rendered thumbnails are encoded.
  auto indexAndPictures = [&](Ref<Error>* failure) {
    QString index = path + QStringLiteral("/index.xml.gz");
    if (!ZVXMLArchiver::archiveRootObjectToFileCustomNamespacePrefixUrl(Value(m_comic), index, QStringLiteral("xg"),
                                                                        QString::fromLatin1(zvxml::XGNamespaceURI))) {
      setError(failure, Error::posix(failedWriteCode(index), index));
      return false;
    }
    return picturesLater || copyPicturesToPackage(m_comic->imageManager(), path, asTemplate, sources, failure);
  };
  // Rendered thumbnails stay on their pages, which are then no longer stale.
  std::vector<Page*> rendered;
  bool written = writePackageThumbnails(*m_comic, path, storage + QStringLiteral("/Thumbnails"), sources, stale, rendered,
                                        error, indexAndPictures);
  std::erase_if(m_dirtyPages, [&](const Ref<Page>& page) {
    return std::find(rendered.begin(), rendered.end(), page.get()) != rendered.end();
  });
  // The pages strip shows what the save rendered.
  for (Page* page : rendered) announcePageThumbnail(page);
  return written;
}

}  // namespace vg
