// A thread-safe key-to-object table with a capacity: inserting a new key into a
// full table first evicts the least recently used entry.
#pragma once
#include <mutex>
#include <unordered_map>

#include "Platform/Foundation/Runtime.h"

namespace vg {

class ZVLRUTable;

// Both methods are optional; they run while the table's lock is held, on the
// thread that changes the table, and may call back into the table.
class ZVLRUTableDelegate : public Object {
 public:
  // `object` is about to leave the table by eviction, removal or clearing.
  virtual void lruTableWillRemoveObject(ZVLRUTable* table, const Value& object);
  // An insertion of a new key found the table full; entries removed here make room.
  virtual void lruTableReachedCapacity(ZVLRUTable* table);
};

class ZVLRUTable : public Object {
  VG_OBJECT(ZVLRUTable, Object)
 public:
  explicit ZVLRUTable(uint64_t capacity = 0) : m_capacity(capacity) {}
  static Ref<ZVLRUTable> LRUTableWithCapacity(uint64_t capacity);

  // The object or nil; a hit makes the key the most recently used.
  Value objectForKey(const Value& key);
  void setObjectForKey(const Value& object, const Value& key);
  void removeObjectForKey(const Value& key);
  void clear();
  uint64_t count() const;
  uint64_t capacity() const;
  // Shrinking below the count evicts the least recently used entries.
  void setCapacity(uint64_t capacity);
  // Snapshots in no defined order.
  ValueArray allValues() const;
  ValueArray allKeys() const;

  Value objectForKeyedSubscript(const Value& key) { return objectForKey(key); }
  // Nil removes the key.
  void setObjectForKeyedSubscript(const Value& object, const Value& key);

  Ref<ZVLRUTableDelegate> delegate() const;
  void setDelegate(ZVLRUTableDelegate* delegate);

 private:
  struct Entry {
    Value object;
    size_t slot = 0;  // its place in the recency list
  };
  using Table = std::unordered_map<Value, Entry>;
  using Node = Table::value_type;

  // Makes the entry the most recently used, or takes it out of the recency list.
  void updateLRUForEntry(Node& node, bool removed);
  // Drops the holes of the recency list, keeping its order.
  void compact() const;
  void evictOldest();
  void notifyWillRemove(const Value& object);

  mutable std::recursive_mutex m_lock;
  uint64_t m_capacity = 0;
  Table m_table;
  // Least recently used first; null slots are holes left by taken-out keys. The
  // entries of the table do not move, so the list points at them and each entry
  // knows its slot: no search is needed to find a key in the list.
  mutable std::vector<Node*> m_lruTable;
  WeakRef<ZVLRUTableDelegate> m_delegate;
};

}  // namespace vg
