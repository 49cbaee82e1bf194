// What the controls share in binding to a model: the text a selection marker shows, and
// binding with a conditional option (a value binding conditionally enables the control).
#pragma once
#include "Platform/Foundation/Bindings/KeyValueBinding.h"

namespace vg {

// A marker's text: the binding's placeholder, else the standard text for the marker.
QString placeholderText(const Value& marker, const Value& placeholder);
// Binds with the conditional option (none when empty) set unless the options name it.
void bindWithConditionalOption(Object& bindable, const QString& binding, Object* observable, const QString& keyPath,
                               const DictionaryPtr& options, const QString& conditional);

}  // namespace vg
