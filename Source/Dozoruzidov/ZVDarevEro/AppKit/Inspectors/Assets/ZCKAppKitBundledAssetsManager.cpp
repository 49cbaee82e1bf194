/*
 * Supplies the parts of the assets catalogue that need pictures and a comic: reading and writing
 * thumbnail files, drawing thumbnails at a limited size, and turning a chosen picture into a
 * handle. A request with a completion first looks for a finished thumbnail; failing that, it
 * queues one drawing, and the result goes to the main thread. The set of pending keys is shared by
 * the callers and the workers, so it is touched only under its lock.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/Assets/ZCKAppKitBundledAssetsManager.h"

#include <QDir>
#include <QFileInfo>

#include "Dozoruzidov/ZVAppKit/Images/ZVImage+AppKitAdditions.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHandle.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphKit/Recipes/FilterFactory.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/OperationQueue.h"
#include "Platform/Foundation/RunLoop.h"

namespace vg {

namespace {

// A filter preview is made from a sample no wider than this, so the filter works on a small
// picture instead of the full one.
constexpr double kFilterSampleWidth = 256;

// The image drawn into a new one of `size` (source over, fraction 1).
Ref<ZVImage> redrawnAtSize(const ZVImage& image, Size size) {
  Ref<ZVImage> copy = ZVImage::createWithCGSize(size);
  if (!copy) return nullptr;
  copy->lockFocus();
  image.drawInRectOperationFraction(Rect{{0, 0}, size}, 0, 1.0);
  copy->unlockFocus();
  return copy;
}

Size fittedSize(Size size, Size maxSize) {
  return ZVFitRectInRect(Rect{{0, 0}, size}, Rect{{0, 0}, maxSize}, false).size;
}

}  // namespace

// The result is typed as the base class, so a caller that wants the overload with a completion has
// to cast it down first.
ZCKBundledAssetsManager& ZCKAppKitBundledAssetsManager::sharedBundledAssetsManager() {
  return installShared([]() -> std::unique_ptr<ZCKBundledAssetsManager> {
    return std::make_unique<ZCKAppKitBundledAssetsManager>(Bundle::resourcePath());
  });
}

ZCKAppKitBundledAssetsManager::ZCKAppKitBundledAssetsManager(QString resourcePath, QString cacheRoot)
    : ZCKBundledAssetsManager(std::move(resourcePath), std::move(cacheRoot)), m_workers(make<OperationQueue>()) {
  m_workers->setMaxConcurrentOperationCount(2);
}

ZCKAppKitBundledAssetsManager::~ZCKAppKitBundledAssetsManager() {
  // Queued blocks hold a plain `this`, so the destructor must wait for the running ones before the
  // members they use are destroyed. Cancelling first spares the wait for those not yet started.
  m_workers->cancelAllOperations();
  m_workers->waitUntilAllOperationsAreFinished();
}

Ref<ZVImage> ZCKAppKitBundledAssetsManager::imageAtPath(const QString& path) const {
  return ZVImage::createByReferencingFile(path);
}

void ZCKAppKitBundledAssetsManager::writeImageToPath(ZVImage& image, const QString& path) const {
  // A cache that cannot be written is drawn anew next time.
  (void)image.writeToFile(path, true, nullptr);
}

Ref<ZVImage> ZCKAppKitBundledAssetsManager::thumbnailForAssetOfType(int type, const QString& path, Size maxSize) const {
  Ref<ZVImage> image;
  if (type == 2) {
    QString name = path;
    if (path != QLatin1String("None")) {
      // A filter is named by its folder and its file name up to the last dot: "/a/Color/1
      // Soft.v2.ext" becomes "Color/1 Soft.v2". "None" is not a path and passes through unchanged.
      const QFileInfo info(path);
      name = info.dir().dirName() + u'/' + info.completeBaseName();
    }
    image = _thumbForFilter(name);
  } else {
    image = ZVImage::createByReferencingFile(path);
  }
  if (!image) return nullptr;
  const Size size = image->size();
  // Pictures are only ever reduced: for a 256 by 256 maximum, 300 by 200 is redrawn because 300 is
  // over the limit, while 100 by 80 is returned at its own size.
  if (size.width > maxSize.width || size.height > maxSize.height) image = redrawnAtSize(*image, fittedSize(size, maxSize));
  return image;
}

Ref<ZVImage> ZCKAppKitBundledAssetsManager::_thumbForFilter(const QString& name) const {
  if (name.isEmpty()) return nullptr;
  ZVLogDebug("building thumb for filter: %@", name);
  Ref<ZVImage> sample = ZVImage::createByReferencingFile(resourcePath() + QStringLiteral("/DefaultImage.jpg"));
  if (!sample) return nullptr;
  const Size size = sample->size();
  if (size.width > kFilterSampleWidth)
    sample = redrawnAtSize(*sample, fittedSize(size, {kFilterSampleWidth, kFilterSampleWidth}));
  // This test comes after the scaling, so the unfiltered sample for "None" has the same size as
  // the filtered previews.
  if (!sample || name == QLatin1String("None")) return sample;
  return FilterFactory::applyFilterNamedToImage(name, sample, nullptr);
}

Value ZCKAppKitBundledAssetsManager::trackImageInComic(Object* comic, const QString& path) const {
  // A null object or one that is not a comic ends in the same empty value as a picture that could
  // not be tracked.
  auto* c = dynamic_cast<Comic*>(comic);
  ImageManager* images = c ? c->imageManager() : nullptr;
  if (!images) return {};
  Ref<ImageHandle> handle = images->trackImageAtLocation(path);
  return handle ? Value(handle) : Value();
}

QString ZCKAppKitBundledAssetsManager::imageIDOfRepresentedObject(const Value& object) const {
  Ref<ImageHandle> handle = object.asRef<ImageHandle>();
  return handle ? handle->imageID() : QString();
}

Ref<ZVImage> ZCKAppKitBundledAssetsManager::imageForAssetOfType(int type, size_t collectionIndex, size_t itemIndex,
                                                               std::function<void(Ref<ZVImage>)> done) {
  if (Ref<ZVImage> cached = cachedImageForAssetOfType(type, collectionIndex, itemIndex)) return cached;
  // The dashes keep neighbouring numbers apart: type 2, collection 1, item 13 gives "2-1-13", and
  // collection 11, item 3 gives "2-11-3".
  const QString key = QStringLiteral("%1-%2-%3").arg(type).arg(qulonglong(collectionIndex)).arg(qulonglong(itemIndex));
  {
    // Looking up and inserting the key under one lock keeps two callers from both queueing the
    // same item.
    std::lock_guard lock(m_pendingLock);
    if (m_pending.contains(key)) {
      // Already being drawn: this caller hears of it when it asks again.
      done = nullptr;
    } else {
      m_pending.insert(key);
    }
  }
  if (!done) return nullptr;
  m_workers->addOperationWithBlock([this, type, collectionIndex, itemIndex, key, done = std::move(done)] {
    // The qualified call picks the base class's version without a completion, which does the
    // drawing on this worker.
    Ref<ZVImage> image = ZCKBundledAssetsManager::imageForAssetOfType(type, collectionIndex, itemIndex);
    {
      // The key goes even when no image came out, so a failed item can be asked for again, and it
      // goes before the completion is posted. `done` must therefore expect a null image.
      std::lock_guard lock(m_pendingLock);
      m_pending.remove(key);
    }
    RunLoop::performOnMainThread([done, image] { done(image); }, false);
  });
  return nullptr;
}

void ZCKAppKitBundledAssetsManager::waitForThumbnails() { m_workers->waitUntilAllOperationsAreFinished(); }

Ref<RasterImage> nsImageForCollectionOfType(ZCKBundledAssetsManager& manager, int type, size_t index) {
  Ref<ZVImage> image = manager.imageForCollectionOfType(type, index);
  return image ? nsImage(*image) : nullptr;
}

// With no completion to call, a thumbnail that is not ready is drawn on the calling thread before
// this returns.
Ref<RasterImage> nsImageForAssetOfType(ZCKBundledAssetsManager& manager, int type, size_t collectionIndex,
                                       size_t itemIndex) {
  Ref<ZVImage> image = manager.imageForAssetOfType(type, collectionIndex, itemIndex);
  return image ? nsImage(*image) : nullptr;
}

}  // namespace vg
