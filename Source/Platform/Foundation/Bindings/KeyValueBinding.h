// The platform's own bindings: a property of a bindable object (a control, a
// controller) follows a key path of an observed object. Model changes are pushed into
// the bindable through key-value coding under the binding's name; the bindable writes
// its changes back with pushBoundValue. Selection markers become placeholders, value
// transformers apply both ways, and a key path the model does not answer shows as "not
// applicable" with one warning. The bindable owns its bindings; they hold neither side.
#pragma once
#include "Platform/Foundation/Bindings/BindingOptions.h"
#include "Platform/Foundation/Bindings/SelectionMarkers.h"
#include "Platform/Foundation/Bindings/ValueTransformer.h"

namespace vg {

// Implemented by bindables that show markers themselves (a text field's placeholder
// text); others get the placeholder set as their value when there is one.
class BindingDisplay {
 public:
  virtual ~BindingDisplay() = default;
  // `placeholder` is the binding's option or the class's default for the marker, or nil.
  virtual void showMarkerForBinding(const QString& binding, const Value& marker, const Value& placeholder) = 0;
};

void bindToObject(Object& bindable, const QString& binding, Object* observable, const QString& keyPath,
                  const DictionaryPtr& options = nullptr);
void unbind(Object& bindable, const QString& binding);
void unbindAll(Object& bindable);
// {NSObservedObject, NSObservedKeyPath, NSOptions}, or none when the name is not bound
// (the observed object is left out once it has gone).
DictionaryPtr infoForBinding(const Object& bindable, const QString& binding);
// The names currently bound, in the order they were bound.
QStringList exposedBindings(const Object& bindable);
// Pushes the model value into the bindable again.
void refreshBinding(Object& bindable, const QString& binding);

// Writes a new value of the bindable back to the model: reverse-transformed where the
// transformer allows, and only when the model does not already hold an equal value (a
// nil model value is always overwritten). Ignored while the binding is pushing into the
// bindable. Answers whether it wrote.
bool pushBoundValue(Object& bindable, const QString& binding, const Value& value);

// The transformer a binding's options name: the object, else the registered name.
Ref<ValueTransformer> transformerFromOptions(const DictionaryPtr& options);

// Placeholders a class of bindables shows for a marker (or for nil, given a nil marker)
// when its binding has no placeholder option; looked up through the superclasses.
void setDefaultPlaceholder(const Value& placeholder, const Value& marker, const Class& cls, const QString& binding);
Value defaultPlaceholder(const Value& marker, const Class& cls, const QString& binding);

}  // namespace vg
