// Property lists in XML and binary form, read into and written from values.
// Booleans read as numbers of type 'c', integers 'q', reals 'd'; dictionaries keep
// the order of their keys.
#pragma once
#include "Platform/Foundation/SerializationError.h"

namespace vg {

enum class PropertyListFormat { XML, Binary };

class PropertyListSerialization {
 public:
  // The property list in `data` (XML or binary, detected); nil, with the error, when
  // the data is not a well-formed property list. `format` receives the form read.
  static Value propertyListWithData(const QByteArray& data, PropertyListFormat* format = nullptr,
                                    Ref<Error>* error = nullptr);
  // The data of `value` in `format`; null data, with the error, when the value holds
  // something a property list cannot: nil, null, geometry, objects, unsigned numbers
  // above the signed 64-bit range, dates out of the 32-bit seconds range, or nesting
  // deeper than MaximumSerializationDepth.
  static QByteArray dataWithPropertyList(const Value& value, PropertyListFormat format, Ref<Error>* error = nullptr);
  // Whether dataWithPropertyList would accept the value.
  static bool propertyListIsValid(const Value& value);
};

}  // namespace vg
