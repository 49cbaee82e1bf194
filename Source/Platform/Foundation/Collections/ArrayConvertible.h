// Objects that stand for an ordered collection (a controller's arranged objects) and
// can be read as a plain array.
#pragma once
#include "Platform/Foundation/Value.h"

namespace vg {

class ArrayConvertible {
 public:
  virtual ~ArrayConvertible() = default;
  virtual ValueArray arrayValue() const = 0;
};

// The array a value stands for: an array itself, a collection object's elements, or none.
inline ArrayPtr arrayFromValue(const Value& value) {
  if (ArrayPtr a = value.array()) return a;
  if (auto* c = dynamic_cast<const ArrayConvertible*>(value.object())) return makeArray(c->arrayValue());
  return nullptr;
}

}  // namespace vg
