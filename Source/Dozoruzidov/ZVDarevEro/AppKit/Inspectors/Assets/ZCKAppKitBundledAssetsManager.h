// The assets catalogue in use: draws thumbnails (picture files scaled down, filter
// previews on the sample picture), keeps them as TIFF files in the per-user cache, and
// turns chosen pictures into the comic's picture handles. Thumbnails that are neither in
// memory nor on disk are drawn on worker threads when asked for with a completion.
#pragma once
#include <QSet>
#include <functional>

#include "Dozoruzidov/ZVGraphKit/Recipes/ZCKBundledAssetsManager.h"

namespace vg {

class OperationQueue;
class RasterImage;

class ZCKAppKitBundledAssetsManager : public ZCKBundledAssetsManager {
 public:
  // Made by the program's start-up before anything asks the base class, so that the one
  // manager of the process is this kind.
  static ZCKBundledAssetsManager& sharedBundledAssetsManager();
  explicit ZCKAppKitBundledAssetsManager(QString resourcePath, QString cacheRoot = {});
  ~ZCKAppKitBundledAssetsManager() override;

  QString extensionForCachedImage() const override { return QStringLiteral("tiff"); }
  Ref<ZVImage> imageAtPath(const QString& path) const override;
  void writeImageToPath(ZVImage& image, const QString& path) const override;
  Ref<ZVImage> thumbnailForAssetOfType(int type, const QString& path, Size maxSize) const override;
  Value trackImageInComic(Object* comic, const QString& path) const override;
  QString imageIDOfRepresentedObject(const Value& object) const override;
  // The preview of a filter on the sample picture ("None": the sample); none for none.
  Ref<ZVImage> _thumbForFilter(const QString& name) const;

  // The thumbnail now when it is in memory or on disk; otherwise none, and `done` gets
  // it on the main thread once a worker has drawn it (each item is drawn once at a time).
  Ref<ZVImage> imageForAssetOfType(int type, size_t collectionIndex, size_t itemIndex,
                                   std::function<void(Ref<ZVImage>)> done);
  using ZCKBundledAssetsManager::imageForAssetOfType;
  // Waits for the thumbnails being drawn (tests, and before the manager goes).
  void waitForThumbnails();

 private:
  Ref<OperationQueue> m_workers;
  std::mutex m_pendingLock;
  QSet<QString> m_pending;
};

// The images of the catalogue as platform images, for wells and inspectors.
Ref<RasterImage> nsImageForCollectionOfType(ZCKBundledAssetsManager& manager, int type, size_t index);
Ref<RasterImage> nsImageForAssetOfType(ZCKBundledAssetsManager& manager, int type, size_t collectionIndex,
                                       size_t itemIndex);

}  // namespace vg
