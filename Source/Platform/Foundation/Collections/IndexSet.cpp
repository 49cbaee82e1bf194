/*
 * Keeps a set of indexes as one sorted vector without duplicates, so membership is a binary search
 * and whole-set operations are single merging passes. Adding or removing one index edits the
 * vector at its lower bound, while the whole-set versions build a new vector and move it in. The
 * searches and merges depend on that order, so a vector handed to fromSorted must already have it.
 */
#include "Platform/Foundation/Collections/IndexSet.h"

#include <algorithm>

namespace vg {

IndexSet IndexSet::range(size_t first, size_t count) {
  IndexSet s;
  s.m_indexes.reserve(count);
  for (size_t i = 0; i < count; ++i) s.m_indexes.push_back(first + i);
  return s;
}

bool IndexSet::contains(size_t index) const { return std::binary_search(m_indexes.begin(), m_indexes.end(), index); }

bool IndexSet::containsAll(const IndexSet& other) const {
  return std::includes(m_indexes.begin(), m_indexes.end(), other.m_indexes.begin(), other.m_indexes.end());
}

void IndexSet::add(size_t index) {
  auto it = std::lower_bound(m_indexes.begin(), m_indexes.end(), index);
  if (it == m_indexes.end() || *it != index) m_indexes.insert(it, index);
}

void IndexSet::add(const IndexSet& other) {
  std::vector<size_t> merged;
  merged.reserve(m_indexes.size() + other.m_indexes.size());
  std::set_union(m_indexes.begin(), m_indexes.end(), other.m_indexes.begin(), other.m_indexes.end(),
                 std::back_inserter(merged));
  m_indexes = std::move(merged);
}

void IndexSet::remove(size_t index) {
  auto it = std::lower_bound(m_indexes.begin(), m_indexes.end(), index);
  if (it != m_indexes.end() && *it == index) m_indexes.erase(it);
}

void IndexSet::remove(const IndexSet& other) {
  std::vector<size_t> rest;
  rest.reserve(m_indexes.size());
  std::set_difference(m_indexes.begin(), m_indexes.end(), other.m_indexes.begin(), other.m_indexes.end(),
                      std::back_inserter(rest));
  m_indexes = std::move(rest);
}

void IndexSet::shift(size_t from, std::ptrdiff_t delta) {
  std::vector<size_t> out;
  out.reserve(m_indexes.size());
  for (size_t i : m_indexes) {
    if (i < from) out.push_back(i);
    else if (std::ptrdiff_t(i) + delta >= 0) out.push_back(size_t(std::ptrdiff_t(i) + delta));
  }
  // A negative delta can carry indexes onto or below those kept: {2, 4, 5} shifted from 4 by -3
  // gives 2, 1, 2, which becomes {1, 2}.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  m_indexes = std::move(out);
}

IndexSet IndexSet::shifted(std::ptrdiff_t delta) const {
  IndexSet s;
  // One delta for the whole set keeps order and distinctness, so no sort is needed; {1, 3} by -2
  // gives {1}.
  for (size_t i : m_indexes)
    if (delta >= 0 || i >= size_t(-delta)) s.m_indexes.push_back(size_t(std::ptrdiff_t(i) + delta));
  return s;
}

}  // namespace vg
