// A set of indexes kept sorted, as selections of ordered collections use it.
#pragma once
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace vg {

class IndexSet {
 public:
  static constexpr size_t NotFound = size_t(-1);

  IndexSet() = default;
  IndexSet(std::initializer_list<size_t> indexes) { for (size_t i : indexes) add(i); }
  // From indexes already sorted and distinct.
  static IndexSet fromSorted(std::vector<size_t> sorted) { IndexSet s; s.m_indexes = std::move(sorted); return s; }
  static IndexSet range(size_t first, size_t count);

  size_t count() const { return m_indexes.size(); }
  bool isEmpty() const { return m_indexes.empty(); }
  bool contains(size_t index) const;
  bool containsAll(const IndexSet& other) const;
  // NotFound when empty.
  size_t first() const { return m_indexes.empty() ? NotFound : m_indexes.front(); }
  size_t last() const { return m_indexes.empty() ? NotFound : m_indexes.back(); }
  const std::vector<size_t>& indexes() const { return m_indexes; }
  auto begin() const { return m_indexes.begin(); }
  auto end() const { return m_indexes.end(); }

  void add(size_t index);
  void add(const IndexSet& other);
  void remove(size_t index);
  void remove(const IndexSet& other);
  // Moves every index at or above `from` by `delta` (indexes that would become negative
  // are dropped, indexes that meet are merged).
  void shift(size_t from, std::ptrdiff_t delta);
  // Every index moved by delta; indexes that would become negative are dropped.
  IndexSet shifted(std::ptrdiff_t delta) const;

  friend bool operator==(const IndexSet&, const IndexSet&) = default;

 private:
  std::vector<size_t> m_indexes;
};

}  // namespace vg
