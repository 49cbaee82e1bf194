// Value transformers: a forward transformation, an optional reverse one, and the
// process-wide registry of transformers by name that bindings look up.
#pragma once
#include "Platform/Foundation/Runtime.h"

namespace vg {

class ValueTransformer : public Object {
  VG_OBJECT(ValueTransformer, Object)
 public:
  // The identity; subclasses transform.
  virtual Value transformedValue(const Value& value) const { return value; }
  virtual bool allowsReverseTransformation() const { return false; }
  // Only called when reverse transformation is allowed; the identity by default.
  virtual Value reverseTransformedValue(const Value& value) const { return value; }

  // The registry (main thread). None removes the name.
  static void setValueTransformerForName(const Ref<ValueTransformer>& transformer, const QString& name);
  static Ref<ValueTransformer> valueTransformerForName(const QString& name);
};

}  // namespace vg
