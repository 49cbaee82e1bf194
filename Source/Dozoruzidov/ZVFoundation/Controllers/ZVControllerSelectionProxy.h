// What a controller answers for "selection": one value per key standing for all
// selected objects (the common value, or a marker), writes that go to every selected
// object, and observers told of changes of a key on any selected object. Values read
// are cached and the keys read are observed on the selected objects to keep the cache
// right; the controller brackets every selection change with controllerWillChange and
// controllerDidChange.
#pragma once
#include "Dozoruzidov/ZVFoundation/Controllers/ZVControllerArray.h"

namespace vg {

class ZVObjectController;

class ZVControllerSelectionProxy final : public Object {
  VG_OBJECT(ZVControllerSelectionProxy, Object)
 public:
  ZVControllerSelectionProxy() = default;
  explicit ZVControllerSelectionProxy(ZVObjectController* controller) : m_controller(controller) {}
  ~ZVControllerSelectionProxy() override;

  Value valueForKey(const QString& key) const override;
  // Hands the value to the controller, which sets it on the selected objects.
  void setValueForKey(const Value& value, const QString& key) override;
  void setValueForEverySelectedObject(const Value& value, const QString& key);
  // Number of cached values and their keys.
  size_t count() const { return m_cachedValues.count(); }
  QStringList cachedKeys() const { return m_cachedValues.keys(); }
  // The keys this proxy observes on every selected object.
  const QStringList& cachedKeysForKVO() const { return m_cachedKeysForKVO; }
  // The selected objects as an observable array, made on first use.
  ZVControllerArray& observableSelection() const;

  void registerObserver(Object* observer, const QString& keyPath, unsigned options, void* context) override;
  void unregisterObserver(Object* observer, const QString& keyPath, void* context) override;
  void observeValueForKeyPath(const QString& keyPath, Object* object, const Change& change, void* context) override;

  void controllerWillChange();
  void controllerDidChange();
  QString description() const override;

 private:
  ValueArray selectedObjects() const;
  // Keeps one registration per listed key on every object of `objects`, and none elsewhere.
  void observeKeys(const QStringList& keys, const ValueArray& objects) const;
  void stopObservingKeys() const;

  WeakRef<ZVObjectController> m_controller;
  mutable Dictionary m_cachedValues;
  mutable Ref<ZVControllerArray> m_observableSelection;
  std::vector<Ref<ZVObservationProxy>> m_observationProxies;
  mutable QStringList m_cachedKeysForKVO;
  uint64_t m_respondingToSelectionChanges = 0;
  // The objects that carry this proxy's registrations, one for each key of m_registeredKeys.
  mutable ValueArray m_registeredObjects;
  mutable QStringList m_registeredKeys;
};

}  // namespace vg
