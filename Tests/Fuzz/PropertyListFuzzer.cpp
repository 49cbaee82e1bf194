// Reads arbitrary bytes as a property list, binary or XML. Whatever reads must have been
// refused or read within the budget, and writes in both forms and reads back.
#include <cstdint>

#include "FuzzSupport.h"
#include "Platform/Foundation/PropertyList.h"

namespace {

// Values a read would build: containers, keys and leaves.
uint64_t valueCount(const vg::Value& v) {
  uint64_t n = 1;
  if (vg::ArrayPtr array = v.array())
    for (const vg::Value& item : *array) n += valueCount(item);
  if (vg::DictionaryPtr dict = v.dictionary())
    for (const auto& [key, item] : *dict) n += 1 + valueCount(item);
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = vg::fuzz::bytesOf(data, size);
  vg::Ref<vg::Error> error;
  const vg::Value value = vg::PropertyListSerialization::propertyListWithData(bytes, nullptr, &error);
  if (value.isNil()) {
    if (!error) __builtin_trap();
    return 0;
  }
  // The budget: 2^18 values and one more per byte of input.
  if (valueCount(value) > (uint64_t(1) << 18) + size) __builtin_trap();
  // Large lists within the budget are only read: writing them under the sanitizers takes
  // longer than a run may.
  if (valueCount(value) > 4096) return 0;
  if (!vg::PropertyListSerialization::propertyListIsValid(value)) return 0;  // e.g. a string holding U+0000
  for (vg::PropertyListFormat format : {vg::PropertyListFormat::Binary, vg::PropertyListFormat::XML}) {
    const QByteArray written = vg::PropertyListSerialization::dataWithPropertyList(value, format);
    if (written.isNull()) __builtin_trap();
    if (vg::PropertyListSerialization::propertyListWithData(written).isNil()) __builtin_trap();
  }
  return 0;
}
