/*
 * Keeps two tables behind one recursive lock: pictures by type and style name, and the sample
 * elements, keyed by type and style address. initForComic comes first, since it creates the proxy
 * comic the samples are attached to and subscribes to style notifications. Those arrive in
 * styleChanged and styleAdded, which find the style's type in the stylesheet and call virtual
 * drawing hooks that do nothing in this class. Views ask for a count, which may trigger a rebuild,
 * and then fetch by index. close() ends the observing and lets go of samples and proxy.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Styles/ZCKStyleThumbnailCache.h"

#include <algorithm>

#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Element.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDef.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVFoundation/ZVNotificationCenter.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/UI/Images/RasterImage.h"

namespace vg {

VG_DEFINE_CLASS(ZCKStyleThumbnailCache)

const QString ZCKStyleThumbnailCacheDidUpdateNotification = QStringLiteral("ZCKStyleThumbnailCacheDidUpdateNotification");

namespace {
const QString Category = QStringLiteral("ZCKStyleThumbnailCache");
}  // namespace

ZCKStyleThumbnailCache::ZCKStyleThumbnailCache() = default;

// Covers a cache destroyed without close(), so the notification centre is not left with a dead
// observer.
ZCKStyleThumbnailCache::~ZCKStyleThumbnailCache() { ZVNotificationCenter::defaultCenter().removeObserver(this); }

void ZCKStyleThumbnailCache::initForComic(Comic* comic) {
  m_comic = WeakRef<Comic>(comic);
  m_styleComic = ProxyComic::createWithPageSizeOriginalComic({80, 100}, comic);
  auto& center = ZVNotificationCenter::defaultCenter();
  // Changes are observed from every sender, because each style posts its own; styleChanged sorts
  // out foreign styles. Additions below are observed only for this comic's stylesheet.
  center.addObserverSelectorNameCategoryObject(this, &ZCKStyleThumbnailCache::styleChanged, StyleValueChangedNotification,
                                               Category, nullptr);
  if (comic && comic->stylesheet())
    center.addObserverSelectorNameCategoryObject(this, &ZCKStyleThumbnailCache::styleAdded,
                                                 StylesheetAddedStyleNotification, Category, comic->stylesheet());
}

void ZCKStyleThumbnailCache::close() {
  if (m_closed) return;
  // Set before the teardown, so repeated calls return at once and the notification handlers and
  // storeSampleElement refuse further work.
  m_closed = true;
  ZVNotificationCenter::defaultCenter().removeObserver(this);
  QHash<QString, Ref<Element>> samples;
  {
    std::lock_guard guard(m_lock);
    // The samples are moved out under the lock and told afterwards without it, so their closing
    // code never runs while the table is locked. The proxy closes last, after the elements that
    // refer to it.
    samples.swap(m_sampleElementDict);
  }
  for (const Ref<Element>& sample : samples) sample->comicWillClose();
  if (m_styleComic) m_styleComic->close();
}

Comic* ZCKStyleThumbnailCache::comic() const { return m_comic.lock().get(); }

QString ZCKStyleThumbnailCache::normalizedName(const QString& name) { return name.isEmpty() ? StyleNameDefault : name; }

QString ZCKStyleThumbnailCache::sampleElementKeyForType(const QString& type, const StyleDef* style) {
  // For example, type "caption" and a style at address 0x7f20 give "caption-7f20". Using the
  // address keeps the key stable when the style is renamed.
  return type + u'-' + QString::number(quintptr(style), 16);
}

ZCKStyleSampleResources ZCKStyleThumbnailCache::sampleResources() {
  if (!m_resourcesLoaded) {
    // Set before the lookup, so pictures that could not be found are not searched for again.
    m_resourcesLoaded = true;
    if (ImageManager* manager = m_styleComic ? m_styleComic->imageManager() : nullptr) {
      m_resources.defaultImage = manager->imageWithName(QStringLiteral("DefaultImage.jpg"));
      m_resources.stamp = manager->imageWithName(QStringLiteral("Stamps/Bundled/Stamps_01.png"));
    }
  }
  return m_resources;
}

Element* ZCKStyleThumbnailCache::sampleElementForType(const QString& type, StyleDef* style) {
  if (!style) return nullptr;
  const QString key = sampleElementKeyForType(type, style);
  // Held through the creation, so two threads cannot both make a sample for the same pair. The
  // returned pointer is borrowed from the table and lasts only while the entry does.
  std::lock_guard guard(m_lock);
  if (Ref<Element> sample = m_sampleElementDict.value(key)) return sample.get();
  Ref<Element> sample = createSampleElementForType(type, style, sampleResources());
  if (!sample) return nullptr;
  sample->setComic(m_styleComic.get());
  m_sampleElementDict.insert(key, sample);
  return sample.get();
}

void ZCKStyleThumbnailCache::storeSampleElement(const QString& type, StyleDef* style, Element* sample) {
  if (!style || !sample || m_closed) return;
  // Style and comic are set before the element enters the table, so other threads never find it
  // half prepared. An earlier sample for the same pair is replaced.
  sample->switchToStyle(style);
  sample->setComic(m_styleComic.get());
  std::lock_guard guard(m_lock);
  m_sampleElementDict.insert(sampleElementKeyForType(type, style), Ref<Element>(sample));
}

void ZCKStyleThumbnailCache::forgetSampleElement(const QString& key) {
  Ref<Element> sample;
  {
    std::lock_guard guard(m_lock);
    sample = m_sampleElementDict.take(key);
  }
  if (sample) sample->comicWillClose();
}

ZCKStyleThumbnailCache::ThumbnailTable& ZCKStyleThumbnailCache::thumbnailsForType(const QString& type) {
  std::lock_guard guard(m_lock);
  // Creates an empty table on first use, whereas styleThumbnailsForType returns null. The
  // reference outlives the lock taken here, so hold lock() while using it across threads and do
  // not keep it past later changes to m_dict.
  return m_dict[type];
}

const ZCKStyleThumbnailCache::ThumbnailTable* ZCKStyleThumbnailCache::styleThumbnailsForType(const QString& type) const {
  std::lock_guard guard(m_lock);
  auto it = m_dict.constFind(type);
  return it == m_dict.constEnd() ? nullptr : &*it;
}

size_t ZCKStyleThumbnailCache::countOfThumbnailsForType(const QString& type, Stylesheet* stylesheet) {
  ArrayPtr styles = stylesheet ? stylesheet->stylesForType(type) : nullptr;
  const size_t count = styles ? styles->size() : 0;
  const ThumbnailTable* table = styleThumbnailsForType(type);
  // Only the counts are compared: 5 styles against 4 pictures rebuilds, but a rename that leaves
  // the counts equal does not. The table is looked up again afterwards because the build may have
  // created it.
  if (!table || size_t(table->size()) != count) buildThumbnailsForType(type, stylesheet);
  table = styleThumbnailsForType(type);
  return table ? size_t(table->size()) : 0;
}

ZCKStyleThumbnail ZCKStyleThumbnailCache::thumbnailAtIndex(size_t index, const QString& type, Stylesheet* stylesheet) {
  ZCKStyleThumbnail answer;
  const ThumbnailTable* table = styleThumbnailsForType(type);
  if (!stylesheet || !table) return answer;
  if (index == 0) {
    answer.name = StyleNameDefault;
  } else {
    // With "default", "Bold" and "alpha" in the table, index 1 is "alpha" and index 2 is "Bold";
    // index 3 returns an empty answer. Index 0 was handled above, so index - 1 cannot wrap around.
    QStringList names = table->keys();
    names.removeAll(StyleNameDefault);
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    if (index - 1 >= size_t(names.size())) return answer;
    answer.name = names[qsizetype(index - 1)];
  }
  answer.style = Ref<StyleDef>(stylesheet->styleWithNameType(answer.name, type));
  // Null when the picture is missing from the table or still being drawn; name and style are
  // filled in regardless.
  answer.thumbnail = table->value(answer.name);
  return answer;
}

void ZCKStyleThumbnailCache::removeThumbnailForStyle(const QString& name, const QString& type, Stylesheet* stylesheet) {
  const QString key = normalizedName(name);
  {
    std::lock_guard guard(m_lock);
    auto it = m_dict.find(type);
    if (it != m_dict.end()) it->remove(key);
  }
  // The sample's key needs the style's address, so call this while the stylesheet still holds the
  // style. Otherwise only the picture is removed.
  if (StyleDef* style = stylesheet ? stylesheet->styleWithNameType(key, type) : nullptr)
    forgetSampleElement(sampleElementKeyForType(type, style));
}

// Drops the pictures but keeps the sample elements, so a rebuild can reuse them.
void ZCKStyleThumbnailCache::clear() {
  std::lock_guard guard(m_lock);
  m_dict.clear();
}

void ZCKStyleThumbnailCache::styleChanged(const Notification& notification) {
  auto* style = dynamic_cast<StyleDef*>(notification.object());
  Comic* owner = comic();
  Stylesheet* stylesheet = owner ? owner->stylesheet() : nullptr;
  if (!style || !stylesheet || m_closed) return;
  const QString type = stylesheet->typeOfStyle(style);
  // An empty type means the stylesheet does not know the style, as with a style of another comic.
  if (type.isEmpty()) return;
  updateThumbnailForStyle(style->name(), type, stylesheet);
}

void ZCKStyleThumbnailCache::styleAdded(const Notification& notification) {
  Comic* owner = comic();
  Stylesheet* stylesheet = owner ? owner->stylesheet() : nullptr;
  const DictionaryPtr& info = notification.userInfo();
  // The style comes from the user info, because the sender here is the stylesheet.
  auto* style = info ? info->get(QStringLiteral("style")).as<StyleDef>() : nullptr;
  if (!style || !stylesheet || m_closed) return;
  const QString type = stylesheet->typeOfStyle(style);
  // The result is ignored; the call is made for an override that draws the missing picture.
  if (!type.isEmpty()) thumbnailForStyle(style->name(), type, stylesheet);
}

Ref<ZVImage> ZCKStyleThumbnailCache::cachedImageToUseWhenDrawingElement(const Element*) const { return nullptr; }

}  // namespace vg
