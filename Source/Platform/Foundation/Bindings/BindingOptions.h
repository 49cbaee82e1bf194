// Names of the platform's bindings, their options and the keys of a binding's info.
#pragma once
#include <QString>

namespace vg {

// Options; the option dictionary is keyed by these strings.
inline const QString ValueTransformerBindingOption = QStringLiteral("NSValueTransformer");
// Consulted only when the option above holds no transformer object. The value must be a string,
// which is looked up in the transformer registry once, when the binding is made.
inline const QString ValueTransformerNameBindingOption = QStringLiteral("NSValueTransformerName");
inline const QString AllowsNullArgumentBindingOption = QStringLiteral("NSAllowsNullArgument");
// While the model value is the no-selection or not-applicable marker, editable and enabled are set
// to false and hidden to true. The multiple-values marker counts as usable and disables nothing.
inline const QString ConditionallySetsEditableBindingOption = QStringLiteral("NSConditionallySetsEditable");
inline const QString ConditionallySetsEnabledBindingOption = QStringLiteral("NSConditionallySetsEnabled");
inline const QString ConditionallySetsHiddenBindingOption = QStringLiteral("NSConditionallySetsHidden");
inline const QString ContinuouslyUpdatesValueBindingOption = QStringLiteral("NSContinuouslyUpdatesValue");
// A placeholder option wins over the class default as soon as its key is present in the
// dictionary.
inline const QString MultipleValuesPlaceholderBindingOption = QStringLiteral("NSMultipleValuesPlaceholder");
inline const QString NoSelectionPlaceholderBindingOption = QStringLiteral("NSNoSelectionPlaceholder");
inline const QString NotApplicablePlaceholderBindingOption = QStringLiteral("NSNotApplicablePlaceholder");
// Stands in for a model value of none and, unlike the marker placeholders, still passes through
// the value transformer.
inline const QString NullPlaceholderBindingOption = QStringLiteral("NSNullPlaceholder");
inline const QString RaisesForNotApplicableKeysBindingOption = QStringLiteral("NSRaisesForNotApplicableKeys");

// Keys of the dictionary that infoForBinding answers.
inline const QString ObservedObjectKey = QStringLiteral("NSObservedObject");
inline const QString ObservedKeyPathKey = QStringLiteral("NSObservedKeyPath");
inline const QString OptionsKey = QStringLiteral("NSOptions");

// Binding names the controls expose.
inline const QString ValueBinding = QStringLiteral("value");
// A binding's name is also the key its value is set under, so it must match a key the bindable
// accepts. The conditional options set this key and the next two as well.
inline const QString EnabledBinding = QStringLiteral("enabled");
inline const QString HiddenBinding = QStringLiteral("hidden");
inline const QString EditableBinding = QStringLiteral("editable");
inline const QString SelectedIndexBinding = QStringLiteral("selectedIndex");
inline const QString SelectedObjectBinding = QStringLiteral("selectedObject");
inline const QString SelectedTagBinding = QStringLiteral("selectedTag");
inline const QString ContentBinding = QStringLiteral("content");
inline const QString ContentValuesBinding = QStringLiteral("contentValues");
inline const QString ToolTipBinding = QStringLiteral("toolTip");
inline const QString ColorBinding = QStringLiteral("color");
inline const QString GradientBinding = QStringLiteral("gradient");

}  // namespace vg
