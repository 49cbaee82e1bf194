// Helpers over the platform's own bindings: the property behind a binding, the push of
// a view's new value back through its binding, and removal of all of a view's bindings.
#pragma once
#include "Platform/Foundation/Runtime.h"

namespace vg {

// Implemented by views whose bound value lives under another property than the
// binding's name (a pop-up button's selected object in "representedObject").
class ZVBindingPropertyKeys {
 public:
  virtual ~ZVBindingPropertyKeys() = default;
  virtual QString propertyKeyForBindingKey(const QString& binding) const = 0;
};

// The binding name itself unless the object says otherwise.
QString propertyKeyForBindingKey(const Object& object, const QString& binding);
// Writes the object's current value for the binding to the bound model key path:
// reverse-transformed where the binding's transformer allows, nothing when the model
// already holds an equal value (a nil model value is always overwritten).
void notifyBoundObjectForKey(Object& object, const QString& binding);
// Removes every platform binding of the object; one failing removal does not stop the rest.
void zvUnbindAll(Object& object);

}  // namespace vg
