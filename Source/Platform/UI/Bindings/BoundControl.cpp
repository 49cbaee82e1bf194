/*
 * Connects a widget's properties to model key paths and shows selection markers in place of
 * values. bind adds the default conditional option that the subclass names and passes the rest to
 * the key-value binding code. A marker travels from showMarkerForBinding through placeholderText
 * to the virtual showPlaceholder, where a subclass decides how its text appears.
 */
#include "Platform/UI/Bindings/BoundControl.h"

namespace vg {

VG_DEFINE_CLASS(BoundControl)

void BoundControl::describe(ClassBuilder<BoundControl>& b) {
  b.property("enabled", &BoundControl::isEnabled, &BoundControl::setEnabled)
      .property("hidden", &BoundControl::isHidden, &BoundControl::setHidden)
      .property("editable", &BoundControl::editableValue, &BoundControl::setEditableValue)
      .property("toolTip", &BoundControl::toolTip, &BoundControl::setToolTip);
}

void BoundControl::bind(const QString& binding, Object* observable, const QString& keyPath,
                        const DictionaryPtr& options) {
  bindWithConditionalOption(*this, binding, observable, keyPath, options, defaultConditionalOption(binding));
}

void bindWithConditionalOption(Object& bindable, const QString& binding, Object* observable, const QString& keyPath,
                               const DictionaryPtr& options, const QString& conditional) {
  // Works on a copy, so a dictionary the caller shares between several bindings is not changed.
  auto chosen = options ? std::make_shared<Dictionary>(*options) : makeDictionary();
  // Presence counts, not truth: a caller who sets the option to false keeps false.
  if (!conditional.isEmpty() && !chosen->contains(conditional)) chosen->set(conditional, true);
  bindToObject(bindable, binding, observable, keyPath, chosen);
}

void BoundControl::setEnabled(bool enabled) {
  // The QPointer turns null when Qt destroys the widget, so a late model change does nothing.
  if (m_widget) m_widget->setEnabled(enabled);
}

void BoundControl::setHidden(bool hidden) {
  if (m_widget) m_widget->setHidden(hidden);
}

void BoundControl::setToolTip(const Value& toolTip) {
  // Anything but a string clears the tip.
  if (m_widget) m_widget->setToolTip(toolTip.isString() ? toolTip.string() : QString());
}

void BoundControl::showMarkerForBinding(const QString& binding, const Value& marker, const Value& placeholder) {
  showPlaceholder(binding, placeholderText(marker, placeholder));
}

void BoundControl::showPlaceholder(const QString& binding, const QString& text) {
  if (binding == ToolTipBinding) setToolTip(Value(text));
}

bool BoundControl::continuouslyUpdates(const QString& binding) const {
  // Looked up at each call, so a new binding's options count at once; an unbound name or absent
  // options give false.
  DictionaryPtr info = vg::infoForBinding(*this, binding);
  DictionaryPtr options = info ? info->get(OptionsKey).dictionary() : nullptr;
  return options && options->get(ContinuouslyUpdatesValueBindingOption).toBool();
}

QString placeholderText(const Value& marker, const Value& placeholder) {
  if (placeholder.isString()) return placeholder.string();
  if (!placeholder.isNone()) return placeholder.description();
  // Markers are compared by identity, so an ordinary value that merely equals one is not taken for
  // it.
  if (marker.isIdenticalTo(multipleValuesMarker())) return MultipleValuesPlaceholderText;
  if (marker.isIdenticalTo(noSelectionMarker())) return NoSelectionPlaceholderText;
  if (marker.isIdenticalTo(notApplicableMarker())) return NotApplicablePlaceholderText;
  return {};
}

}  // namespace vg
