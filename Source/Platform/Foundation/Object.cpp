/*
 * Implements the lifetime, key-value access and per-object side data shared by all objects. The
 * weak control and the extras are allocated on first need and installed atomically, so objects
 * that use neither carry only two null pointers. At the end of its life an object first disappears
 * from its weak control, then runs its dealloc callbacks while still intact, and only then is
 * deleted. Key access goes through the property table of the object's class, with separate hooks
 * for unknown keys and for nil given to a scalar.
 */
#include "Platform/Foundation/Object.h"

#include "Platform/Foundation/Class.h"
#include "Platform/Foundation/ObjectExtras.h"
#include "Platform/Foundation/UndefinedKeyTrap.h"
#include "Platform/Foundation/UnifiedLog.h"

namespace vg {

const Class& Object::staticClass() {
  static const Class& cls = Class::define<Object>("Object", nullptr, [](ClassBuilder<Object>&) {});
  return cls;
}

const Class& Object::objectClass() const { return staticClass(); }

Object::~Object() {
  if (WeakControl* w = m_weak.load(std::memory_order_acquire)) w->releaseControl();
  if (ObjectExtras* x = m_extras.load(std::memory_order_acquire)) {
    for (auto& obs : x->observations) obs->detachNested();
    delete x;
  }
}

void Object::deallocate() {
  if (WeakControl* w = m_weak.load(std::memory_order_acquire)) {
    w->lockBusy();
    // Cleared before the callbacks and the delete, so that the weak control no longer leads to an
    // object that is going away.
    w->object.store(nullptr, std::memory_order_release);
    w->unlockBusy();
  }
  if (ObjectExtras* x = m_extras.load(std::memory_order_acquire)) {
    std::vector<std::function<void(Object*)>> callbacks;
    {
      std::lock_guard lock(x->mutex);
      // Swapped out so that the callbacks run without the mutex and can use associations. A
      // callback added during this pass lands in the emptied list and is not run.
      callbacks.swap(x->deallocCallbacks);
    }
    for (auto& cb : callbacks) cb(this);
  }
  delete this;
}

bool Object::tryRetain() const noexcept {
  uint32_t c = m_refs.load(std::memory_order_relaxed);
  // A count of 0 is final and is never raised again. A failed exchange reloads c: if it held 2 and
  // another thread released once, the next round tries 1 to 2, or stops had it reached 0.
  while (c != 0)
    if (m_refs.compare_exchange_weak(c, c + 1, std::memory_order_acq_rel)) return true;
  return false;
}

WeakControl* Object::weakControl() const {
  WeakControl* w = m_weak.load(std::memory_order_acquire);
  if (w) return w;
  auto* fresh = new WeakControl;
  fresh->object.store(const_cast<Object*>(this), std::memory_order_relaxed);
  // When two threads race, one exchange wins. The loser's w now holds the winner's pointer, so it
  // deletes its own copy and both return the same control.
  if (m_weak.compare_exchange_strong(w, fresh, std::memory_order_acq_rel)) return fresh;
  delete fresh;
  return w;
}

ObjectExtras* Object::extras() const {
  ObjectExtras* x = m_extras.load(std::memory_order_acquire);
  if (x) return x;
  auto* fresh = new ObjectExtras;
  if (m_extras.compare_exchange_strong(x, fresh, std::memory_order_acq_rel)) return fresh;
  delete fresh;
  return x;
}

QString Object::description() const {
  return QStringLiteral("<%1: 0x%2>").arg(objectClass().name()).arg(quintptr(this), 0, 16);
}

bool Object::isKindOfClass(const Class& cls) const { return objectClass().isSubclassOf(cls); }

// Key-value coding.

Value Object::valueForKey(const QString& key) const {
  if (const PropertyInfo* p = objectClass().property(key)) return p->get(*this);
  return valueForUndefinedKey(key);
}

void Object::setValueForKey(const Value& value, const QString& key) {
  const PropertyInfo* p = objectClass().property(key);
  if (!p) return setValueForUndefinedKey(value, key);
  if (p->readOnly || !p->set) {
    runtimeLog().write(LogType::Error, QStringLiteral("%1: the key \"%2\" is read-only").arg(description(), key));
    return;
  }
  // A scalar cannot hold nil, so the setter is skipped and the property keeps its value unless the
  // hook changes it.
  if (p->scalar && value.isNone()) return setNilValueForKey(key);
  p->set(*this, value);
}

Value Object::valueForKeyPath(const QString& keyPath) const {
  qsizetype dot = keyPath.indexOf(u'.');
  if (dot < 0) return valueForKey(keyPath);
  // Splits at the first dot: for "a.b.c" the value of "a" is asked for "b.c".
  return valueForKey(keyPath.left(dot)).valueForKeyPath(keyPath.mid(dot + 1));
}

void Object::setValueForKeyPath(const Value& value, const QString& keyPath) {
  qsizetype dot = keyPath.lastIndexOf(u'.');
  if (dot < 0) return setValueForKey(value, keyPath);
  // Splits at the last dot: "a.b.c" reads "a.b" and sets "c" on the result. If that is neither an
  // object nor a dictionary, nothing is written.
  Value target = valueForKeyPath(keyPath.left(dot));
  QString last = keyPath.mid(dot + 1);
  if (Object* o = target.object()) o->setValueForKey(value, last);
  else if (auto d = target.dictionary()) d->set(last, value);
}

Value Object::valueForUndefinedKey(const QString& key) const {
  // A key taken by the trap is not logged; the caller gets an empty value either way.
  if (UndefinedKeyTrap::take(*this, key)) return {};
  runtimeLog().write(LogType::Error,
                     QStringLiteral("%1: not key value coding-compliant for the key \"%2\"").arg(description(), key));
  return {};
}

void Object::setValueForUndefinedKey(const Value&, const QString& key) {
  if (UndefinedKeyTrap::take(*this, key)) return;
  runtimeLog().write(LogType::Error,
                     QStringLiteral("%1: not key value coding-compliant for the key \"%2\"").arg(description(), key));
}

void Object::setNilValueForKey(const QString& key) {
  runtimeLog().write(LogType::Error,
                     QStringLiteral("%1: cannot set nil for the scalar key \"%2\"").arg(description(), key));
}

// Coding.

void Object::encodeWithCoder(Coder&) const {}
Ref<Object> Object::initWithCoder(Coder&) { return Ref<Object>(this); }

// Associations.

void Object::setAssociatedObject(const void* key, const Ref<Object>& value) {
  ObjectExtras* x = extras();
  // Declared outside the locked block because the last release may run code that needs this same
  // mutex.
  Ref<Object> old;
  {
    std::lock_guard lock(x->mutex);
    auto it = x->associations.find(key);
    if (it != x->associations.end()) {
      old = std::move(it->second);
      if (value) it->second = value;
      else x->associations.erase(it);
    } else if (value) {
      x->associations.emplace(key, value);
    }
  }
  // `old` is released here, outside the lock.
}

Ref<Object> Object::associatedObject(const void* key) const {
  // Reads the pointer directly instead of calling extras(), so a mere lookup allocates nothing.
  // The reference is copied under the lock, so a concurrent replacement cannot destroy the result.
  ObjectExtras* x = m_extras.load(std::memory_order_acquire);
  if (!x) return nullptr;
  std::lock_guard lock(x->mutex);
  auto it = x->associations.find(key);
  return it == x->associations.end() ? nullptr : it->second;
}

void Object::addDeallocCallback(std::function<void(Object*)> callback) {
  ObjectExtras* x = extras();
  std::lock_guard lock(x->mutex);
  // Callbacks run in the order added. One that captures a strong reference to this object would
  // keep it from ever being deallocated.
  x->deallocCallbacks.push_back(std::move(callback));
}

}  // namespace vg
