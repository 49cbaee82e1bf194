/*
 * Finds the property behind a binding, through ZVBindingPropertyKeys where the object implements
 * it, and uses it to push the object's value to the model.
 */
#include "Dozoruzidov/ZVAppKit/Bindings/ZVAppKitBindingAdditions.h"

#include "Platform/Foundation/Bindings/KeyValueBinding.h"

namespace vg {

QString propertyKeyForBindingKey(const Object& object, const QString& binding) {
  if (auto* keys = dynamic_cast<const ZVBindingPropertyKeys*>(&object)) return keys->propertyKeyForBindingKey(binding);
  return binding;
}

void notifyBoundObjectForKey(Object& object, const QString& binding) {
  // An unbound name stops here, before any property is read.
  if (!infoForBinding(object, binding)) return;
  pushBoundValue(object, binding, object.valueForKey(propertyKeyForBindingKey(object, binding)));
}

void zvUnbindAll(Object& object) {
  for (const QString& name : exposedBindings(object)) unbind(object, name);
}

}  // namespace vg
