/*
 * Maps each pair of element and page to its layer and stamps it with the frame and a running draw
 * number. The canvas is expected to call beginFrame, then markDrawn for the layers it paints, then
 * trimToBudget; without the marks, layers in use look old and can be dropped.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Layers/ZCKElementLayerCache.h"

#include <algorithm>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Layers/ZCKElementLayer.h"

namespace vg {

ZCKElementLayerCache::~ZCKElementLayerCache() { clear(); }

ZCKElementLayer* ZCKElementLayerCache::layerFor(const Element* element, const Page* page) const {
  auto it = m_entries.find({element, page});
  return it == m_entries.end() ? nullptr : it->second.layer.get();
}

void ZCKElementLayerCache::insert(const Element* element, const Page* page, Ref<ZCKElementLayer> layer) {
  remove(element, page);
  if (layer) m_entries[{element, page}] = {std::move(layer), m_frame, ++m_uses};
}

void ZCKElementLayerCache::remove(const Element* element, const Page* page) {
  auto it = m_entries.find({element, page});
  if (it == m_entries.end()) return;
  // The entry leaves the map before the layer is told, so a callback finds the map consistent, and
  // the local copy keeps the layer alive until then.
  Entry entry = std::move(it->second);
  m_entries.erase(it);
  eject(entry);
}

void ZCKElementLayerCache::clear() {
  std::unordered_map<Key, Entry, KeyHash> entries;
  entries.swap(m_entries);
  for (auto& [key, entry] : entries) eject(entry);
}

void ZCKElementLayerCache::eject(Entry& entry) {
  if (entry.layer) entry.layer->willBeEjected();
}

void ZCKElementLayerCache::markDrawn(const Element* element, const Page* page) {
  auto it = m_entries.find({element, page});
  if (it == m_entries.end()) return;
  it->second.frame = m_frame;
  it->second.use = ++m_uses;
}

void ZCKElementLayerCache::setBudgetBytes(uint64_t bytes) {
  m_budget = bytes;
  trimToBudget();
}

uint64_t ZCKElementLayerCache::bytes() const {
  uint64_t total = 0;
  for (const auto& [key, entry] : m_entries) total += entry.layer->cachedBytes();
  return total;
}

void ZCKElementLayerCache::trimToBudget() {
  uint64_t total = bytes();
  if (total <= m_budget) return;
  std::vector<std::pair<uint64_t, Key>> candidates;
  for (const auto& [key, entry] : m_entries)
    if (entry.frame != m_frame) candidates.push_back({entry.use, key});
  std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // With a budget of 100, a layer of 50 drawn in this frame and two of 40 last used at 3 and 5,
  // the total of 130 falls to 90 once use 3 is dropped, and the loop stops.
  for (const auto& [use, key] : candidates) {
    if (total <= m_budget) break;
    auto it = m_entries.find(key);
    // A picture delivered from another thread can enlarge a layer after the total was taken; the
    // minimum keeps the unsigned subtraction from wrapping.
    total -= std::min(total, it->second.layer->cachedBytes());
    Entry entry = std::move(it->second);
    m_entries.erase(it);
    eject(entry);
  }
}

std::vector<ZCKElementLayer*> ZCKElementLayerCache::layers() const {
  std::vector<ZCKElementLayer*> out;
  for (const auto& [key, entry] : m_entries) out.push_back(entry.layer.get());
  return out;
}

}  // namespace vg
