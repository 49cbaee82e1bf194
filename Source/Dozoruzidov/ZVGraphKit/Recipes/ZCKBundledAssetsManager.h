// The built-in resources by asset type: "Textures" (0), "Fills" (1) and "Filters" (2),
// each a folder of the resources whose sub-folders are collections of items (files).
// Gives labels, paths, thumbnails kept in memory and on disk, the value a chosen item
// stores, and finds the collection and item back from a stored value. The drawing of
// thumbnails and the document's pictures are left to a subclass (hooks below).
#pragma once
#include <QStringList>
#include <map>
#include <memory>
#include <mutex>

#include "Platform/Foundation/Runtime.h"

namespace vg {

class ZVImage;
class ZVLRUTable;

class ZCKBundledAssetsManager {
 public:
  // The one manager of the process; made on first use unless a subclass was installed.
  static ZCKBundledAssetsManager& sharedBundledAssetsManager();
  // A manager over another resource folder and cache folder (tests); an empty cache
  // folder is the per-user one.
  explicit ZCKBundledAssetsManager(QString resourcePath, QString cacheRoot = {});
  virtual ~ZCKBundledAssetsManager();
  ZCKBundledAssetsManager(const ZCKBundledAssetsManager&) = delete;
  ZCKBundledAssetsManager& operator=(const ZCKBundledAssetsManager&) = delete;

  QString resourcePath() const { return m_resourcePath; }
  static QString cacheDirectoryName() { return QStringLiteral("BundledAssetsCaches"); }
  // The thumbnail cache root, made when missing.
  QString assetsCacheFolder();

  // The folder name for a type; empty, with an error log, for an unknown type.
  QString nameForAssetType(int type) const;
  QString labelForAssetType(int type) const;
  // The paths of the collection folders of the type, sorted with numbers compared by
  // value; one empty string (the type folder itself) when it has none.
  QStringList collectionsOfAssetsOfType(int type) const;
  size_t countOfCollectionsOfAssetsOfType(int type) const;
  QString nameForCollectionOfType(int type, size_t index) const;
  QString labelForCollectionOfType(int type, size_t index) const;
  Ref<ZVImage> imageForCollectionOfType(int, size_t) const { return nullptr; }
  // "<type folder>/<collection>", or the type folder for the unnamed collection.
  QString subpathForAssetsOfType(int type, size_t index) const;

  // The entries of the collection, sorted without regard to case; filters start with
  // the pseudo-path "None". Kept once listed.
  QStringList pathsForAssetsOfType(int type, size_t collectionIndex);
  size_t countOfAssetsOfType(int type, size_t collectionIndex);
  QString pathForAssetOfType(int type, size_t collectionIndex, size_t itemIndex);
  QString labelForAssetOfType(int type, size_t collectionIndex, size_t itemIndex);
  QString assetsCacheFolderForAssetsOfType(int type, size_t collectionIndex);
  // The cache file of an item (its name without extension, the cache extension added).
  QString cacheFileForAssetOfType(int type, size_t collectionIndex, size_t itemIndex);
  // The item's thumbnail: from memory, else the cache file, else drawn and written.
  Ref<ZVImage> imageForAssetOfType(int type, size_t collectionIndex, size_t itemIndex);
  // The thumbnail when it is in memory or on disk, without drawing it.
  Ref<ZVImage> cachedImageForAssetOfType(int type, size_t collectionIndex, size_t itemIndex);

  // The value a chosen item stores: a picture handle of the comic for textures and
  // fills, "None" or "<collection>/<name>" for filters.
  Value representedObjectForAssetOfType(int type, size_t collectionIndex, size_t itemIndex, Object* comic);
  // Whether a stored value (or a resource-relative path) denotes a built-in item; the
  // indexes are written only when it does.
  bool hasBundledAssetOfTypeWithRepresentedObject(int type, const Value& object, size_t* collectionIndex,
                                                  size_t* itemIndex);
  bool hasBundledAssetOfTypeWithRelativePath(int type, const QString& relativePath, size_t* collectionIndex,
                                             size_t* itemIndex);

  // Hooks, empty here.
  virtual QString extensionForCachedImage() const { return {}; }
  virtual Ref<ZVImage> imageAtPath(const QString&) const { return nullptr; }
  virtual void writeImageToPath(ZVImage&, const QString&) const {}
  virtual Ref<ZVImage> thumbnailForAssetOfType(int, const QString&, Size) const { return nullptr; }
  // The comic's handle for a picture file; the image identifier of a handle.
  virtual Value trackImageInComic(Object*, const QString&) const { return {}; }
  virtual QString imageIDOfRepresentedObject(const Value&) const { return {}; }

 protected:
  // Makes `instance` the shared manager unless one exists; answers the shared one.
  static ZCKBundledAssetsManager& installShared(std::unique_ptr<ZCKBundledAssetsManager> (*make)());

 private:
  QString m_resourcePath;
  QString m_cacheRoot;
  bool m_cacheRootChecked = false;
  std::mutex m_mutex;
  std::map<std::pair<int, size_t>, QStringList> m_paths;
  Ref<ZVLRUTable> m_thumbnails;
};

}  // namespace vg
