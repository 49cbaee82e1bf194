/*
 * Draws style thumbnails in the background and files them in the tables of the base class. A
 * request puts a null entry or the old picture in the table, takes a new generation number and
 * queues a drawing of a copied style. The worker appends its result to m_drawn and asks the main
 * queue to deliver it. Delivery stores a drawing only if its generation is still the newest for
 * that type and name and the table still lists the name, then posts one notification for the
 * batch.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Styles/ZCKAppKitStyleThumbnailCache.h"

#include <cmath>

#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/ComicBase.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDef.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVFoundation/ZVNotificationCenter.h"
#include "Platform/Foundation/OperationQueue.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/UI/Images/RasterImage.h"

namespace vg {

VG_DEFINE_CLASS(ZCKAppKitStyleThumbnailCache)

namespace {

// Points added on each side of a page, which leave room for the shadow drawn around it.
constexpr double PageMargin = 8;

QString pageStyleType() { return ComicBase::pageClass().callClassMethod(QStringLiteral("styleType")).string(); }

QString generationKey(const QString& type, const QString& name) { return type + u'/' + name; }

// Grows the rectangle outwards to whole units: x 1.4 with width 3.2 runs from 1 to 5, so the width
// becomes 4 and no edge is cut off.
Rect integralRect(const Rect& r) {
  const double x0 = std::floor(r.origin.x), y0 = std::floor(r.origin.y);
  const double x1 = std::ceil(r.origin.x + r.size.width), y1 = std::ceil(r.origin.y + r.size.height);
  return {{x0, y0}, {x1 - x0, y1 - y0}};
}

}  // namespace

ZCKAppKitStyleThumbnailCache::ZCKAppKitStyleThumbnailCache() : m_queue(make<OperationQueue>()) {}

// The queued blocks hold a plain pointer to this cache. The wait has to happen in the body,
// because m_drawn and its lock are destroyed before m_queue, which is declared ahead of them.
ZCKAppKitStyleThumbnailCache::~ZCKAppKitStyleThumbnailCache() {
  m_queue->cancelAllOperations();
  m_queue->waitUntilAllOperationsAreFinished();
}

Ref<ZCKAppKitStyleThumbnailCache> ZCKAppKitStyleThumbnailCache::createForComic(Comic* comic) {
  auto cache = make<ZCKAppKitStyleThumbnailCache>();
  cache->initForComic(comic);
  return cache;
}

Ref<RasterImage> ZCKAppKitStyleThumbnailCache::thumbnailOfSize(Size size) { return RasterImage::create(size); }

// Gives a separate image of the same size with the source's representations added to it; null
// gives null.
Ref<RasterImage> ZCKAppKitStyleThumbnailCache::markThumbnailAsOverridden(RasterImage* image) {
  if (!image) return nullptr;
  auto copy = RasterImage::create(image->size());
  for (const Ref<RasterImageRep>& rep : image->representations()) copy->addRepresentation(rep.get());
  return copy;
}

Ref<BitmapImage> ZCKAppKitStyleThumbnailCache::drawSampleElement(Element& sample, const QString& type,
                                                                 Size* pointSize) const {
  // The margin and the paper below are for the page style type alone; other samples draw
  // themselves.
  const bool isPage = type == pageStyleType();
  Rect extent = sample.styledExtent();
  if (isPage) extent = RectInset(extent, -PageMargin, -PageMargin);
  extent = integralRect(extent);
  // Limits are in points, so a side may reach 8192 pixels. The negated test also turns away an
  // extent that is not a number.
  if (!(extent.size.width > 0 && extent.size.height > 0) || extent.size.width > 4096 || extent.size.height > 4096)
    return nullptr;
  const int width = int(std::ceil(extent.size.width * PixelsPerPoint));
  const int height = int(std::ceil(extent.size.height * PixelsPerPoint));
  Ref<BitmapContext> bitmap = BitmapContext::create(width, height);
  if (!bitmap) return nullptr;
  // The bitmap's space grows upwards; the sample's grows downwards.
  bitmap->translateCTM(0, height);
  bitmap->scaleCTM(PixelsPerPoint, -PixelsPerPoint);
  // An extent of 100 by 150 at the origin becomes 116 by 166 with the page margin, thus 232 by 332
  // pixels. Its top edge, y -8, lands at bitmap y 332 and its bottom edge, y 158, at 0.
  bitmap->translateCTM(-extent.origin.x, -extent.origin.y);
  // The drawing calls take a non-const context, while this method is const.
  auto& context = const_cast<ZCKAppKitStyleThumbnailCache&>(*this);
  if (auto* page = dynamic_cast<Page*>(&sample); page && isPage) {
    const Rect frame = page->frame();
    // The saved state confines the shadow to the white paper, so the background and foreground
    // drawn next cast none.
    bitmap->saveGState();
    const RGBAColor black{0, 0, 0, 1};
    bitmap->setShadowWithColor({0, -1}, 3, &black);
    bitmap->setFillColor({1, 1, 1, 1});
    bitmap->fillRect(frame);
    bitmap->restoreGState();
    page->drawBackgroundInRectWithContext(*bitmap, frame, context);
    page->drawForegroundInRectWithContext(*bitmap, frame, context);
  } else {
    sample.drawWithContext(*bitmap, context);
  }
  // A failed drawing gives no image at all, and the size is left unset; delivery then removes the
  // entry.
  if (bitmap->drawingFailed()) return nullptr;
  if (pointSize) *pointSize = extent.size;
  return bitmap->takeImage();
}

// Uses the live style and the cache's shared sample, and returns the image without storing it in a
// table.
Ref<RasterImage> ZCKAppKitStyleThumbnailCache::createThumbnailForStyle(const QString& name, const QString& type,
                                                                       Stylesheet* stylesheet) {
  StyleDef* style = stylesheet ? stylesheet->styleWithNameType(normalizedName(name), type) : nullptr;
  Element* sample = style ? sampleElementForType(type, style) : nullptr;
  if (!sample) return nullptr;
  Size size;
  Ref<BitmapImage> bitmap = drawSampleElement(*sample, type, &size);
  return bitmap ? RasterImage::createWithBitmap(bitmap.get(), size) : nullptr;
}

void ZCKAppKitStyleThumbnailCache::scheduleThumbnail(const QString& name, const QString& type, StyleDef* style) {
  if (!style || isClosed()) return;
  // The worker draws a copy of the style, so that the user may go on changing the style.
  Ref<StyleDef> copy = dynamicCast<StyleDef>(style->copy());
  if (!copy) return;
  // Starts at 1, so it never equals the 0 that a lookup of a missing key gives in
  // deliverDrawnThumbnails.
  const uint64_t generation = ++m_nextGeneration;
  m_generations.insert(generationKey(type, name), generation);
  // Fetched here on the calling thread and handed to the worker by value.
  ZCKStyleSampleResources resources = sampleResources();
  // The destructor waits for the workers, so they may use the cache; the main thread
  // takes their drawings only while it lives.
  m_queue->addOperationWithBlock([this, copy, resources, type, name, generation] {
    Drawn drawn{type, name, generation, createSampleElementForType(type, copy.get(), resources), {}, {}};
    if (drawn.sample) drawn.bitmap = drawSampleElement(*drawn.sample, type, &drawn.size);
    {
      // Guards m_drawn alone and is released before the main queue is asked to deliver.
      std::lock_guard guard(m_drawnLock);
      m_drawn.push_back(std::move(drawn));
    }
    // The block may run after the cache is gone; the weak reference then gives nothing and the
    // drawing is dropped.
    WeakRef<ZCKAppKitStyleThumbnailCache> weak(this);
    OperationQueue::mainQueue().addOperationWithBlock([weak] {
      if (Ref<ZCKAppKitStyleThumbnailCache> cache = weak.lock()) cache->deliverDrawnThumbnails();
    });
  });
}

void ZCKAppKitStyleThumbnailCache::deliverDrawnThumbnails() {
  std::vector<Drawn> drawn;
  {
    std::lock_guard guard(m_drawnLock);
    // Takes the whole batch at once, so workers wait for the swap and not for the storing below.
    drawn.swap(m_drawn);
  }
  Comic* owner = comic();
  Stylesheet* stylesheet = owner ? owner->stylesheet() : nullptr;
  QString lastType, lastName;
  for (Drawn& d : drawn) {
    const QString key = generationKey(d.type, d.name);
    // If a style is asked for twice, as generations 4 and 5, the map holds 5: drawing 4 is skipped
    // and the entry stays until 5 arrives.
    if (isClosed() || m_generations.value(key) != d.generation) continue;
    m_generations.remove(key);
    std::lock_guard guard(lock());
    ThumbnailTable* table = const_cast<ThumbnailTable*>(styleThumbnailsForType(d.type));
    // The name may have left the table since the request, and a late drawing must not bring it
    // back.
    if (!table || !table->contains(d.name)) continue;
    if (d.bitmap) {
      table->insert(d.name, RasterImage::createWithBitmap(d.bitmap.get(), d.size));
    } else {
      table->remove(d.name);  // a style that cannot be drawn is left out
    }
    // The sample was made with the copied style but is filed under the live one from the
    // stylesheet; if that style is gone, nothing is filed.
    if (StyleDef* live = stylesheet ? stylesheet->styleWithNameType(d.name, d.type) : nullptr)
      if (d.sample) storeSampleElement(d.type, live, d.sample.get());
    lastType = d.type;
    lastName = d.name;
  }
  // Empty when no drawing was taken. The post comes after the table lock is released, and it names
  // only the last drawing taken from the batch.
  if (lastType.isEmpty()) return;
  ZVNotificationCenter::defaultCenter().postNotificationNameObjectUserInfo(
      ZCKStyleThumbnailCacheDidUpdateNotification, this,
      makeDictionary({{QStringLiteral("type"), Value(lastType)}, {QStringLiteral("name"), Value(lastName)}}));
}

// Replaces the type's table with one entry for each current style, so names that left the
// stylesheet drop out. Redrawing is requested for all of them, in sorted order.
void ZCKAppKitStyleThumbnailCache::buildThumbnailsForType(const QString& type, Stylesheet* stylesheet) {
  if (type.isEmpty() || !stylesheet || isClosed()) return;
  StyleDef* defaultStyle = stylesheet->styleWithNameType(StyleNameDefault, type);
  // A type without a default style or without a sample keeps its table as it was.
  if (!defaultStyle || !hasSampleElementForType(type)) return;
  ArrayPtr styles = stylesheet->stylesForType(type);
  std::vector<StyleDef*> sorted;
  for (const Value& v : *styles)
    if (auto* style = v.as<StyleDef>()) sorted.push_back(style);
  std::sort(sorted.begin(), sorted.end(), [](StyleDef* a, StyleDef* b) { return a->compare(b) < 0; });
  std::lock_guard guard(lock());
  const ThumbnailTable* old = styleThumbnailsForType(type);
  ThumbnailTable fresh;
  for (StyleDef* style : sorted) {
    const QString name = normalizedName(style->name());
    // Carries the old picture over, so a rebuild does not blank thumbnails that were already
    // drawn.
    fresh.insert(name, old ? old->value(name) : nullptr);
    scheduleThumbnail(name, type, style);
  }
  thumbnailsForType(type) = fresh;
}

// The first request for a type builds its whole table. A null result can mean that the drawing is
// still under way, so callers wait for the notification and ask again.
RasterImage* ZCKAppKitStyleThumbnailCache::thumbnailForStyle(const QString& name, const QString& type,
                                                             Stylesheet* stylesheet) {
  const QString key = normalizedName(name);
  if (!styleThumbnailsForType(type)) buildThumbnailsForType(type, stylesheet);
  std::lock_guard guard(lock());
  auto* table = const_cast<ThumbnailTable*>(styleThumbnailsForType(type));
  if (!table) return nullptr;
  if (!table->contains(key)) {
    StyleDef* style = stylesheet ? stylesheet->styleWithNameType(key, type) : nullptr;
    if (!style) return nullptr;
    // The entry must exist before delivery, which skips unlisted names; it also keeps the next
    // call from queuing the same drawing again.
    table->insert(key, nullptr);
    scheduleThumbnail(key, type, style);
  }
  return table->value(key).get();
}

void ZCKAppKitStyleThumbnailCache::updateThumbnailForStyle(const QString& name, const QString& type,
                                                           Stylesheet* stylesheet) {
  const QString key = normalizedName(name);
  StyleDef* style = stylesheet ? stylesheet->styleWithNameType(key, type) : nullptr;
  // Comes before the table check, so a sample made before the style changed is dropped even when
  // the type has no table yet.
  if (style) forgetSampleElement(sampleElementKeyForType(type, style));
  std::lock_guard guard(lock());
  auto* table = const_cast<ThumbnailTable*>(styleThumbnailsForType(type));
  if (!table || !style) return;
  // The old picture shows until the new one is drawn.
  if (!table->contains(key)) table->insert(key, nullptr);
  scheduleThumbnail(key, type, style);
}

// Blocks until running drawings end. Results still waiting in m_drawn are not stored afterwards,
// because delivery skips them once the cache is closed.
void ZCKAppKitStyleThumbnailCache::close() {
  // A drawing under way uses the sample resources the close releases: it ends first.
  m_queue->cancelAllOperations();
  m_queue->waitUntilAllOperationsAreFinished();
  ZCKStyleThumbnailCache::close();
}

void ZCKAppKitStyleThumbnailCache::waitUntilThumbnailsAreDrawn() {
  m_queue->waitUntilAllOperationsAreFinished();
  // Delivers directly, without waiting for the main queue; the blocks still queued there later
  // find an empty list and post nothing.
  deliverDrawnThumbnails();
}

// Counts type and name pairs, so two requests for the same style count as one.
size_t ZCKAppKitStyleThumbnailCache::pendingThumbnailCount() const { return size_t(m_generations.size()); }

}  // namespace vg
