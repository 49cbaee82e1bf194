// The decoded-image cache shared by every representation: 20 entries used least
// recently are evicted first, and decoded pixels beyond a byte budget are dropped
// (oldest first) while the entries' header facts stay.
#include <QSysInfo>
#include <list>
#include <unistd.h>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImageRep.h"
#include "Platform/Graphics/BitmapImage.h"

namespace vg {

namespace {

constexpr size_t kCacheCapacity = 20;

// One budget for the decoded pixels of all open documents' pictures: a quarter of the
// memory, at most 1 GiB, which holds the largest picture that may be decoded at all.
size_t defaultByteBudget() {
  long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
  size_t physical = pages > 0 && pageSize > 0 ? size_t(pages) * size_t(pageSize) : size_t(4) << 30;
  return std::min(physical / 4, size_t(1) << 30);
}

class ImageCache {
 public:
  void store(const QString& key, ZVImageCacheEntryPtr entry) {
    std::lock_guard lock(m_lock);
    removeLocked(key);
    m_order.push_front({key, std::move(entry)});
    m_index.insert(key, m_order.begin());
    m_bytes += m_order.front().entry->byteCount();
    while (m_order.size() > kCacheCapacity) removeLocked(m_order.back().key);
    trimLocked();
  }
  void remove(const QString& key) {
    std::lock_guard lock(m_lock);
    removeLocked(key);
  }
  ZVImageCacheEntryPtr find(const QString& key) {
    std::lock_guard lock(m_lock);
    auto it = m_index.find(key);
    if (it == m_index.end()) return nullptr;
    m_order.splice(m_order.begin(), m_order, *it);  // a read counts as a use
    return m_order.front().entry;
  }
  void clear() {
    std::lock_guard lock(m_lock);
    m_order.clear();
    m_index.clear();
    m_bytes = 0;
  }
  size_t count() {
    std::lock_guard lock(m_lock);
    return m_order.size();
  }
  void setBudget(size_t bytes) {
    std::lock_guard lock(m_lock);
    m_budget = bytes;
    trimLocked();
  }
  size_t budget() {
    std::lock_guard lock(m_lock);
    return m_budget;
  }
  // Drops decoded pixels, least recent first, until `bytes` more fit the budget; false
  // when they cannot fit even in an empty cache.
  bool makeRoomFor(size_t bytes) {
    std::lock_guard lock(m_lock);
    if (bytes > m_budget) return false;
    for (auto it = m_order.rbegin(); m_bytes + bytes > m_budget && it != m_order.rend(); ++it) dropPixelsLocked(*it);
    return true;
  }

 private:
  struct Item {
    QString key;
    ZVImageCacheEntryPtr entry;
  };
  void removeLocked(const QString& key) {
    auto it = m_index.find(key);
    if (it == m_index.end()) return;
    m_bytes -= (*it)->entry->byteCount();
    m_order.erase(*it);
    m_index.erase(it);
  }
  // Drops decoded pixels from the least recent entries until within budget; the
  // most recent entry keeps its pixels (it is the one being used).
  void trimLocked() {
    for (auto it = m_order.rbegin(); m_bytes > m_budget && it != m_order.rend(); ++it)
      if (std::next(it) != m_order.rend()) dropPixelsLocked(*it);
  }
  void dropPixelsLocked(Item& item) {
    if (!item.entry->image && !item.entry->reduced) return;
    auto lighter = std::make_shared<ZVImageCacheEntry>(*item.entry);
    lighter->image = nullptr;
    lighter->reduced = nullptr;
    m_bytes -= item.entry->byteCount();
    m_bytes += lighter->byteCount();
    item.entry = std::move(lighter);
  }

  std::mutex m_lock;
  std::list<Item> m_order;  // most recent first
  QHash<QString, std::list<Item>::iterator> m_index;
  size_t m_bytes = 0;
  size_t m_budget = defaultByteBudget();
};

ImageCache& imageCache() {
  static ImageCache* cache = new ImageCache;  // lives for the whole run
  return *cache;
}

}  // namespace

size_t ZVImageCacheEntry::byteCount() const {
  return (image ? image->byteCount() : 0) + (reduced ? reduced->byteCount() : 0);
}

void ZVImageRep::cacheImageWithKey(ZVImageCacheEntryPtr entry, const QString& key) {
  if (key.isEmpty() || !entry) return;
  ZVLogDebug("caching image dict %p with key: %@", static_cast<const void*>(entry.get()), key);
  imageCache().store(key, std::move(entry));
}

void ZVImageRep::uncacheImageWithKey(const QString& key) {
  if (key.isEmpty()) return;
  ZVLogDebug("uncaching image dict with key: %@", key);
  imageCache().remove(key);
}

ZVImageCacheEntryPtr ZVImageRep::cachedImageWithKey(const QString& key) {
  if (key.isEmpty()) return nullptr;
  ZVImageCacheEntryPtr entry = imageCache().find(key);
  if (entry) ZVLogDebug("found image dict %p with key: %@", static_cast<const void*>(entry.get()), key);
  else ZVLogDebug("didn't find image dict %p with key: %@", static_cast<const void*>(nullptr), key);
  return entry;
}

void ZVImageRep::clearImageRepCache() {
  ZVLogDebug("clearing image rep cache");
  imageCache().clear();
}

size_t ZVImageRep::imageRepCacheCount() {
  size_t count = imageCache().count();
  ZVLogDebug("%lu image reps cached", static_cast<unsigned long>(count));
  return count;
}

bool ZVImageRep::makeRoomInImageCacheForBytes(size_t bytes) { return imageCache().makeRoomFor(bytes); }

void ZVImageRep::setImageCacheByteBudget(size_t bytes) { imageCache().setBudget(bytes); }
size_t ZVImageRep::imageCacheByteBudget() { return imageCache().budget(); }

}  // namespace vg
