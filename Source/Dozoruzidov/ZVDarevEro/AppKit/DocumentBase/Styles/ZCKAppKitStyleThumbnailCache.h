// The style thumbnail cache that draws: each thumbnail is drawn on a worker thread from
// a sample made with a copy of its style, and lands in the tables on the main thread,
// which then hears ZCKStyleThumbnailCacheDidUpdateNotification. Until then a new
// thumbnail is null and a redrawn one keeps its previous picture.
#pragma once
#include <mutex>
#include <vector>

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Styles/ZCKStyleThumbnailCache.h"

namespace vg {

class BitmapImage;
class OperationQueue;

class ZCKAppKitStyleThumbnailCache : public ZCKStyleThumbnailCache {
  VG_OBJECT(ZCKAppKitStyleThumbnailCache, ZCKStyleThumbnailCache)

 public:
  // Thumbnails carry this many pixels per point.
  static constexpr double PixelsPerPoint = 2;

  ZCKAppKitStyleThumbnailCache();
  ~ZCKAppKitStyleThumbnailCache() override;
  static Ref<ZCKAppKitStyleThumbnailCache> createForComic(Comic* comic);

  // A new, empty image of the size.
  static Ref<RasterImage> thumbnailOfSize(Size size);
  // Draws one thumbnail now, on the calling thread; none when the stylesheet has no such
  // style or the type has no sample.
  Ref<RasterImage> createThumbnailForStyle(const QString& name, const QString& type, Stylesheet* stylesheet);
  // The sample drawn over its styled extent (a page with a margin of 8 points and its
  // shadow), flipped, PixelsPerPoint pixels per point; any thread.
  Ref<BitmapImage> drawSampleElement(Element& sample, const QString& type, Size* pointSize) const;

  RasterImage* thumbnailForStyle(const QString& name, const QString& type, Stylesheet* stylesheet) override;
  void updateThumbnailForStyle(const QString& name, const QString& type, Stylesheet* stylesheet) override;
  void buildThumbnailsForType(const QString& type, Stylesheet* stylesheet) override;
  static Ref<RasterImage> markThumbnailAsOverridden(RasterImage* image);
  void close() override;

  // Blocks until every thumbnail asked for is drawn and stored (tests, benchmarks).
  void waitUntilThumbnailsAreDrawn();
  // Thumbnails asked for and not yet stored.
  size_t pendingThumbnailCount() const;

 private:
  struct Drawn {
    QString type, name;
    uint64_t generation = 0;
    Ref<Element> sample;
    Ref<BitmapImage> bitmap;
    Size size;
  };
  void scheduleThumbnail(const QString& name, const QString& type, StyleDef* style);
  void deliverDrawnThumbnails();

  Ref<OperationQueue> m_queue;
  mutable std::mutex m_drawnLock;
  std::vector<Drawn> m_drawn;
  QHash<QString, uint64_t> m_generations;  // "type/name" of each thumbnail asked for, the newest request
  uint64_t m_nextGeneration = 0;
};

}  // namespace vg
