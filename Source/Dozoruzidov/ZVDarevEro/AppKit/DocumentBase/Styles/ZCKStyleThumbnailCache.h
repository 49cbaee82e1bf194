// The pictures of one comic's styles: per style type and style name, a sample element of
// the type drawn with the style. The tables, the sample elements, the order in which the
// thumbnails are served (the default style first, then the others by name) and the
// notifications that keep them fresh live here; ZCKAppKitStyleThumbnailCache draws them.
#pragma once
#include <QMap>
#include <QHash>
#include <mutex>

#include "Dozoruzidov/ZVDarevEro/Model/Drawing/PreviewDrawingContext.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/UI/Images/RasterImage.h"

namespace vg {

class Comic;
class Element;
class ImageHandle;
class Notification;
class ProxyComic;
class StyleDef;
class Stylesheet;

// Posted on the main thread when thumbnails were drawn or redrawn; user info "type" and
// "name" (the last one drawn).
extern const QString ZCKStyleThumbnailCacheDidUpdateNotification;

// One thumbnail as the views ask for it.
struct ZCKStyleThumbnail {
  Ref<StyleDef> style;
  QString name;
  Ref<RasterImage> thumbnail;
};

// The pictures a sample element shows (resolved on the main thread).
struct ZCKStyleSampleResources {
  Ref<ImageHandle> defaultImage;
  Ref<ImageHandle> stamp;
};

class ZCKStyleThumbnailCache : public Object, public PreviewDrawingContext {
  VG_OBJECT(ZCKStyleThumbnailCache, Object)

 public:
  // Style name to picture; a picture still being drawn is null.
  using ThumbnailTable = QMap<QString, Ref<RasterImage>>;

  ZCKStyleThumbnailCache();
  ~ZCKStyleThumbnailCache() override;
  // Empty tables, a proxy comic of page size 80 by 100 sharing the comic's stylesheet and
  // pictures, and the style notifications observed.
  void initForComic(Comic* comic);
  // Stops observing, tells the sample elements their comic closes and closes the proxy.
  virtual void close();
  bool isClosed() const { return m_closed; }
  Comic* comic() const;
  ProxyComic* styleComic() const { return m_styleComic.get(); }

  // The sample of the pair, made on first use; none for a type without a sample.
  Element* sampleElementForType(const QString& type, StyleDef* style);
  static QString sampleElementKeyForType(const QString& type, const StyleDef* style);
  // A new sample, detached from any comic; safe on any thread for a style nobody else
  // changes meanwhile.
  static Ref<Element> createSampleElementForType(const QString& type, StyleDef* style,
                                                 const ZCKStyleSampleResources& resources);
  static bool hasSampleElementForType(const QString& type);
  ZCKStyleSampleResources sampleResources();

  ThumbnailTable& thumbnailsForType(const QString& type);
  const ThumbnailTable* styleThumbnailsForType(const QString& type) const;
  // Rebuilds the type first when its count of thumbnails differs from its count of styles.
  size_t countOfThumbnailsForType(const QString& type, Stylesheet* stylesheet);
  // Index 0 is the style "default"; then the other names, case-insensitively sorted.
  ZCKStyleThumbnail thumbnailAtIndex(size_t index, const QString& type, Stylesheet* stylesheet);
  void removeThumbnailForStyle(const QString& name, const QString& type, Stylesheet* stylesheet);
  virtual void updateThumbnailForStyle(const QString&, const QString&, Stylesheet*) {}
  virtual void buildThumbnailsForType(const QString&, Stylesheet*) {}
  virtual RasterImage* thumbnailForStyle(const QString&, const QString&, Stylesheet*) { return nullptr; }
  void clear();

  void styleChanged(const Notification& notification);
  void styleAdded(const Notification& notification);

  // A preview's answers to the drawing model, but for the ready pictures of elements.
  Ref<ZVImage> cachedImageToUseWhenDrawingElement(const Element*) const override;

  // "default" for a missing name.
  static QString normalizedName(const QString& name);

 protected:
  // Keeps a sample made elsewhere for the pair (its style and comic set here).
  void storeSampleElement(const QString& type, StyleDef* style, Element* sample);
  void forgetSampleElement(const QString& key);
  std::recursive_mutex& lock() const { return m_lock; }

 private:
  mutable std::recursive_mutex m_lock;
  QHash<QString, ThumbnailTable> m_dict;
  QHash<QString, Ref<Element>> m_sampleElementDict;
  Ref<ProxyComic> m_styleComic;
  WeakRef<Comic> m_comic;
  ZCKStyleSampleResources m_resources;
  bool m_resourcesLoaded = false;
  bool m_closed = false;
};

}  // namespace vg
