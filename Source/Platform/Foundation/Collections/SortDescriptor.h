// Sort descriptors and filter predicates over values, as controllers arrange their
// content with them.
#pragma once
#include <functional>

#include "Platform/Foundation/Runtime.h"

namespace vg {

// Orders values by their value for a key path: numbers by value, strings by content,
// dates by time; nil sorts first. Immutable once made.
class SortDescriptor : public Object {
  VG_OBJECT(SortDescriptor, Object)
 public:
  SortDescriptor() = default;
  SortDescriptor(QString keyPath, bool ascending) : m_keyPath(std::move(keyPath)), m_ascending(ascending) {}
  static Ref<SortDescriptor> create(const QString& keyPath, bool ascending = true) {
    return make<SortDescriptor>(keyPath, ascending);
  }
  const QString& keyPath() const { return m_keyPath; }
  bool ascending() const { return m_ascending; }
  // Negative, zero or positive as a sorts before, with or after b.
  int compare(const Value& a, const Value& b) const;
  // The comparison of two key values, ascending.
  static int compareValues(const Value& a, const Value& b);

 private:
  QString m_keyPath;
  bool m_ascending = true;
};

using SortDescriptors = std::vector<Ref<SortDescriptor>>;

// Sorts stably by the descriptors in turn.
void sortValues(ValueArray& values, const SortDescriptors& descriptors);

// A filter: answers whether a value belongs. Immutable once made.
class Predicate : public Object {
  VG_OBJECT(Predicate, Object)
 public:
  using Test = std::function<bool(const Value&)>;
  Predicate() = default;
  explicit Predicate(Test test) : m_test(std::move(test)) {}
  static Ref<Predicate> withBlock(Test test) { return make<Predicate>(std::move(test)); }
  bool evaluate(const Value& value) const { return !m_test || m_test(value); }

 private:
  Test m_test;
};

}  // namespace vg
