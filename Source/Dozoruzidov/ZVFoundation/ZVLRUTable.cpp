/*
 * Pairs a hash table with a recency list of pointers to the table's nodes, so a lookup, a touch or
 * a removal needs no search through the list. Taking a key out of its place leaves a null hole,
 * and compact() closes the holes once the list grows too long or an exact count is needed.
 * Delegate calls run inside the operations under the recursive lock and may change the table, so
 * entries are looked up again after them.
 */
#include "Dozoruzidov/ZVFoundation/ZVLRUTable.h"

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"

namespace vg {

VG_DEFINE_CLASS(ZVLRUTable)

void ZVLRUTableDelegate::lruTableWillRemoveObject(ZVLRUTable*, const Value&) {}
void ZVLRUTableDelegate::lruTableReachedCapacity(ZVLRUTable*) {}

Ref<ZVLRUTable> ZVLRUTable::LRUTableWithCapacity(uint64_t capacity) { return make<ZVLRUTable>(capacity); }

Ref<ZVLRUTableDelegate> ZVLRUTable::delegate() const {
  std::lock_guard lock(m_lock);
  return m_delegate.lock();
}

void ZVLRUTable::setDelegate(ZVLRUTableDelegate* delegate) {
  std::lock_guard lock(m_lock);
  m_delegate = WeakRef<ZVLRUTableDelegate>(delegate);
}

void ZVLRUTable::notifyWillRemove(const Value& object) {
  if (Ref<ZVLRUTableDelegate> d = m_delegate.lock()) d->lruTableWillRemoveObject(this, object);
}

// Slides the live nodes forward and rewrites each slot to match: [A, hole, B] becomes [A, B], and
// B's slot goes from 2 to 1. Afterwards the list size equals the number of entries.
void ZVLRUTable::compact() const {
  size_t kept = 0;
  for (Node* node : m_lruTable) {
    if (!node) continue;
    node->second.slot = kept;
    m_lruTable[kept++] = node;
  }
  m_lruTable.resize(kept);
}

void ZVLRUTable::updateLRUForEntry(Node& node, bool removed) {
  size_t& slot = node.second.slot;
  if (!removed && slot + 1 == m_lruTable.size()) return;  // already the most recent
  // A hole rather than an erase: erasing would shift the later nodes and make their stored slots
  // wrong.
  m_lruTable[slot] = nullptr;
  if (removed) return;
  slot = m_lruTable.size();
  m_lruTable.push_back(&node);
  // Longer than twice the capacity, without overflowing the product.
  uint64_t n = m_lruTable.size();
  // With capacity 3 the list may reach 6 slots; the 7th triggers compaction, so its cost is spread
  // over many touches.
  if (n > m_capacity && n - m_capacity > m_capacity) compact();
}

Value ZVLRUTable::objectForKey(const Value& key) {
  std::lock_guard lock(m_lock);
  auto it = m_table.find(key);
  if (it == m_table.end()) return {};
  updateLRUForEntry(*it, false);
  return it->second.object;
}

// Needs a compacted, non-empty list, since it reads the front without checking for a hole. Key and
// object are copied because the delegate may remove the entry during the call. A stored null
// object is evicted without a notification.
void ZVLRUTable::evictOldest() {
  Value key = m_lruTable.front()->first;
  Value object = m_lruTable.front()->second.object;
  if (!object.isNull()) {
    notifyWillRemove(object);
    ZVLogDebug("LRU Table is *full* capacity: %d - replacing oldest object: %@", m_capacity, object);
  }
  // The delegate may have changed the table: look the key up again.
  auto it = m_table.find(key);
  if (it == m_table.end()) return;
  updateLRUForEntry(*it, true);
  m_table.erase(it);
}

void ZVLRUTable::setObjectForKey(const Value& object, const Value& key) {
  if (key.isNil() || object.isNil()) {
    ZVLogError("attempt to store %@ under the key %@ - ignoring", object, key);
    return;
  }
  std::lock_guard lock(m_lock);
  auto it = m_table.find(key);
  if (it != m_table.end()) {
    // Replacing the object of an existing key evicts nothing and does not tell the delegate about
    // the old object.
    it->second.object = object;
    updateLRUForEntry(*it, false);
    return;
  }
  // Holes count towards the list size, so without this a table with free room could look full.
  compact();
  if (m_lruTable.size() >= m_capacity) {
    if (Ref<ZVLRUTableDelegate> d = m_delegate.lock()) d->lruTableReachedCapacity(this);
    // Entries the delegate removed left holes; count what is really there.
    compact();
    // The list can be empty here when the capacity is 0 or the delegate removed everything;
    // evictOldest() would then have no front to read.
    if (m_lruTable.size() >= m_capacity && !m_lruTable.empty()) evictOldest();
  }
  // Stored only now: the delegate calls above may have stored the key themselves.
  auto [node, added] = m_table.try_emplace(key);
  node->second.object = object;
  if (added) {
    node->second.slot = m_lruTable.size();
    m_lruTable.push_back(&*node);
  } else {
    updateLRUForEntry(*node, false);
  }
  uint64_t n = m_lruTable.size();
  if (n > m_capacity && n - m_capacity > m_capacity) compact();
}

void ZVLRUTable::removeObjectForKey(const Value& key) {
  std::lock_guard lock(m_lock);
  auto it = m_table.find(key);
  if (it == m_table.end()) return;
  notifyWillRemove(it->second.object);
  it = m_table.find(key);  // the delegate may have removed it already
  if (it == m_table.end()) return;
  updateLRUForEntry(*it, true);
  m_table.erase(it);
}

void ZVLRUTable::clear() {
  std::lock_guard lock(m_lock);
  // allValues() returns a copy, so the delegate can change the table while the loop runs. Whatever
  // it adds meanwhile is dropped below without a notification.
  if (m_delegate.lock())
    for (const Value& object : allValues()) notifyWillRemove(object);
  m_lruTable.clear();
  m_table.clear();
}

uint64_t ZVLRUTable::count() const {
  std::lock_guard lock(m_lock);
  compact();
  return m_lruTable.size();
}

uint64_t ZVLRUTable::capacity() const {
  std::lock_guard lock(m_lock);
  return m_capacity;
}

void ZVLRUTable::setCapacity(uint64_t capacity) {
  std::lock_guard lock(m_lock);
  // count() also compacts, so the first n slots hold no null pointers when the keys are read
  // below.
  uint64_t n = count();
  if (capacity < m_capacity && capacity < n) {
    // The e oldest keys, told from the e-th oldest down to the oldest.
    ValueArray oldest;
    // Keys are copied, not nodes, because a delegate call may erase nodes or reorder the list.
    // Going from 5 entries to capacity 3 collects slots 0 and 1, then evicts slot 1 before slot 0.
    for (size_t i = 0; i < n - capacity; ++i) oldest.push_back(m_lruTable[i]->first);
    for (size_t i = oldest.size(); i-- > 0;) {
      auto it = m_table.find(oldest[i]);
      if (it == m_table.end()) continue;  // removed by the delegate meanwhile
      if (!it->second.object.isNull()) {
        notifyWillRemove(it->second.object);
        it = m_table.find(oldest[i]);
        if (it == m_table.end()) continue;
      }
      updateLRUForEntry(*it, true);
      m_table.erase(it);
    }
    compact();
  }
  m_capacity = capacity;
}

ValueArray ZVLRUTable::allValues() const {
  std::lock_guard lock(m_lock);
  ValueArray values;
  values.reserve(m_table.size());
  for (const auto& [key, entry] : m_table) values.push_back(entry.object);
  return values;
}

ValueArray ZVLRUTable::allKeys() const {
  std::lock_guard lock(m_lock);
  ValueArray keys;
  keys.reserve(m_table.size());
  for (const auto& [key, entry] : m_table) keys.push_back(key);
  return keys;
}

void ZVLRUTable::setObjectForKeyedSubscript(const Value& object, const Value& key) {
  if (object.isNil()) removeObjectForKey(key);
  else setObjectForKey(object, key);
}

}  // namespace vg
