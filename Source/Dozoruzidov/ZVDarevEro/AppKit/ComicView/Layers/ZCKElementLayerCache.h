// The canvas's element cache layers: one for each element on the page it is drawn on,
// found by both. The layers drawn in the frame being painted always stay; the others
// stay while all the cache's bitmaps fit a budget of bytes, the least recently drawn
// leaving first. A layer that leaves is told so (it forgets its controller).
#pragma once
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "Platform/Foundation/Runtime.h"

namespace vg {

class Element;
class Page;
class ZCKElementLayer;

class ZCKElementLayerCache {
 public:
  // The budget a canvas starts with: bitmaps of about 64 full 1,000 by 1,000 views.
  static constexpr uint64_t DefaultBudgetBytes = uint64_t(256) << 20;

  ZCKElementLayerCache() = default;
  ~ZCKElementLayerCache();
  ZCKElementLayerCache(const ZCKElementLayerCache&) = delete;
  ZCKElementLayerCache& operator=(const ZCKElementLayerCache&) = delete;

  // The element's layer on the page, if the cache holds one.
  ZCKElementLayer* layerFor(const Element* element, const Page* page) const;
  // Holds the layer under the element and page (replacing any layer held there).
  void insert(const Element* element, const Page* page, Ref<ZCKElementLayer> layer);
  void remove(const Element* element, const Page* page);
  void clear();

  // Frames: a layer drawn in the current frame is not dropped for the budget.
  void beginFrame() { ++m_frame; }
  void markDrawn(const Element* element, const Page* page);
  // Drops the least recently drawn layers not drawn in this frame until the bitmaps fit
  // the budget.
  void trimToBudget();

  uint64_t budgetBytes() const { return m_budget; }
  void setBudgetBytes(uint64_t bytes);
  // The bytes of every bitmap the cache's layers hold now.
  uint64_t bytes() const;
  size_t count() const { return m_entries.size(); }
  std::vector<ZCKElementLayer*> layers() const;

 private:
  struct Key {
    const Element* element;
    const Page* page;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& key) const {
      return std::hash<const void*>()(key.element) ^ (std::hash<const void*>()(key.page) * 0x9E3779B97F4A7C15ull);
    }
  };
  struct Entry {
    Ref<ZCKElementLayer> layer;
    uint64_t frame = 0;  // the last frame that drew it
    uint64_t use = 0;    // when it was last drawn, in draws
  };
  static void eject(Entry& entry);

  std::unordered_map<Key, Entry, KeyHash> m_entries;
  uint64_t m_budget = DefaultBudgetBytes;
  uint64_t m_frame = 0;
  uint64_t m_uses = 0;
};

}  // namespace vg
