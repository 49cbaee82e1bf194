// A look over a binary property list's object table before the library reads it. The
// library builds a fresh copy of an object each time it is referred to, recursing per
// level, so a few hundred bytes of shared references can ask for 2^40 values; the scan
// finds what the read would build, counting each reference, without building it.
#pragma once
#include <QByteArray>
#include <cstdint>

namespace vg {

// What a read may build: values (containers, strings, numbers… each reference counted
// again) and bytes of string and data contents.
struct PropertyListBudget {
  uint64_t values = 0;
  uint64_t bytes = 0;
};

// The budget for a list of `size` bytes: a list that shares no container builds at most
// one value per byte, so only lists that share containers or large strings reach it.
PropertyListBudget propertyListBudgetForSize(uint64_t size);

// Keys one dictionary may hold: the library checks each key read against all before it,
// in XML and binary alike, so its time grows with the square of the count.
inline constexpr uint64_t MaximumPropertyListDictionaryKeys = uint64_t(1) << 14;

enum class BinaryPropertyListShape {
  Readable,     // for the library to read (or to refuse when its table is damaged)
  TooDeep,      // containers nest deeper than the limit
  TooManyValues,
  TooManyBytes,
  TooManyKeys,  // a dictionary holds more than MaximumPropertyListDictionaryKeys
  Malformed,    // a reference out of range, a container holding itself, a key holding U+0000
};

// The shape of the binary property list in `data`; Readable also when the data has no
// object table the scan can follow, which the library refuses.
BinaryPropertyListShape scanBinaryPropertyList(const QByteArray& data, int depthLimit, const PropertyListBudget& budget);

}  // namespace vg
