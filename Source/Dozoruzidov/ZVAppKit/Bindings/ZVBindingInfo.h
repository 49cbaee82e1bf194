// One binding of the engine: a property of the bindable, named by the binding name,
// follows a key path of the observable, and with the both-ways option the bindable's
// changes go back to the model. Neither side is kept alive by the binding.
#pragma once
#include "Dozoruzidov/ZVAppKit/Bindings/ZVBindingOptions.h"
#include "Platform/Foundation/Bindings/ValueTransformer.h"

namespace vg {

class ZVBindingInfo final : public Object {
  VG_OBJECT(ZVBindingInfo, Object)
 public:
  ZVBindingInfo() = default;
  static Ref<ZVBindingInfo> bindingInfo(Object* bindable, const QString& bindingName, Object* observable,
                                        const QString& keyPath, const DictionaryPtr& options);

  Ref<Object> bindable() const { return m_bindable.lock(); }
  const QString& bindingName() const { return m_bindingName; }
  Ref<Object> observable() const { return m_observable.lock(); }
  const QString& keyPath() const { return m_keyPath; }
  const DictionaryPtr& options() const { return m_options; }
  bool updating() const { return m_updating; }

  void bind();
  void unbind();
  Ref<ValueTransformer> transformer() const;
  DictionaryPtr info() const;
  Value multipleValuesPlaceholder() const { return option(ZVMultipleValuesPlaceholderBindingOption, true); }
  Value noSelectionPlaceholder() const { return option(ZVNoSelectionPlaceholderBindingOption, true); }
  Value notApplicableSelectionPlaceholder() const { return option(ZVNotApplicablePlaceholderBindingOption, true); }
  Value nullPlaceholder() const { return option(ZVNullPlaceholderBindingOption, false); }
  bool bothWaysBinding() const { return option(ZVBothWaysBindingOption, false).toBool(); }
  bool allowsNullArgument() const { return option(ZVAllowsNullArgumentBindingOption, false).toBool(); }
  bool raisesForNotApplicableKeys() const { return option(ZVRaisesForNotApplicableKeysBindingOption, false).toBool(); }
  bool conditionallySetHidden() const;
  bool conditionallySetEditable() const;
  bool conditionallySetEnabled() const;

  // Pushes the model value into the bindable.
  void updateBindableValue();
  // Writes a value of the bindable back to the model.
  void observableValueChanged(const Value& value);
  void observeValueForKeyPath(const QString& keyPath, Object* object, const Change& change, void* context) override;
  QString description() const override;

 private:
  // The option, or (for the marker placeholders) the marker itself when absent.
  Value option(const QString& key, bool markerDefault) const;
  bool conditionally(const QString& optionKey, const char* property) const;

  WeakRef<Object> m_bindable;
  QString m_bindingName;
  WeakRef<Object> m_observable;
  QString m_keyPath;
  DictionaryPtr m_options;
  bool m_updating = false;
  bool m_warnedNotApplicable = false;
};

}  // namespace vg
