// A values object over the user defaults for bindings: changes are written at once or
// buffered until saved, reverted or reset to the initial values.
#pragma once
#include "Dozoruzidov/ZVFoundation/Controllers/ZVController.h"

namespace vg {

class UserDefaults;
class Notification;
class ZVUserDefaultsControllerProxy;

class ZVUserDefaultsController final : public ZVController {
  VG_OBJECT(ZVUserDefaultsController, ZVController)
 public:
  // Over the standard user defaults with no initial values.
  ZVUserDefaultsController();
  ~ZVUserDefaultsController() override;
  // None means the standard user defaults.
  static Ref<ZVUserDefaultsController> create(UserDefaults* defaults, const DictionaryPtr& initialValues);
  static ZVUserDefaultsController& sharedUserDefaultsController();
  // The shared controller when the archive says so, else a controller as made by init.
  Ref<Object> initWithCoder(Coder& coder) override;

  ZVUserDefaultsControllerProxy& values() const { return *m_valueProxy; }
  bool hasUnappliedChanges() const;
  void save();
  void revert();
  void revertToInitialValues();

  UserDefaults& defaults() const { return *m_defaults; }
  void setDefaults(UserDefaults& defaults);
  const DictionaryPtr& initialValues() const { return m_initialValues; }
  void setInitialValues(const DictionaryPtr& values);
  bool appliesImmediately() const { return m_appliesImmediately; }
  void setAppliesImmediately(bool on) { m_appliesImmediately = on; }

  static void describe(ClassBuilder<ZVUserDefaultsController>& b);

 private:
  void setUp(UserDefaults* defaults, const DictionaryPtr& initialValues);
  Value valuesValue() const;

  Ref<UserDefaults> m_defaults;
  DictionaryPtr m_initialValues;
  bool m_appliesImmediately = true;
  Ref<ZVUserDefaultsControllerProxy> m_valueProxy;
};

// The values object: reads from its buffer, then the defaults, then the initial values.
class ZVUserDefaultsControllerProxy final : public Object {
  VG_OBJECT(ZVUserDefaultsControllerProxy, Object)
 public:
  ZVUserDefaultsControllerProxy() = default;
  explicit ZVUserDefaultsControllerProxy(ZVUserDefaultsController* controller);
  ~ZVUserDefaultsControllerProxy() override;

  Value valueForKey(const QString& key) const override;
  void setValueForKey(const Value& value, const QString& key) override;
  void revert();
  void save();
  void revertToInitialValues();
  void userDefaultsDidChange(const Notification& notification);
  bool hasUnappliedChanges() const;
  const Dictionary& cachedValues() const { return m_cachedValues; }

 private:
  // Held weakly: the controller owns this object (held strongly in the original, a
  // cycle reference counting cannot break).
  WeakRef<ZVUserDefaultsController> m_controller;
  Ref<UserDefaults> m_defaults;
  mutable Dictionary m_cachedValues;
};

}  // namespace vg
