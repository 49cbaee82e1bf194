// JSON text read into and written from values. Integers read as numbers of type
// 'q' ('Q' above the signed range), reals 'd', true and false 'c', null as the null
// value; objects keep the order of their keys.
#pragma once
#include "Platform/Foundation/SerializationError.h"

namespace vg {

enum JSONReadingOptions : unsigned {
  JSONReadingFragmentsAllowed = 1u << 2,  // a top level that is not an array or object
};

enum JSONWritingOptions : unsigned {
  JSONWritingPrettyPrinted = 1u << 0,
  JSONWritingSortedKeys = 1u << 1,
  JSONWritingFragmentsAllowed = 1u << 2,
};

class JSONSerialization {
 public:
  // The value of the JSON text in `data` (UTF-8); nil, with the error, when the text
  // is not JSON, nests deeper than MaximumSerializationDepth, or (without
  // JSONReadingFragmentsAllowed) has a top level other than an array or object.
  static Value JSONObjectWithData(const QByteArray& data, unsigned options = 0, Ref<Error>* error = nullptr);
  // UTF-8 JSON text of `value`; null data, with the error, when the value is not
  // valid for JSON (see isValidJSONObject; fragments with JSONWritingFragmentsAllowed).
  static QByteArray dataWithJSONObject(const Value& value, unsigned options = 0, Ref<Error>* error = nullptr);
  // An array or dictionary of strings, finite numbers, the null value, and arrays and
  // dictionaries of the same.
  static bool isValidJSONObject(const Value& value);
};

}  // namespace vg
