// An ordered collection that accepts observers of key paths through it: each
// registration becomes an observation proxy registered on the elements, kept right
// while elements are inserted, removed and replaced, and limited to a region of
// interest when one is set. Collection-operator paths ("@count", "@sum.price") are
// announced by the array itself around every change.
#pragma once
#include <optional>

#include "Platform/Foundation/Collections/ArrayConvertible.h"
#include "Platform/Foundation/Collections/IndexSet.h"
#include "Platform/Foundation/Runtime.h"

namespace vg {

// Splits a key path at its first dot: the whole path and no rest without a dot.
void ZVStringKVCSplitOnDot(const QString& string, QString* first, std::optional<QString>* rest);

// One observer of one key path on behalf of an object; forwards the changes it sees on
// elements as changes of that object.
class ZVObservationProxy final : public Object {
  VG_OBJECT(ZVObservationProxy, Object)
 public:
  ZVObservationProxy() = default;
  ZVObservationProxy(QString keyPath, Ref<Object> observer, Ref<Object> object)
      : m_keyPath(std::move(keyPath)), m_observer(std::move(observer)), m_object(std::move(object)) {}

  const QString& keyPath() const { return m_keyPath; }
  void setKeyPath(const QString& keyPath) { m_keyPath = keyPath; }
  Object* observer() const { return m_observer.get(); }
  Object* object() const { return m_object.get(); }
  void* context() const { return m_context; }
  void setContext(void* context) { m_context = context; }
  unsigned options() const { return m_options; }
  void setOptions(unsigned options) { m_options = options; }
  bool notifyObject() const { return m_notifyObject; }
  void setNotifyObject(bool notify) { m_notifyObject = notify; }
  // Whether this proxy stands for (key path, observer, object).
  bool matches(const QString& keyPath, const Object* observer, const Object* object) const {
    return m_observer.get() == observer && m_object.get() == object && m_keyPath == keyPath;
  }

  bool isEqual(const Object* other) const override;
  size_t hash() const override;
  QString description() const override;
  void observeValueForKeyPath(const QString& keyPath, Object* object, const Change& change, void* context) override;

 private:
  QString m_keyPath;
  Ref<Object> m_observer;
  Ref<Object> m_object;
  void* m_context = nullptr;
  unsigned m_options = 0;
  bool m_notifyObject = false;
};

class ZVControllerArray final : public Object, public ArrayConvertible {
  VG_OBJECT(ZVControllerArray, Object)
 public:
  ZVControllerArray() = default;
  explicit ZVControllerArray(ValueArray elements) : m_array(std::move(elements)) {}
  static Ref<ZVControllerArray> create(ValueArray elements = {}) { return make<ZVControllerArray>(std::move(elements)); }

  size_t count() const { return m_array.size(); }
  // Nil outside the array.
  Value objectAtIndex(size_t index) const { return index < m_array.size() ? m_array[index] : Value(); }
  const ValueArray& array() const { return m_array; }
  ValueArray arrayValue() const override { return m_array; }
  // The primitive changes; an index outside the array is logged and ignored.
  void insertObject(const Value& object, size_t index);
  void removeObjectAtIndex(size_t index);
  void replaceObjectAtIndex(size_t index, const Value& object);
  void addObject(const Value& object) { insertObject(object, m_array.size()); }
  void removeLastObject() { if (!m_array.empty()) removeObjectAtIndex(m_array.size() - 1); }

  // The region of interest; none means every element. setROI moves the registrations.
  const std::optional<IndexSet>& roi() const { return m_roi; }
  void setROI(const std::optional<IndexSet>& roi);
  const std::vector<Ref<ZVObservationProxy>>& observationProxies() const { return m_observationProxies; }

  void registerObserver(Object* observer, const QString& keyPath, unsigned options, void* context) override;
  void unregisterObserver(Object* observer, const QString& keyPath, void* context) override;

  // Collection operators on the elements (with the path after them: "@sum.price");
  // any other key answers the array of the elements' values for it.
  Value valueForKey(const QString& key) const override;
  QString description() const override;

 private:
  std::vector<size_t> observedIndexes() const;
  void detachProxy(ZVObservationProxy& proxy);
  // Moves the registrations from the removed element to the added one around `store`,
  // announcing collection-operator paths.
  template <class Store>
  void change(size_t index, const Value* removed, const Value* added, Store store);

  ValueArray m_array;
  std::vector<Ref<ZVObservationProxy>> m_observationProxies;
  std::optional<IndexSet> m_roi;
};

}  // namespace vg
