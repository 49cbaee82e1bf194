/*
 * Keeps the bindings of one object, at most one for each binding name, and offers them as free
 * functions that work on any object. The manager is stored on the bindable as an associated
 * object; zv_bind creates it when first needed, and the other functions do nothing, or answer
 * null, without one. Each entry is a ZVBindingInfo that does the observing, so it must be unbound
 * before it is dropped or replaced.
 */
#include "Dozoruzidov/ZVAppKit/Bindings/ZVBindingManager.h"

namespace vg {

VG_DEFINE_CLASS(ZVBindingManager)

namespace {
// The associated-object key.
const char BindingManagerKey[] = "NS_bindingManager";
}  // namespace

ZVBindingManager::~ZVBindingManager() { unbindAll(); }

Ref<ZVBindingManager> ZVBindingManager::bindingManagerForObject(Object* object) {
  auto m = make<ZVBindingManager>();
  m->setObject(object);
  return m;
}

// Bindings belong to the object they were made for, so a change of object, null included, removes
// them first. Setting the same object again keeps them.
void ZVBindingManager::setObject(Object* object) {
  if (object == m_objectId) return;
  unbindAll();
  m_object = WeakRef<Object>(object);
  m_objectId = object;
}

ZVBindingInfo* ZVBindingManager::find(const QString& bindingName) const {
  for (auto& [name, info] : m_bindings)
    if (name == bindingName) return info.get();
  return nullptr;
}

void ZVBindingManager::bind(const QString& bindingName, Object* observable, const QString& keyPath,
                            const DictionaryPtr& options) {
  Ref<ZVBindingManager> self(this);
  // The old binding stops observing before the new one starts, so the two never drive the property
  // together.
  if (ZVBindingInfo* old = find(bindingName)) old->unbind();
  Ref<Object> bindable = object();
  auto info = ZVBindingInfo::bindingInfo(bindable.get(), bindingName, observable, keyPath, options);
  info->bind();
  // The list is searched afresh because bind() pushes a value, and code run by that push may have
  // changed the entries. A replaced binding keeps its place in the list.
  for (auto& [name, record] : m_bindings)
    if (name == bindingName) {
      record = info;
      return;
    }
  m_bindings.emplace_back(bindingName, info);
}

void ZVBindingManager::unbind(const QString& bindingName) {
  for (auto it = m_bindings.begin(); it != m_bindings.end(); ++it) {
    if (it->first != bindingName) continue;
    // This reference keeps the binding alive while it unbinds and its entry is erased.
    Ref<ZVBindingInfo> info = it->second;
    info->unbind();
    m_bindings.erase(it);
    return;
  }
}

void ZVBindingManager::unbindAll() {
  // Taking the list out first means that code run during the unbinding finds no bindings here and
  // cannot disturb the loop.
  auto bindings = std::move(m_bindings);
  m_bindings.clear();
  for (auto& [name, info] : bindings) info->unbind();
}

DictionaryPtr ZVBindingManager::infoForBinding(const QString& bindingName) const {
  ZVBindingInfo* info = find(bindingName);
  return info ? info->info() : nullptr;
}

void ZVBindingManager::valueChangedForBinding(const QString& bindingName, const Value& value) {
  // The reference holds the binding through the write, during which the model's observers may
  // unbind it.
  if (Ref<ZVBindingInfo> info{find(bindingName)}) info->observableValueChanged(value);
}

void ZVBindingManager::valueChangedForBinding(const QString& bindingName) {
  Ref<Object> bindable = object();
  if (!bindable || !find(bindingName)) return;
  // Reads the value under the binding's own name, unlike notifyBoundObjectForKey, which maps the
  // name to a property first.
  valueChangedForBinding(bindingName, bindable->valueForKey(bindingName));
}

// The functions on every object.

ZVBindingManager* bindingManager(const Object& bindable) {
  // The cast relies on createBindingManagerIfNeeded storing nothing but a ZVBindingManager under
  // this key.
  return static_cast<ZVBindingManager*>(bindable.associatedObject(BindingManagerKey).get());
}

ZVBindingManager* createBindingManagerIfNeeded(Object& bindable) {
  if (ZVBindingManager* m = bindingManager(bindable)) return m;
  auto m = ZVBindingManager::bindingManagerForObject(&bindable);
  bindable.setAssociatedObject(BindingManagerKey, m);
  // The local reference ends here, so the returned pointer is good only as long as the association
  // holds the manager.
  return m.get();
}

void zv_bind(Object& bindable, const QString& bindingName, Object* observable, const QString& keyPath,
             const DictionaryPtr& options) {
  createBindingManagerIfNeeded(bindable)->bind(bindingName, observable, keyPath, options);
}

void zv_unbind(Object& bindable, const QString& bindingName) {
  if (Ref<ZVBindingManager> m{bindingManager(bindable)}) m->unbind(bindingName);
}

void zv_unbindAll(Object& bindable) {
  if (Ref<ZVBindingManager> m{bindingManager(bindable)}) m->unbindAll();
}

DictionaryPtr zv_infoForBinding(const Object& bindable, const QString& bindingName) {
  ZVBindingManager* m = bindingManager(bindable);
  return m ? m->infoForBinding(bindingName) : nullptr;
}

void zv_valueChangedForBinding(Object& bindable, const QString& bindingName, const Value& value) {
  if (Ref<ZVBindingManager> m{bindingManager(bindable)}) m->valueChangedForBinding(bindingName, value);
}

void zv_valueChangedForBinding(Object& bindable, const QString& bindingName) {
  if (Ref<ZVBindingManager> m{bindingManager(bindable)}) m->valueChangedForBinding(bindingName);
}

}  // namespace vg
