/*
 * Supplies two steps controls share when binding to a model: adding a default conditional option
 * and choosing the text for a marker.
 */
#include "Platform/UI/Bindings/ControlBindingSupport.h"

#include "Platform/Foundation/Bindings/SelectionMarkers.h"

namespace vg {

void bindWithConditionalOption(Object& bindable, const QString& binding, Object* observable, const QString& keyPath,
                               const DictionaryPtr& options, const QString& conditional) {
  // The caller's dictionary is copied, so the added option stays out of it.
  auto chosen = options ? std::make_shared<Dictionary>(*options) : makeDictionary();
  if (!conditional.isEmpty() && !chosen->contains(conditional)) chosen->set(conditional, true);
  bindToObject(bindable, binding, observable, keyPath, chosen);
}

QString placeholderText(const Value& marker, const Value& placeholder) {
  // The binding's own placeholder wins, even an empty string; the standard texts need an absent
  // placeholder, and an unknown marker gives empty text.
  if (placeholder.isString()) return placeholder.string();
  if (!placeholder.isNone()) return placeholder.description();
  if (marker.isIdenticalTo(multipleValuesMarker())) return MultipleValuesPlaceholderText;
  if (marker.isIdenticalTo(noSelectionMarker())) return NoSelectionPlaceholderText;
  if (marker.isIdenticalTo(notApplicableMarker())) return NotApplicablePlaceholderText;
  return {};
}

}  // namespace vg
