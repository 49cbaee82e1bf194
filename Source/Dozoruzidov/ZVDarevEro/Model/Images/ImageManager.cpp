/*
 * Holds a comic's picture records by identifier, with a handle for each, and moves picture files
 * between their original places, the working folder and the saved package. A request for a picture
 * goes from the identifier to its record, then to a file in the working folder or outside, and
 * ends in a decoded picture or a substitute. Identifiers with no record are looked up as names of
 * built-in pictures. The tables and folder paths share one recursive lock, since locked methods
 * call one another. The working folder has to be set before pictures can be copied in, and records
 * become part of the document only once their file is in place.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageFile.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHandle.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImagePaths.h"
#include "Dozoruzidov/ZVDarevEro/Model/ModelDecoding.h"
#include "Dozoruzidov/ZVFoundation/ZVDocumentFileAccess.h"
#include "Dozoruzidov/ZVFoundation/ZVFileIOError.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVFoundation/ZVNotificationCenter.h"
#include "Dozoruzidov/ZVFoundation/ZVStringAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"

namespace vg {

VG_DEFINE_CLASS(ImageManager)

const QString CKImageFileReplacedNotification = QStringLiteral("CKImageFileReplacedNotification");

namespace {

// A file written where a picture was decoded before (a closed document's working folder
// of the same name, a freed name) is a new picture: the decoded one is forgotten.
bool copyPictureFile(const QString& source, const QString& destination, qint64 maximumBytes, Ref<Error>* error = nullptr,
                     bool followSourceLink = false) {
  // The decoded picture is forgotten only after the copy has succeeded; a failed copy returns
  // before the cache is touched.
  if (!copyRegularFile(source, destination, maximumBytes, error, followSourceLink)) return false;
  ZVImageRep::uncacheImageWithKey(destination);
  return true;
}

bool writePictureFile(const QString& path, const QByteArray& data) {
  if (!FileManager::writeFileAtomically(path, data)) return false;
  ZVImageRep::uncacheImageWithKey(path);
  return true;
}

// A picture copy that failed: a full disk says so and where; anything else is the
// copy error of the document's own kind.
Ref<Error> copyFailure(const Ref<Error>& copyError, const QString& destination) {
  // A copy error from another domain, or none at all, counts as EIO, so a foreign error number is
  // not mistaken for a POSIX one.
  const int code = copyError && copyError->domain() == POSIXErrorDomain ? int(copyError->code()) : EIO;
  if (const int full = diskFullOrCode(destination, code); isDiskFullCode(full)) return Error::posix(full, destination);
  return ZVFileIOError::fileIOErrorWithPath(ZVFileIOErrorCannotCopyFile, destination);
}
const QString ImagesKey = QStringLiteral("images");
// The path of a record whose picture comes from the application's picture catalogue.
const QString CataloguePrefix = QStringLiteral("assets://");
using Lock = std::lock_guard<std::recursive_mutex>;

// Lower case and composed form make names equal that some file systems treat as one file:
// "Photo.PNG" and "photo.png" give the same key, as do an accented letter stored as one character
// and as letter plus accent.
QString foldName(const QString& name) { return name.toLower().normalized(QString::NormalizationForm_C); }

// Temporary files and photo-library stores, whose pictures are always copied in.
bool isUnstablePath(const QString& path) {
  return isTemporaryPath(path) || path.contains(QStringLiteral("photoslibrary")) ||
         path.contains(QStringLiteral("iLifeAssetManagement/assets/sub"));
}
}  // namespace

Ref<ImageManager> ImageManager::createForComic(Comic* comic) {
  auto m = make<ImageManager>();
  m->setComic(comic);
  return m;
}

// The pending call holds the manager only weakly and would find nothing after this; cancelling
// takes it off the run loop as well.
ImageManager::~ImageManager() {
  if (m_pendingNotification) RunLoop::cancelPerform(m_pendingNotification);
}

// The strong reference taken here ends with the call, so the pointer is good only while someone
// else keeps the comic alive. Null when the comic is gone.
Comic* ImageManager::comic() const { return dynamic_cast<Comic*>(m_comic.lock().get()); }
void ImageManager::setComic(Comic* comic) { m_comic = WeakRef<Object>(comic); }

QString ImageManager::workingImageDir() const {
  Lock lock(m_lock);
  return m_workingImageDir;
}

QString ImageManager::packagedImageDir() const {
  Lock lock(m_lock);
  return m_packagedImageDir;
}

void ImageManager::setPackagedImageDir(const QString& path) {
  Lock lock(m_lock);
  m_packagedImageDir = path;
}

bool ImageManager::workingFolderIsReal() const { return isRealFolder(workingImageDir()); }

// Callers take an empty result as a refusal of the name and must test for it before they touch a
// file.
QString ImageManager::workingPathForName(const QString& name) const {
  return joinInsideFolder(workingImageDir(), name);
}

namespace {
// The managers given a working folder: those of the documents this process has open.
std::mutex openManagersLock;
// Allocated once and never destroyed, so the list can still be used while other static objects are
// torn down at exit. Callers hold openManagersLock.
std::vector<WeakRef<ImageManager>>& openManagers() {
  static auto* managers = new std::vector<WeakRef<ImageManager>>;
  return *managers;
}

// Expired entries are pruned on each registration, which keeps the list from growing as documents
// close. Comparing identities lets a manager whose folder is set a second time keep its single
// entry.
void registerOpenManager(ImageManager* manager) {
  std::lock_guard<std::mutex> guard(openManagersLock);
  auto& managers = openManagers();
  std::erase_if(managers, [](const WeakRef<ImageManager>& m) { return m.expired(); });
  for (const auto& m : managers)
    if (m.identity() == manager) return;
  managers.emplace_back(manager);
}

template <class Match>
Ref<ImageManager> openManagerWhere(const QString& folder, Match match) {
  if (folder.isEmpty()) return nullptr;
  // Both sides are cleaned before they are compared, so "/a/b/" and "/a/b" are the same folder.
  const QString wanted = QDir::cleanPath(folder);
  // Strong references are gathered under the list lock and questioned after it is released. Asking
  // a manager for its folder takes that manager's own lock, and dropping a last reference runs its
  // destructor; neither should happen while the list is locked.
  std::vector<Ref<ImageManager>> live;
  {
    std::lock_guard<std::mutex> guard(openManagersLock);
    for (const auto& m : openManagers())
      if (Ref<ImageManager> manager = m.lock()) live.push_back(manager);
  }
  // A closed document's manager may outlive it; its working folder went with it.
  for (const Ref<ImageManager>& manager : live) {
    const QString own = match(*manager);
    if (!own.isEmpty() && QDir::cleanPath(own) == wanted && isRealFolder(manager->workingImageDir())) return manager;
  }
  return nullptr;
}
}  // namespace

Ref<ImageManager> ImageManager::openManagerWithWorkingImageDir(const QString& folder) {
  return openManagerWhere(folder, [](const ImageManager& m) { return m.workingImageDir(); });
}

Ref<ImageManager> ImageManager::openManagerWithPackagedImageDir(const QString& folder) {
  return openManagerWhere(folder, [](const ImageManager& m) { return m.packagedImageDir(); });
}

void ImageManager::setWorkingImageDir(const QString& path) {
  // Registered before m_lock is taken, so the list lock is not acquired inside a manager's lock.
  registerOpenManager(this);
  if (!FileManager::fileExists(path)) {
    ZVLogInfo("creating working image dir %@", path);
    Ref<Error> error;
    if (!FileManager::createDirectory(path, true, &error)) ZVLogFatal("cannot create: %@", Value(error.get()));
  }
  Lock lock(m_lock);
  m_workingImageDir = path;
  // Pictures of the document follow the folder: with a new folder "/w/new", the record named
  // "cat.png" now points to "/w/new/cat.png". Records of outside files keep their paths.
  for (const auto& file : m_images)
    if (file->inPackage()) file->setPath(joinInsideFolder(path, file->name()));
}

// Packaged names.

void ImageManager::addPackagedFilename(const QString& name) {
  Lock lock(m_lock);
  // Nothing here takes a name out again, so a name stays taken after its picture has been
  // discarded.
  m_packagedFilenames.insert(foldName(name));
}

bool ImageManager::hasPackagedFilename(const QString& name) const {
  Lock lock(m_lock);
  return m_packagedFilenames.contains(foldName(name));
}

// A name is taken if a record of the document claimed it, even when its file is not in the working
// folder yet, or if something of that name lies there. The link test also catches a link whose
// target is gone.
bool ImageManager::fileExists(const QString& name) const {
  if (hasPackagedFilename(name)) return true;
  QString path = workingPathForName(name);
  return !path.isEmpty() && (FileManager::fileExists(path) || QFileInfo(path).isSymLink());
}

// Tries the plain name, then numbered ones: with "cat.png" and "cat-1.png" taken, the result is
// "cat-2.png". After 100000 numbered tries it gives up with an empty string, which is also how a
// base that never makes a usable name ends. The name is not reserved, so callers hold m_lock from
// here until they have called addPackagedFilename.
QString ImageManager::freeNameForBaseExtension(const QString& base, const QString& extension) const {
  QString name = base + u'.' + extension;
  for (int i = 1; fileExists(name) || !isSafeImageFileName(name); ++i) {
    name = QStringLiteral("%1-%2.%3").arg(base).arg(i).arg(extension);
    if (i > 100000) return {};
  }
  return name;
}

// Lookups.

Ref<ImageFile> ImageManager::imageFileForID(const QString& imageID) {
  // The document's own records come first; an identifier without one is then read as the name of a
  // built-in picture. That is why handles for built-in pictures can carry a name as their
  // identifier.
  Lock lock(m_lock);
  if (auto it = m_images.find(imageID); it != m_images.end()) return *it;
  if (Ref<ImageFile> bundled = imageFileWithName(imageID)) return bundled;
  ZVLogError("unable to locate file for imageID: '%@'", imageID);
  return nullptr;
}

Ref<ImageFile> ImageManager::imageFileWithName(const QString& name) {
  Lock lock(m_lock);
  if (auto it = m_bundledImages.find(name); it != m_bundledImages.end()) return *it;
  // Built-in pictures are resource files; each part of the name is one path component.
  QStringList parts = name.split(u'/');
  // One unusable part refuses the whole name, before any path is built from it.
  for (const QString& part : parts)
    if (!isSafeImageFileName(part)) return nullptr;
  // For "buttons/ok" the folder becomes "buttons" under the resources and the file name "ok"; "ok"
  // is tried as it stands, then with each extension below in turn.
  QString fileName = parts.takeLast();
  QString folder = Bundle::resourcePath();
  for (const QString& part : parts) folder = joinInsideFolder(folder, part);
  QString found;
  auto tryName = [&](const QString& candidate) {
    QString path = joinInsideFolder(folder, candidate);
    bool isDir = false;
    if (!path.isEmpty() && FileManager::fileExists(path, &isDir) && !isDir) found = path;
    return !found.isEmpty();
  };
  if (!folder.isEmpty() && !tryName(fileName)) {
    // The extension is dropped before others are tried, so "ok.gif" can be answered by "ok.png". A
    // name such as ".ok" has nothing before its dot, and is then used whole.
    QString base = QFileInfo(fileName).completeBaseName();
    if (base.isEmpty()) base = fileName;
    for (const char* ext : {"png", "jpg", "pdf", "bmp"})
      if (tryName(base + u'.' + QString::fromUtf8(ext))) break;
  }
  // Then the application's picture catalogue (named pictures, never paths).
  if (found.isEmpty() && !folder.isEmpty() && ZVImage::imageNamed(fileName)) found = CataloguePrefix + fileName;
  if (found.isEmpty()) {
    ZVLogError("Unable to locate image named '%@'", name);
    return nullptr;
  }
  auto file = ImageFile::createWithPath(found);
  // Stored under the name asked for, not the file found, so the next request skips the search.
  // Failures are not stored and are searched for again.
  m_bundledImages.insert(name, file);
  return file;
}

Ref<ImageHandle> ImageManager::handleForID(const QString& imageID) {
  if (imageID.isEmpty()) return nullptr;
  Lock lock(m_lock);
  // Only the document's handles are kept in the table; for a built-in picture each call makes a
  // new handle.
  if (auto it = m_handles.find(imageID); it != m_handles.end()) return *it;
  return imageWithName(imageID);
}

Ref<ImageHandle> ImageManager::handleForName(const QString& name) {
  Lock lock(m_lock);
  // A linear search by exact, case-sensitive name. A picture of the document hides a built-in one
  // with the same name, because the built-in lookup runs only when no record matches.
  for (auto it = m_handles.begin(); it != m_handles.end(); ++it) {
    auto file = m_images.value(it.key());
    if (file && file->name() == name) return *it;
  }
  return imageWithName(name);
}

Ref<ImageHandle> ImageManager::imageWithName(const QString& name) {
  Lock lock(m_lock);
  if (!imageFileWithName(name)) {
    ZVLogError("Unable to find the image named '%@'", name);
    return nullptr;
  }
  // The name doubles as the identifier: imageFileForID finds no record for it and falls back to
  // the built-in lookup. The handle is not entered in m_handles, so discarding unused pictures
  // does not concern it.
  auto handle = ImageHandle::createWithManager(this, name);
  handle->setBundledImage(true);
  return handle;
}

QString ImageManager::pathForID(const QString& imageID) {
  auto f = imageFileForID(imageID);
  return f ? f->path() : QString();
}

QString ImageManager::originalPathForID(const QString& imageID) {
  auto f = imageFileForID(imageID);
  return f ? f->originalPath() : QString();
}

QString ImageManager::nameForID(const QString& imageID) {
  auto f = imageFileForID(imageID);
  return f ? f->name() : QString();
}

QString ImageManager::imagePathForID(const QString& imageID) {
  auto f = imageFileForID(imageID);
  if (!f) return {};
  // For a picture of the document the path is worked out from the current folder and the record's
  // name, whatever path the record holds.
  return f->inPackage() ? workingPathForName(f->name()) : f->path();
}

Ref<ZVImage> ImageManager::imageForID(const QString& imageID) {
  // The lock stays held through the load, so two threads asking for the same picture do not both
  // decode it. An unknown identifier gets the substitute picture.
  Lock lock(m_lock);
  Ref<ImageFile> file = imageFileForID(imageID);
  if (!file) return ImageFile::substituteImageFile()->image();
  if (Ref<ZVImage> loaded = file->image()) return loaded;
  return loadImage(*file);
}

// Unlike imageFileForID this does not fall back to built-in pictures: null means that the document
// has no such record.
Ref<ImageFile> ImageManager::documentImageFileForID(const QString& imageID) const {
  Lock lock(m_lock);
  return m_images.value(imageID);
}

std::vector<QString> ImageManager::imageIDs() const {
  Lock lock(m_lock);
  return std::vector<QString>(m_images.keyBegin(), m_images.keyEnd());
}

// Null handles and those without a record are left out, and a picture given twice appears once,
// since entries are keyed by identifier. The package folder is entered only when there is one.
DictionaryPtr ImageManager::imageDirectoryForHandles(const std::vector<Ref<ImageHandle>>& handles) {
  auto images = makeDictionary({});
  for (const Ref<ImageHandle>& handle : handles) {
    if (!handle) continue;
    Ref<ImageFile> file = imageFileForID(handle->imageID());
    if (!file) continue;
    images->set(handle->imageID(),
                Value(makeDictionary({{QStringLiteral("name"), Value(file->name())}, {QStringLiteral("path"), Value(file->path())}})));
  }
  auto directory = makeDictionary({{ImageDirectoryWorkingImageDirKey, Value(workingImageDir())},
                                   {ImageDirectoryImagesKey, Value(images)}});
  if (!packagedImageDir().isEmpty()) directory->set(ImageDirectoryPackageImageDirKey, Value(packagedImageDir()));
  return directory;
}

// Each handle is listed once, in the order of first use, however many elements share it.
std::vector<Ref<ImageHandle>> ImageManager::handlesOfImagesUsedByElements(const std::vector<Element*>& elements) {
  Lock lock(m_lock);
  std::vector<Ref<ImageHandle>> out;
  for (Element* e : elements) {
    if (!e) continue;
    for (const Value& v : e->imageHandles()) {
      auto h = v.asRef<ImageHandle>();
      if (h && std::find(out.begin(), out.end(), h) == out.end()) out.push_back(h);
    }
  }
  return out;
}

// Loading.

namespace {
Ref<ZVImage> validImageAt(const QString& path) {
  // A pipe or device is never opened: it could block or never end.
  if (!isRegularFileFollowingLinks(path)) return nullptr;
  Ref<ZVImage> image = ZVImage::createByReferencingFile(path);
  // Null for a file that cannot be read as a picture, so other methods also use this as the test
  // that a file may be copied into the document.
  return image && image->isValid() ? image : nullptr;
}
}  // namespace

// Picks the source by the kind of record. One marked missing goes straight to the substitute; a
// catalogue picture is fetched by name; a picture of the document is read from the working folder,
// then through reconnect; an outside picture is read from its path, then from its original path.
// The result is stored in the record, so imageForID comes here only while the record holds no
// picture.
Ref<ZVImage> ImageManager::loadImage(ImageFile& file) {
  Ref<ZVImage> image;
  if (file.isMissing()) {
    image = nullptr;
  } else if (file.path().startsWith(CataloguePrefix)) {
    image = isSafeImageFileName(file.name()) ? ZVImage::imageNamed(file.name()) : nullptr;
    if (image) {
      file.setImage(image.get());
      return image;
    }
  } else if (file.inPackage()) {
    image = validImageAt(workingPathForName(file.name()));
    if (!image) image = reconnect(file);
  } else {
    image = validImageAt(file.path());
    if (!image && !file.originalPath().isEmpty()) {
      image = validImageAt(file.originalPath());
      // The record now names the place that worked, so later loads and saves go there directly.
      if (image) file.setPath(file.originalPath());
    }
  }
  if (image) {
    // Orientation 1 is the Exif value for an upright picture, so the pixels are shown as stored.
    if (file.ignoreImageOrientation()) image->updateOrientation(1);
    file.setImage(image.get());
    return image;
  }
  ZVLogWarn("unable to load image for file: %@", file.description());
  Ref<ZVImage> substitute = ImageFile::substituteImageFile()->image();
  // Keeping the substitute in the record stops each draw from searching the disk again.
  // releaseLoadedImages clears it, and the next request then makes a new attempt.
  file.setImage(substitute.get());
  return substitute;
}

// Looks for a picture of the document whose working file did not load, and takes the first
// candidate that reads as a picture. The copy into the working folder may fail without losing the
// picture: the error is logged and the picture found is still returned.
Ref<ZVImage> ImageManager::reconnect(ImageFile& file) {
  QString working = workingImageDir();
  for (const QString& candidate : {file.path(), file.originalPath(), workingPathForName(file.name())}) {
    // Not even converted unless a regular file: a pipe or device could block or never end.
    if (!isRegularFileFollowingLinks(candidate)) continue;
    QString source = candidate, copyName = file.name();
    // A converted file has its own name, usually with another extension, so the record's name has
    // to follow it.
    if (ZVImage::fileNeedsConversion(candidate)) {
      source = ZVImage::convertFileAtPath(candidate);
      copyName = QFileInfo(source).fileName();
    }
    Ref<ZVImage> image = validImageAt(source);
    if (!image) continue;
    QString destination = joinInsideFolder(working, copyName);
    bool copied = false;
    // A candidate that already lies at the destination is not copied onto itself.
    if (!destination.isEmpty() && destination != source) {
      Ref<Error> error;
      copied = workingFolderIsReal() &&
               copyPictureFile(source, destination, ZVDocumentPictureMaximumBytes, &error, true);
      if (!copied) ZVLogError("Failed to copy image to %@. Error: %@", destination, Value(error.get()));
    }
    // The converted file is removed only once its copy is in the working folder; if the copy
    // failed, it is the only one there is and the record goes on pointing to it.
    if (copied && source != candidate) {  // a converted copy, taken in
      FileManager::removeItem(source);
      source = destination;
    }
    file.setPath(source);
    file.setName(copyName);
    ZVLogWarn("Missing image '%@' reconected to '%@'", copyName, source);
    scheduleReplacedNotification();
    return image;
  }
  return nullptr;
}

// Each call cancels the waiting one and starts the delay again, so ten pictures reconnected in
// quick succession lead to a single notification about 0.1 seconds after the last. The weak
// reference lets the manager go while a call waits.
void ImageManager::scheduleReplacedNotification() {
  if (m_pendingNotification) RunLoop::cancelPerform(m_pendingNotification);
  WeakRef<ImageManager> weak(this);
  m_pendingNotification = RunLoop::performAfterDelay(0.1, [weak] {
    if (Ref<ImageManager> self = weak.lock()) {
      // Cleared before posting, so that a reconnection caused by an observer does not try to
      // cancel the call that is already running.
      self->m_pendingNotification = 0;
      self->postImageFileReplacedNotification();
    }
  });
}

void ImageManager::postImageFileReplacedNotification() {
  ZVNotificationCenter::defaultCenter().postNotificationNameObjectOnMainThread(CKImageFileReplacedNotification, comic(), true);
}

// Storage.

bool ImageManager::shouldImport(const QString& path) const {
  // A file already in the working folder is never copied onto itself. Otherwise unstable places
  // are always copied in, and for the rest the comic's setting decides; without a comic they stay
  // where they are.
  if (pathIsInsideFolder(path, workingImageDir())) return false;
  Comic* c = comic();
  return isUnstablePath(path) || (c && c->importImages());
}

Ref<ImageHandle> ImageManager::trackImageAtLocation(const QString& path, Ref<Error>* error) {
  QString resources = Bundle::resourcePath();
  // A file among the resources is tracked as a built-in picture under its relative name: with
  // resources in "/app/res", the file "/app/res/buttons/ok.png" becomes "buttons/ok.png". The
  // length test keeps the resource folder itself from giving an empty name.
  if (pathIsInsideFolder(path, resources) && path.size() > resources.size() + 1)
    return imageWithName(QDir::cleanPath(path).mid(QDir::cleanPath(resources).size() + 1));
  return trackImageAtLocationWithID(path, stringWithUUID(), error);
}

// Tracks a file under a given identifier, either by copying it into the working folder or by
// referring to it where it is. An error is filled in only for a failed copy; an unusable
// identifier simply gives null.
Ref<ImageHandle> ImageManager::trackImageAtLocationWithID(const QString& givenPath, const QString& imageID, Ref<Error>* error) {
  if (!isSafeImageIdentifier(imageID)) return nullptr;
  Lock lock(m_lock);
  // From here on the converted file is the one judged for import and copied, not the file given.
  QString path = ZVImage::fileNeedsConversion(givenPath) ? ZVImage::convertFileAtPath(givenPath) : givenPath;
  Ref<ImageFile> file;
  if (shouldImport(path)) {
    ZVLogInfo("importing image: %@", path);
    QFileInfo info(path);
    // Only the last extension is split off: "a.b.png" gives the base "a.b" and the extension
    // "png", so a numbered name becomes "a.b-1.png".
    QString name = freeNameForBaseExtension(info.completeBaseName(), info.suffix());
    QString destination = workingPathForName(name);
    Ref<Error> copyError;
    if (!destination.isEmpty()) FileManager::removeItem(destination);
    if (destination.isEmpty() || !workingFolderIsReal() ||
        !copyPictureFile(path, destination, ZVDocumentPictureMaximumBytes, &copyError, true)) {
      ZVLogWarn("failed to save file: %@ in temp file: %@ error: %@", path, destination, Value(copyError.get()));
      if (error) *error = ZVFileIOError::fileIOErrorWithPath(ZVFileIOErrorCannotCopyFile, destination);
      return nullptr;
    }
    // The name is claimed only after the copy succeeded, so a failed import leaves it free.
    addPackagedFilename(name);
    file = ImageFile::createWithName(name);
    // The file the caller gave is remembered, not the converted copy, which is removed below.
    // reconnect and saving fall back to this path when the working copy is lost.
    file->setOriginalPath(path == givenPath ? path : givenPath);
    file->setPath(destination);
    if (path != givenPath) FileManager::removeItem(path);  // a converted copy, taken in
  } else {
    file = ImageFile::createWithPath(path);
    // A file that already lies in the working folder becomes a picture of the document without a
    // copy.
    file->setInPackage(pathIsInsideFolder(path, workingImageDir()));
    ZVLogInfo("Not importing image at path %@ - in package : %d", path, Value(int(file->inPackage())));
  }
  // Both tables use the same identifiers; discarding walks the handles and removes the records by
  // the same key. An entry that already has this identifier is replaced.
  m_images.insert(imageID, file);
  auto handle = ImageHandle::createWithManager(this, imageID);
  m_handles.insert(imageID, handle);
  return handle;
}

Ref<ImageHandle> ImageManager::trackExternalImageFileWithID(const ImageFile& source, const QString& imageID) {
  if (!isSafeImageIdentifier(imageID) || source.path().isEmpty()) return nullptr;
  // Takes over the paths and the orientation setting of a record from elsewhere; the file itself
  // is neither copied nor checked.
  auto file = ImageFile::createWithPath(source.path());
  file->setOriginalPath(source.originalPath());
  file->setIgnoreImageOrientation(source.ignoreImageOrientation());
  Lock lock(m_lock);
  m_images.insert(imageID, file);
  auto handle = ImageHandle::createWithManager(this, imageID);
  m_handles.insert(imageID, handle);
  return handle;
}

Ref<ImageHandle> ImageManager::cacheImageData(const QByteArray& data, const QString& extension, Ref<Error>* error) {
  Lock lock(m_lock);
  // The first pasted bitmap becomes "pastedImage.tiff", the next "pastedImage-1.tiff". The lock is
  // held until the name is claimed below, so two pastes cannot get the same one.
  QString name = freeNameForBaseExtension(QStringLiteral("pastedImage"), extension);
  QString path = workingPathForName(name);
  if (path.isEmpty() || !writePictureFile(path, data)) {
    if (error) *error = ZVFileIOError::fileIOErrorWithPath(ZVFileIOErrorCannotWriteFile, path);
    ZVLogError("failed to cache image data to file: %@", path);
    return nullptr;
  }
  auto file = ImageFile::createWithPath(path);
  file->setInPackage(true);
  addPackagedFilename(name);
  QString imageID = stringWithUUID();
  m_images.insert(imageID, file);
  auto handle = ImageHandle::createWithManager(this, imageID);
  m_handles.insert(imageID, handle);
  return handle;
}

Ref<ImageHandle> ImageManager::imageHandleFromData(const QByteArray& data, bool isVector, Ref<Error>* error) {
  // The extension only labels the data, whose bytes are written as given, so the caller has to
  // pass data of the matching format.
  return cacheImageData(data, isVector ? QStringLiteral("pdf") : QStringLiteral("tiff"), error);
}

bool ImageManager::preservePackagedImages() {
  Lock lock(m_lock);
  QString packaged = m_packagedImageDir, working = m_workingImageDir;
  // With one folder for both there is nothing to bring over, and going on would be harmful: the
  // loop removes the destination first, which would then be the source itself.
  if (packaged.isEmpty() || QDir::cleanPath(packaged) == QDir::cleanPath(working)) return true;
  Ref<Error> error;
  if (!FileManager::createDirectory(working, true, &error) || !workingFolderIsReal()) {
    ZVLogError("unable to create directory at path: %@ error: %@", working, Value(error.get()));
    return false;
  }
  for (const auto& file : m_images) {
    if (!file->inPackage()) continue;
    ZVLogInfo("preserving imageFile: %@", file->name());
    QString source = joinInsideFolder(packaged, file->name()), destination = joinInsideFolder(working, file->name());
    if (source.isEmpty() || destination.isEmpty()) {
      ZVLogError("Unable to preserve packaged imageFile: %@ error: %@", file->name(), QStringLiteral("outside the package"));
      // One unusable name does not stop the others; the record stays and is shown with the
      // substitute.
      file->markMissing();
      continue;
    }
    // Removed first so that an older file of that name cannot pass for this picture if the copy
    // fails.
    FileManager::removeItem(destination);
    // Only the package's own regular files: a link or special file there is no picture.
    Ref<Error> copyError;
    if (!copyPictureFile(source, destination, ZVDocumentPictureMaximumBytes, &copyError))
      ZVLogError("Unable to preserve packaged imageFile: %@ error: %@", file->name(), Value(copyError.get()));
  }
  // The result speaks for the folder only. A picture that could not be copied is logged, and
  // loadImage searches for it again through reconnect.
  return true;
}

void ImageManager::markAllPackagedImagesAsInPackage() {
  Lock lock(m_lock);
  for (const auto& file : m_images) {
    QString path = joinInsideFolder(m_packagedImageDir, file->name());
    if (!path.isEmpty() && isRegularFileItem(path)) {
      // Its file is the working folder's from now on, as for every picture of the document.
      file->setInPackage(true);
      // Without a working folder the path is left alone here; setWorkingImageDir sets it later,
      // because the record now counts as in the package.
      if (!m_workingImageDir.isEmpty()) file->setPath(joinInsideFolder(m_workingImageDir, file->name()));
    } else ZVLogWarn("imageFile: '%@' should be in package but is not. Will use image at: '%@'", file->name(), file->originalPath());
  }
}

void ImageManager::markAllImagesAsIgnoringRotation() {
  Lock lock(m_lock);
  // loadImage acts on this flag, so it concerns pictures loaded after this call.
  for (const auto& file : m_images) file->setIgnoreImageOrientation(true);
}

namespace {

// What a save needs of one record, taken under the manager's lock.
struct PictureToSave {
  // Kept so that the record can be marked after a successful save; the copying itself reads the
  // values beside it, which other threads cannot change.
  Ref<ImageFile> file;
  QString name, path, originalPath;
  bool inPackage = false;
  bool unusable = false;  // named no usable file when read; reported then
};

// Sizes are compared first, which settles most differing files without reading them; the contents
// then go by in pieces of 1048576 bytes. A file that cannot be opened counts as different, so the
// caller replaces it.
bool picturesHaveSameBytes(const QString& a, const QString& b) {
  QFileInfo infoA(a), infoB(b);
  if (!infoA.isFile() || !infoB.isFile() || infoA.size() != infoB.size()) return false;
  QFile fileA(a), fileB(b);
  if (!fileA.open(QIODevice::ReadOnly) || !fileB.open(QIODevice::ReadOnly)) return false;
  constexpr qint64 Chunk = 1 << 20;
  while (!fileA.atEnd())
    if (fileA.read(Chunk) != fileB.read(Chunk)) return false;
  return true;
}

// The link test counts a link whose target is gone, which would otherwise be left in the way of
// the copy.
bool pictureItemExists(const QString& path) { return FileManager::fileExists(path) || QFileInfo(path).isSymLink(); }

}  // namespace

bool ImageManager::copyImagesToPath(const QString& packagePath, Ref<Error>* error) {
  bool asTemplate = false;
  {
    Ref<Object> owner = m_comic.lock();  // keeps the comic alive while it is asked
    auto* c = dynamic_cast<Comic*>(owner.get());
    // Without a comic the save is an ordinary one, not a template.
    asTemplate = c && c->savingAsTemplate();
  }
  return copyImagesToPath(packagePath, asTemplate, error);
}

// Writes the pictures into the package's Images folder. Pictures of the document always go in;
// outside pictures go in only from unstable places or for a template, and are otherwise left as
// references. The first failure in copying ends the save, and files written before it stay in the
// folder.
bool ImageManager::copyImagesToPath(const QString& packagePath, bool asTemplate, Ref<Error>* error,
                                    const PackageFileSources& sources) {
  QString folder = packagePath + QStringLiteral("/Images");
  Ref<Error> failure;
  if (!FileManager::createDirectory(folder, true, &failure)) {
    ZVLogError("can't create Images folder: %@ error: %@", folder, Value(failure.get()));
    if (error) *error = failure;
    return false;
  }
  // The records are taken under the lock; copying runs outside it, so that drawing and
  // insertions go on while a large save copies.
  std::vector<PictureToSave> pictures;
  QString working, packaged;
  {
    Lock lock(m_lock);
    working = m_workingImageDir;
    packaged = m_packagedImageDir;
    pictures.reserve(size_t(m_images.size()));
    for (const auto& file : m_images)
      pictures.push_back({file, file->name(), file->path(), file->originalPath(), file->inPackage(), file->isMissing()});
  }
  // Records are collected here and marked only after all pictures were handled, so a failed save
  // leaves them as they were.
  std::vector<Ref<ImageFile>> nowInPackage;
  bool failed = false;
  for (const PictureToSave& picture : pictures) {
    if (failed) break;
    if (picture.unusable) {
      ZVLogWarn("unable to copy missing item at path: %@", picture.name);
      continue;
    }
    QString destination = joinInsideFolder(folder, picture.name);
    if (picture.inPackage) {
      const QString inWorkingFolder = joinInsideFolder(working, picture.name);  // resolved once: it reads links
      QString source = inWorkingFolder;
      if (source.isEmpty() || !FileManager::fileExists(source)) {
        // Lost from the working folder: the saved package's copy, else the original file.
        ZVLogWarn("unable to copy missing item at path: %@", source.isEmpty() ? picture.name : source);
        source.clear();
        const QString packagedCopy = joinInsideFolder(packaged, picture.name);
        // The saved package's copy comes before the original file, which may have changed since it
        // was imported. Either one must read as a picture to be used.
        for (const QString& candidate : {isRegularFileItem(packagedCopy) ? packagedCopy : QString(), picture.originalPath})
          if (!candidate.isEmpty() && validImageAt(candidate)) {
            source = candidate;
            break;
          }
      }
      // A lost picture fails the save and is named in the message, so that no package is written
      // without it unnoticed. An outside picture that cannot be read is merely skipped further
      // down.
      if (source.isEmpty() || destination.isEmpty()) {
        ZVLogError("the picture %@ is in neither the document nor its original place", picture.name);
        failure = ZVFileIOError::fileIOErrorWithPathMessage(
            ZVFileIOErrorCannotCopyFile, destination.isEmpty() ? picture.name : destination,
            QStringLiteral("The picture \u201C%1\u201D is missing from the document and from its original place.")
                .arg(picture.name));
        failed = true;
        break;
      }
      if (pictureItemExists(destination)) {
        // An unchanged picture is left in place, so saving again into the same package does not
        // rewrite it.
        if (picturesHaveSameBytes(source, destination)) continue;
        Ref<Error> removeError;
        if (!FileManager::removeItem(destination, &removeError)) {
          ZVLogError("unable to remove file at path: %@ error: %@", destination, Value(removeError.get()));
          failure = ZVFileIOError::fileIOErrorWithPath(ZVFileIOErrorCannotRemoveFile, destination);
          failed = true;
          break;
        }
      }
      // Working pictures are the document's own regular files: the package takes the
      // replaced package's same file or a copy of its own. Pictures from elsewhere are copied.
      Ref<Error> copyError;
      bool fromWorkingFolder = !source.isEmpty() && source == inWorkingFolder && isRegularFileItem(source);
      if (!(fromWorkingFolder
                ? putFileInPackage(source, packagePath, QStringLiteral("Images/") + picture.name, sources, &copyError)
                : copyPictureFile(source, destination, ZVDocumentPictureMaximumBytes, &copyError, true))) {
        ZVLogError("unable to copy item at path: %@ to path: %@ error: %@", source, destination, Value(copyError.get()));
        failure = copyFailure(copyError, destination);
        failed = true;
      }
    } else if (!picture.path.isEmpty() && (isUnstablePath(picture.path) || asTemplate)) {
      // Only pictures are carried into the package, whatever a record names.
      if (destination.isEmpty() || !validImageAt(picture.path)) continue;
      Ref<Error> removeError;
      if (pictureItemExists(destination) && !FileManager::removeItem(destination, &removeError)) {
        ZVLogError("unable to remove file at path: %@ error: %@", destination, Value(removeError.get()));
        failure = ZVFileIOError::fileIOErrorWithPath(ZVFileIOErrorCannotRemoveFile, destination);
      }
      Ref<Error> copyError;
      if (copyPictureFile(picture.path, destination, ZVDocumentPictureMaximumBytes, &copyError, true)) {
        // For a template only the package gets the copy; the open document's records go on
        // referring to the outside files.
        if (!asTemplate) nowInPackage.push_back(picture.file);
      } else {
        ZVLogError("unable to copy file at path: %@ to path: %@ error: %@", picture.path, destination, Value(copyError.get()));
        failure = copyFailure(copyError, destination);
        failed = true;
      }
    }
  }
  if (failed) {
    if (error) *error = failure;
    return false;
  }
  Lock lock(m_lock);
  for (const Ref<ImageFile>& file : nowInPackage) file->setInPackage(true);
  return true;
}

// Works in two passes: first records whose handles are unused are dropped, then the working folder
// is cleared of entries to which no remaining record points. Returns whether anything was changed.
bool ImageManager::discardUnusedImagesAndDelete(bool deleteFiles, const std::vector<Element*>& preserving) {
  Lock lock(m_lock);
  bool changed = false;
  QStringList unused;
  // Identifiers are gathered first and removed afterwards, because removing entries from the table
  // during this walk would upset its iterator.
  for (auto it = m_handles.begin(); it != m_handles.end(); ++it) {
    if ((*it)->isUsed()) continue;
    bool preserved = false;
    // These elements are outside the document's own use counts, yet still need their pictures, for
    // example to be pasted back.
    for (Element* e : preserving)
      if (e && e->isUsingImage(Value(*it))) preserved = true;
    if (preserved) {
      ZVLogInfo("preserving image handle %@ because of pasteboard", (*it)->imageID());
      continue;
    }
    unused.push_back(it.key());
  }
  // Nothing is removed unless the working folder is a real folder: never through a link.
  const bool workingIsFolder = workingFolderIsReal();
  for (const QString& id : unused) {
    Ref<ImageFile> file = m_images.value(id);
    if (file && deleteFiles && file->inPackage() && workingIsFolder) {
      QString path = workingPathForName(file->name());
      ZVLogInfo("removing unused image at %@", path);
      Ref<Error> error;
      if (!path.isEmpty() && !FileManager::removeItem(path, &error))
        ZVLogError("unable to remove unused image file at %@: %@", path, Value(error.get()));
    } else if (file) {
      ZVLogInfo("forgetting unused image %@", file->name());
    }
    m_handles.remove(id);
    m_images.remove(id);
    changed = true;
  }
  // Sweep the working folder of files no record refers to; without one, nothing is swept.
  if (!workingIsFolder) return changed;
  QSet<QString> kept;
  // Paths are compared cleaned and in composed form, since a file system may list an accented name
  // in decomposed form; without this the file of a live record could look unused and be deleted.
  // The record's path, not its name, protects a file here.
  for (const auto& file : m_images)
    if (!file->path().isEmpty()) kept.insert(QDir::cleanPath(file->path()).normalized(QString::NormalizationForm_C));
  if (auto entries = FileManager::contentsOfDirectory(m_workingImageDir)) {
    for (const QString& entry : *entries) {
      QString path = QDir::cleanPath(m_workingImageDir + u'/' + entry);
      if (kept.contains(path.normalized(QString::NormalizationForm_C))) continue;
      ZVLogInfo("removing unused image at %@", path);
      Ref<Error> error;
      if (!FileManager::removeItem(path, &error)) ZVLogError("unable to remove unused image file at %@: %@", path, Value(error.get()));
      changed = true;
    }
  }
  return changed;
}

std::vector<Ref<ImageFile>> ImageManager::missingExternalImages() const {
  Lock lock(m_lock);
  std::vector<Ref<ImageFile>> out;
  for (const auto& file : m_images) {
    if (file->inPackage()) continue;
    // Missing means that neither the current nor the original path exists; one of them is enough
    // for loadImage to try.
    if (!FileManager::fileExists(file->path()) && !FileManager::fileExists(file->originalPath())) out.push_back(file);
  }
  return out;
}

void ImageManager::releaseLoadedImages() {
  Lock lock(m_lock);
  // Only the decoded pictures go; records and handles stay, and imageForID loads again on demand.
  for (const auto& file : m_images) file->setImage(nullptr);
}

// Consolidation.

bool ImageManager::consolidateImageFile(ImageFile* file) {
  if (!file) return false;
  Lock lock(m_lock);
  // Already part of the document, so there is nothing to copy and the call counts as a success.
  if (file->inPackage()) return true;
  QString source = file->path();
  // The record's name is preferred; if it is unusable, the file name from the path serves instead.
  // With an empty name and the path "/x/cat.png", the copy is called "cat.png", or "cat-1.png" if
  // that is taken.
  QFileInfo info(isSafeImageFileName(file->name()) ? file->name() : QFileInfo(source).fileName());
  QString name = isSafeImageFileName(info.fileName()) ? freeNameForBaseExtension(info.completeBaseName(), info.suffix()) : QString();
  QString destination = workingPathForName(name);
  Ref<Error> error;
  // A record read from a document may name any file: only a picture is brought in.
  bool copied = !source.isEmpty() && !destination.isEmpty() && !file->isMissing() && workingFolderIsReal() &&
                validImageAt(source) &&
                copyPictureFile(source, destination, ZVDocumentPictureMaximumBytes, &error, true);
  if (!copied) {
    ZVLogWarn("failed to copy path: %@ err: %@", source, error ? Value(error.get()) : Value(QStringLiteral("not a picture file")));
    return false;
  }
  // Nothing in the record changes before the copy has succeeded, so after a failure it still
  // refers to the outside file.
  file->setName(name);
  // The record refers to its copy at once, so that no sweep of the working folder takes it.
  file->setPath(destination);
  addPackagedFilename(name);
  file->setInPackage(true);
  return true;
}

bool ImageManager::consolidateExternalImages() {
  Lock lock(m_lock);
  bool all = true;
  // One failure does not stop the rest: as many pictures as possible are brought in, and the
  // result tells whether all were.
  for (const auto& file : std::vector<Ref<ImageFile>>(m_images.begin(), m_images.end()))
    if (!consolidateImageFile(file.get())) all = false;
  return all;
}

bool ImageManager::canConsolidateAllExternalImages() const {
  Lock lock(m_lock);
  for (const auto& file : m_images) {
    if (file->inPackage() || FileManager::fileExists(file->originalPath())) continue;
    // Stops at the first missing picture, so the log names one even if several are gone.
    ZVLogWarn("Missing image: %@", file->originalPath());
    return false;
  }
  return true;
}

// Coding.

void ImageManager::encodeWithCoder(Coder& coder) const {
  // Only the records are written. Handles are made anew from the same identifiers on reading, and
  // built-in pictures are found again by name.
  Lock lock(m_lock);
  auto images = std::make_shared<Dictionary>();
  for (auto it = m_images.begin(); it != m_images.end(); ++it) images->set(it.key(), Value(*it));
  coder.encodeObjectForKey(Value(images), ImagesKey);
}

Ref<Object> ImageManager::initWithCoder(Coder& coder) {
  Lock lock(m_lock);
  Value decoded = coder.decodeObjectForKey(ImagesKey);
  DictionaryPtr images = decoded.dictionary();
  if (!images) {
    // A document without a picture list is accepted silently; a list of the wrong type adds a
    // warning, and reading goes on without pictures.
    if (!decoded.isNone()) addDecodingWarning(coder, QStringLiteral("The picture list is not a dictionary; ignored"));
    return Ref<Object>(this);
  }
  for (const auto& [imageID, value] : *images) {
    // A bad entry costs only itself: it is skipped with a warning and the other pictures are still
    // read.
    auto file = value.asRef<ImageFile>();
    if (!file) {
      addDecodingWarning(coder, QStringLiteral("A picture record is not a picture record; ignored"));
      continue;
    }
    if (!isSafeImageIdentifier(imageID)) {
      addDecodingWarning(coder, QStringLiteral("A picture has an unusable identifier; ignored"));
      continue;
    }
    bool nameUsable = isSafeImageFileName(file->name());
    // A picture of the document needs a usable name, because the name leads to its file. An
    // outside picture may have an empty name, since its path is enough.
    if (!nameUsable && (file->inPackage() || !file->name().isEmpty())) {
      addDecodingWarning(coder, QStringLiteral("The picture named '%1' has an unusable file name; it is shown as missing").arg(file->name()));
      file->markMissing();
    }
    // A record marked missing is entered too, so elements that refer to it still get a handle and
    // show the substitute.
    m_images.insert(imageID, file);
    m_handles.insert(imageID, ImageHandle::createWithManager(this, imageID));
    // Names read from the document are claimed, so a later import gets another name even before
    // the files are in the working folder.
    if (file->inPackage()) addPackagedFilename(file->name());
  }
  return Ref<Object>(this);
}

}  // namespace vg
