// Option keys of the binding engine, the keys of a binding's info. Most are the
// platform's own option keys.
#pragma once
#include "Platform/Foundation/Bindings/BindingOptions.h"

namespace vg {

// References, not copies: a ZV key and the platform key it is bound to are one string, so a
// dictionary filled through either name is read through the other.
inline const QString& ZVValueTransformerBindingOption = ValueTransformerBindingOption;
inline const QString& ZVValueTransformerNameBindingOption = ValueTransformerNameBindingOption;
inline const QString& ZVAllowsNullArgumentBindingOption = AllowsNullArgumentBindingOption;
// A string of its own rather than a reference to a platform key. Its text differs from the
// constant's name, so look the option up through the constant.
inline const QString ZVConditionallySetsEditableBindingOption = QStringLiteral("NSZVConditionallySetsEditable");
inline const QString& ZVConditionallySetsEnabledBindingOption = ConditionallySetsEnabledBindingOption;
inline const QString& ZVConditionallySetsHiddenBindingOption = ConditionallySetsHiddenBindingOption;
inline const QString& ZVMultipleValuesPlaceholderBindingOption = MultipleValuesPlaceholderBindingOption;
inline const QString& ZVNoSelectionPlaceholderBindingOption = NoSelectionPlaceholderBindingOption;
inline const QString& ZVNotApplicablePlaceholderBindingOption = NotApplicablePlaceholderBindingOption;
inline const QString& ZVNullPlaceholderBindingOption = NullPlaceholderBindingOption;
inline const QString& ZVRaisesForNotApplicableKeysBindingOption = RaisesForNotApplicableKeysBindingOption;
inline const QString ZVBothWaysBindingOption = QStringLiteral("NSBothWays");

// These two are bound to platform keys as well, so entries stored under the platform's names are
// found here; the options entry below has its own text.
inline const QString& ZVObservedObjectKey = ObservedObjectKey;
inline const QString& ZVObservedKeyPathKey = ObservedKeyPathKey;
// Singular, unlike the platform's.
inline const QString ZVOptionsKey = QStringLiteral("NSOption");

}  // namespace vg
