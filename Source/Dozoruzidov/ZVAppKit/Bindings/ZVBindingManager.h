// All bindings of one bindable, and the functions every object answers to make them.
// The bindable owns its manager (as an associated object); the manager and the
// bindings refer back only weakly.
#pragma once
#include "Dozoruzidov/ZVAppKit/Bindings/ZVBindingInfo.h"

namespace vg {

class ZVBindingManager final : public Object {
  VG_OBJECT(ZVBindingManager, Object)
 public:
  ZVBindingManager() = default;
  ~ZVBindingManager() override;
  static Ref<ZVBindingManager> bindingManagerForObject(Object* object);

  Ref<Object> object() const { return m_object.lock(); }
  // A different object ends every binding first.
  void setObject(Object* object);
  void bind(const QString& bindingName, Object* observable, const QString& keyPath, const DictionaryPtr& options);
  void unbind(const QString& bindingName);
  void unbindAll();
  DictionaryPtr infoForBinding(const QString& bindingName) const;
  void valueChangedForBinding(const QString& bindingName, const Value& value);
  // Reads the bindable's value for the binding name and writes it back.
  void valueChangedForBinding(const QString& bindingName);
  const std::vector<std::pair<QString, Ref<ZVBindingInfo>>>& bindings() const { return m_bindings; }

 private:
  ZVBindingInfo* find(const QString& bindingName) const;

  WeakRef<Object> m_object;
  const void* m_objectId = nullptr;
  std::vector<std::pair<QString, Ref<ZVBindingInfo>>> m_bindings;
};

// The engine's functions on any object (the bindable). None of them but zv_bind makes a
// manager; without one they do nothing and answer none.
ZVBindingManager* createBindingManagerIfNeeded(Object& bindable);
ZVBindingManager* bindingManager(const Object& bindable);
void zv_bind(Object& bindable, const QString& bindingName, Object* observable, const QString& keyPath,
             const DictionaryPtr& options = nullptr);
void zv_unbind(Object& bindable, const QString& bindingName);
void zv_unbindAll(Object& bindable);
DictionaryPtr zv_infoForBinding(const Object& bindable, const QString& bindingName);
void zv_valueChangedForBinding(Object& bindable, const QString& bindingName, const Value& value);
void zv_valueChangedForBinding(Object& bindable, const QString& bindingName);

}  // namespace vg
