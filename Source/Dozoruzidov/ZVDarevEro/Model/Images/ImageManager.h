// The registry of a comic's pictures: identifier -> file record and one shared
// handle per identifier, built-in pictures by name, loading on first request with a
// search for moved files, and the files of the document's working image folder.
// One re-entrant lock guards the tables; pictures load from any thread.
#pragma once
#include <QMap>
#include <QSet>
#include <mutex>

#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageFile.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHandle.h"
#include "Dozoruzidov/ZVFoundation/ZVDocumentFileAccess.h"
#include "Platform/Foundation/Runtime.h"

namespace vg {

// The keys of a picture directory: where a document's pictures live and which they are.
inline const QString ImageDirectoryWorkingImageDirKey = QStringLiteral("workingImageDir");
inline const QString ImageDirectoryPackageImageDirKey = QStringLiteral("packageImageDir");
inline const QString ImageDirectoryImagesKey = QStringLiteral("images");

class Comic;
class Element;
class Error;
class ZVImage;

extern const QString CKImageFileReplacedNotification;  // "CKImageFileReplacedNotification"

class ImageManager : public Object {
  VG_OBJECT(ImageManager, Object)
 public:
  static Ref<ImageManager> createForComic(Comic* comic);
  ~ImageManager() override;

  Comic* comic() const;
  void setComic(Comic* comic);
  QString workingImageDir() const;
  // Creates the folder when missing and points every record of the document at it.
  void setWorkingImageDir(const QString& path);
  QString packagedImageDir() const;
  void setPackagedImageDir(const QString& path);
  // The manager of this process whose working image folder, or packaged folder, is the
  // folder: a document this program itself has open, or had open (a closed document's
  // records are kept with its working folder). None for any other folder.
  static Ref<ImageManager> openManagerWithWorkingImageDir(const QString& folder);
  static Ref<ImageManager> openManagerWithPackagedImageDir(const QString& folder);

  // Names of the working folder's files, compared without case and composition.
  void addPackagedFilename(const QString& name);
  bool hasPackagedFilename(const QString& name) const;
  bool fileExists(const QString& name) const;

  // Lookups.
  Ref<ImageFile> imageFileForID(const QString& imageID);
  Ref<ImageFile> imageFileWithName(const QString& name);
  Ref<ImageHandle> handleForID(const QString& imageID);
  Ref<ImageHandle> handleForName(const QString& name);
  Ref<ImageHandle> imageWithName(const QString& name);
  QString pathForID(const QString& imageID);
  QString originalPathForID(const QString& imageID);
  QString nameForID(const QString& imageID);
  QString imagePathForID(const QString& imageID);
  // The loaded picture, loading it first; the substitute for an unknown identifier.
  Ref<ZVImage> imageForID(const QString& imageID);
  std::vector<Ref<ImageHandle>> handlesOfImagesUsedByElements(const std::vector<Element*>& elements);
  // {"workingImageDir", "packageImageDir" (when there is one), "images": {ID: {"name",
  // "path"}}} for the handles' pictures, as a copy of elements carries it.
  DictionaryPtr imageDirectoryForHandles(const std::vector<Ref<ImageHandle>>& handles);
  std::vector<QString> imageIDs() const;
  // The document's own record of the identifier; none for built-in pictures and unknown ones.
  Ref<ImageFile> documentImageFileForID(const QString& imageID) const;
  // Posts the notice on the main run loop.
  void postImageFileReplacedNotification();

  // Storage.
  Ref<ImageHandle> trackImageAtLocation(const QString& path, Ref<Error>* error = nullptr);
  Ref<ImageHandle> trackImageAtLocationWithID(const QString& path, const QString& imageID, Ref<Error>* error = nullptr);
  // Enters a record outside the document, as it is, under the identifier with a new handle.
  Ref<ImageHandle> trackExternalImageFileWithID(const ImageFile& file, const QString& imageID);
  Ref<ImageHandle> cacheImageData(const QByteArray& data, const QString& extension, Ref<Error>* error = nullptr);
  Ref<ImageHandle> imageHandleFromData(const QByteArray& data, bool isVector, Ref<Error>* error = nullptr);
  // Copies the package's pictures into the working folder; false when it could not be made.
  bool preservePackagedImages();
  void markAllPackagedImagesAsInPackage();
  void markAllImagesAsIgnoringRotation();
  // Copies the document's pictures into the package's "Images" folder from a snapshot of
  // the records, outside the lock. A picture lost from the working folder comes from the
  // packaged folder or its original file; when it is in neither, the save fails.
  // Whether pictures outside the document are copied in too is the comic's: whether it
  // is being saved as a template.
  // The package gets files of its own, shared with nothing that outlives the save, unless
  // `sources` allow otherwise.
  bool copyImagesToPath(const QString& packagePath, Ref<Error>* error = nullptr);
  // The same with that answer given, so that a worker needs nothing of the comic.
  bool copyImagesToPath(const QString& packagePath, bool asTemplate, Ref<Error>* error,
                        const PackageFileSources& sources = {});
  // Forgets pictures no handle user and no preserving object uses; with `deleteFiles`,
  // removes their files. Stray files of the working folder are swept in any case.
  bool discardUnusedImagesAndDelete(bool deleteFiles, const std::vector<Element*>& preserving);
  std::vector<Ref<ImageFile>> missingExternalImages() const;
  // Drops every loaded picture; each is read from its file again when next asked for.
  void releaseLoadedImages();
  // Consolidation: a picture outside the document is copied into the working folder
  // under a free name and becomes the document's. Only picture files are copied.
  bool consolidateImageFile(ImageFile* file);
  // Every record, going on after failures; true when all succeeded.
  bool consolidateExternalImages();
  // False at the first outside picture whose original file is gone.
  bool canConsolidateAllExternalImages() const;
  // The first free name "base.ext", "base-1.ext", ... in the working folder.
  QString freeNameForBaseExtension(const QString& base, const QString& extension) const;

  bool supportsCoding() const override { return true; }
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

 private:
  Ref<ZVImage> loadImage(ImageFile& file);
  Ref<ZVImage> reconnect(ImageFile& file);
  void scheduleReplacedNotification();
  bool shouldImport(const QString& path) const;
  QString workingPathForName(const QString& name) const;
  // The working folder exists as a folder itself, not through a link.
  bool workingFolderIsReal() const;

  mutable std::recursive_mutex m_lock;
  QString m_workingImageDir;
  QString m_packagedImageDir;
  QMap<QString, Ref<ImageFile>> m_images;
  QMap<QString, Ref<ImageHandle>> m_handles;
  QHash<QString, Ref<ImageFile>> m_bundledImages;
  QSet<QString> m_packagedFilenames;
  WeakRef<Object> m_comic;
  uint64_t m_pendingNotification = 0;
};

}  // namespace vg
