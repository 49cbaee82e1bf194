// A bitmap file read lazily: header facts first, pixels only when drawn, both
// kept in the decoded-image cache under the file's path.
#pragma once
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVBitmapImageRep.h"

namespace vg {

class ZVFileBitmapImageRep : public ZVBitmapImageRep {
  VG_OBJECT(ZVFileBitmapImageRep, ZVBitmapImageRep)

 public:
  ZVFileBitmapImageRep() = default;

  static bool canInitWithURL(const QString& path);
  static QStringList supportedExtensions();

  // Stores the path and reads nothing.
  Ref<ZVFileBitmapImageRep> initByReferencingURL(const QString& path);
  // The same, then loads.
  Ref<ZVFileBitmapImageRep> initWithContentsOfURL(const QString& path);

  QString URL() const override { return m_URL; }
  // The file the image source reads.
  virtual QString imageURL() const { return m_URL; }
  Ref<ImageSource> imageSource();
  QString type() const;
  void setType(const QString& type);

  Ref<BitmapImage> CGImage() override;
  // A picture whose whole pixels do not fit the decoded-image cache's budget is drawn
  // from a reduced decode no larger than it is drawn, where its format decodes reduced.
  void drawInRect(const Rect& rect, const ZVImageDrawingOptions& options) override;
  Size pixelSize() override;
  Size pointSize() override;
  bool isJPEG() override { return isType(ZVUTTypeJPEG); }
  bool isPNG() override { return isType(ZVUTTypePNG); }
  bool isTIFF() override { return isType(ZVUTTypeTIFF); }

  QByteArray representationWithTypeCompressionQuality(const QString& type, double quality) override;
  Ref<ZVImageRep> copyRep() const override;
  void purge() override;

  // Re-reads the file's facts and image (dropping the cached entry first).
  virtual Ref<BitmapImage> loadImage();
  // Reads the facts the file's header gives (type, size, resolution, orientation);
  // decodes no pixels.
  virtual void readHeaderFacts();

  QString description() const override;
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

 protected:
  void cacheValue(const std::function<void(ZVImageCacheEntry&)>& change);
  void setDPIFromSource(ImageSource* source);
  // The source's first image when its pixels fit the decoded-image cache's budget
  // beside the rest (older pixels are dropped to make room); none otherwise.
  static Ref<BitmapImage> decodeWithinCacheBudget(ImageSource* source);
  // Whether the source's whole pixels could fit the budget at all.
  static bool fitsCacheBudget(ImageSource* source);
  // The reduced decode drawInRect uses; none when the whole pixels are to be used.
  Ref<BitmapImage> reducedImageForDrawingInRect(const Rect& rect);
  bool isType(const QString& type);

  QString m_URL;
  mutable std::mutex m_typeLock;
  QString m_type;
  std::recursive_mutex m_loadLock;
};

}  // namespace vg
