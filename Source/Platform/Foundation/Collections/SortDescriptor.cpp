/*
 * Orders values by what they hold at key paths. One static comparison ranks two key values, and
 * both the single-descriptor compare and the array sort use it, each applying the direction
 * afterwards. The array sort reads the keys first, sorts index records, then rebuilds the array in
 * that order.
 */
#include "Platform/Foundation/Collections/SortDescriptor.h"

#include <algorithm>

namespace vg {

VG_DEFINE_CLASS(SortDescriptor)
VG_DEFINE_CLASS(Predicate)

int SortDescriptor::compareValues(const Value& a, const Value& b) {
  // A nil against a value gives 0 - 1 = -1 and two nils tie; descending order therefore puts nil
  // last.
  if (a.isNone() || b.isNone()) return int(!a.isNone()) - int(!b.isNone());
  if (a.isNumber() && b.isNumber()) {
    double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : x > y ? 1 : 0;
  }
  if (a.isString() && b.isString()) return QString::compare(a.string(), b.string());
  if (a.isDate() && b.isDate()) {
    double x = a.date().secondsSinceReferenceDate, y = b.date().secondsSinceReferenceDate;
    return x < y ? -1 : x > y ? 1 : 0;
  }
  return QString::compare(a.description(), b.description());
}

int SortDescriptor::compare(const Value& a, const Value& b) const {
  int c = compareValues(a.valueForKeyPath(m_keyPath), b.valueForKeyPath(m_keyPath));
  return m_ascending ? c : -c;
}

void sortValues(ValueArray& values, const SortDescriptors& descriptors) {
  if (descriptors.empty() || values.size() < 2) return;
  // Each element's keys are read once.
  struct Keyed {
    std::vector<Value> keys;
    size_t index;
  };
  std::vector<Keyed> keyed(values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    keyed[i].index = i;
    keyed[i].keys.reserve(descriptors.size());
    for (auto& d : descriptors) keyed[i].keys.push_back(values[i].valueForKeyPath(d->keyPath()));
  }
  std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
    for (size_t k = 0; k < descriptors.size(); ++k) {
      int c = SortDescriptor::compareValues(a.keys[k], b.keys[k]);
      if (c) return descriptors[k]->ascending() ? c < 0 : c > 0;
    }
    // A tie on all keys must answer false for stable_sort to keep the original order.
    return false;
  });
  ValueArray sorted;
  sorted.reserve(values.size());
  // Each index occurs once, so no value is moved from twice.
  for (auto& k : keyed) sorted.push_back(std::move(values[k.index]));
  values = std::move(sorted);
}

}  // namespace vg
