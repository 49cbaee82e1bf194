// Option keys of the binding engine, the keys of a binding's info and its observation
// contexts.
#pragma once
#include <QString>

namespace vg {

// A lookup goes by the string, not by the constant's name: the names begin with ZV, the strings
// with NS as in Cocoa, so use the constant instead of typing the key. Being inline, each constant
// is one object shared by the source files that include it.
inline const QString ZVValueTransformerBindingOption = QStringLiteral("NSValueTransformer");
inline const QString ZVValueTransformerNameBindingOption = QStringLiteral("NSValueTransformerName");
inline const QString ZVAllowsNullArgumentBindingOption = QStringLiteral("NSAllowsNullArgument");
inline const QString ZVConditionallySetsEditableBindingOption = QStringLiteral("NSZVConditionallySetsEditable");
inline const QString ZVConditionallySetsEnabledBindingOption = QStringLiteral("NSConditionallySetsEnabled");
inline const QString ZVConditionallySetsHiddenBindingOption = QStringLiteral("NSConditionallySetsHidden");
inline const QString ZVMultipleValuesPlaceholderBindingOption = QStringLiteral("NSMultipleValuesPlaceholder");
inline const QString ZVNoSelectionPlaceholderBindingOption = QStringLiteral("NSNoSelectionPlaceholder");
inline const QString ZVNotApplicablePlaceholderBindingOption = QStringLiteral("NSNotApplicablePlaceholder");
inline const QString ZVNullPlaceholderBindingOption = QStringLiteral("NSNullPlaceholder");
inline const QString ZVRaisesForNotApplicableKeysBindingOption = QStringLiteral("NSRaisesForNotApplicableKeys");
inline const QString ZVBothWaysBindingOption = QStringLiteral("NSBothWays");

// These label the parts of a binding's info, not its options.
inline const QString ZVObservedObjectKey = QStringLiteral("NSObservedObject");
inline const QString ZVObservedKeyPathKey = QStringLiteral("NSObservedKeyPath");
inline const QString ZVOptionsKey = QStringLiteral("NSOption");

}  // namespace vg
