// The root class of every runtime object: shared ownership, weak references,
// class records, key-value coding and observing, keyed coding and associations.
#pragma once
#include <atomic>
#include <QString>
#include <vector>

#include "Platform/Foundation/Ref.h"

namespace vg {

class Class;
class Coder;
class Value;
struct ObjectExtras;
template <class T> class ClassBuilder;

// Key-value observing options and change records.
enum ObservingOptions : unsigned {
  ObservingOptionNew = 0x01,
  ObservingOptionOld = 0x02,
  ObservingOptionInitial = 0x04,
  ObservingOptionPrior = 0x08,
};

enum class ChangeKind { Setting = 1, Insertion = 2, Removal = 3, Replacement = 4 };

struct Change;

// Declares the class record of a runtime class; use inside the class body.
#define VG_OBJECT(Self, Super)                                                   \
 public:                                                                         \
  using Superclass = Super;                                                      \
  static const ::vg::Class& staticClass();                                       \
  const ::vg::Class& objectClass() const override { return Self::staticClass(); } \
                                                                                 \
 private:

class Object {
 public:
  Object() noexcept = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  static const Class& staticClass();
  virtual const Class& objectClass() const;
  // Class description hook; a class declares `static void describe(ClassBuilder<Self>&)`.
  template <class B> static void describe(B&) {}

  // Reference counting: lock-free; the last release deallocates.
  void retain() const noexcept { m_refs.fetch_add(1, std::memory_order_relaxed); }
  void release() const noexcept {
    if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1) const_cast<Object*>(this)->deallocate();
  }
  uint32_t retainCount() const noexcept { return m_refs.load(std::memory_order_relaxed); }
  // Raises the count unless it already reached zero (used by weak references).
  bool tryRetain() const noexcept;
  WeakControl* weakControl() const;

  // Identity and description.
  virtual bool isEqual(const Object* other) const { return other == this; }
  virtual size_t hash() const { return std::hash<const void*>()(this); }
  virtual QString description() const;
  // A copy where the class is copyable, else none.
  virtual Ref<Object> copy() const { return nullptr; }
  virtual Ref<Object> mutableCopy() const { return copy(); }
  bool isKindOfClass(const Class& cls) const;
  bool isMemberOfClass(const Class& cls) const { return &objectClass() == &cls; }

  // Key-value coding.
  virtual Value valueForKey(const QString& key) const;
  virtual void setValueForKey(const Value& value, const QString& key);
  Value valueForKeyPath(const QString& keyPath) const;
  void setValueForKeyPath(const Value& value, const QString& keyPath);
  virtual Value valueForUndefinedKey(const QString& key) const;
  virtual void setValueForUndefinedKey(const Value& value, const QString& key);
  virtual void setNilValueForKey(const QString& key);

  // Key-value observing. Observers are held weakly.
  void addObserver(Object* observer, const QString& keyPath, unsigned options = 0, void* context = nullptr) {
    registerObserver(observer, keyPath, options, context);
  }
  void removeObserver(Object* observer, const QString& keyPath, void* context) {
    unregisterObserver(observer, keyPath, context);
  }
  void removeObserver(Object* observer, const QString& keyPath) { unregisterObserver(observer, keyPath, nullptr); }
  // What addObserver and removeObserver do; collections and proxies that pass
  // registrations on to other objects override them.
  virtual void registerObserver(Object* observer, const QString& keyPath, unsigned options, void* context);
  virtual void unregisterObserver(Object* observer, const QString& keyPath, void* context);
  virtual void observeValueForKeyPath(const QString& keyPath, Object* object, const Change& change, void* context);
  virtual void willChangeValueForKey(const QString& key);
  virtual void didChangeValueForKey(const QString& key);
  void willChangeAtIndexesForKey(ChangeKind kind, const std::vector<size_t>& indexes, const QString& key);
  void didChangeAtIndexesForKey(ChangeKind kind, const std::vector<size_t>& indexes, const QString& key);
  // Whether some observation of this object starts with the key; one test when none exist.
  bool isObservedForKey(const QString& key) const;
  bool hasObservers() const;
  // Number of registrations on this object, internal relays included.
  size_t observationCount() const;

  // Keyed coding. A coded class overrides all three.
  virtual bool supportsCoding() const { return false; }
  virtual void encodeWithCoder(Coder& coder) const;
  // Fills a fresh instance from the coder; answers it, another object or none.
  virtual Ref<Object> initWithCoder(Coder& coder);
  virtual const Class& classForCoder() const { return objectClass(); }

  // Associated objects, stored strongly under an address key; none removes.
  void setAssociatedObject(const void* key, const Ref<Object>& value);
  Ref<Object> associatedObject(const void* key) const;
  // Runs the callback with this object's address when it is deallocated.
  void addDeallocCallback(std::function<void(Object*)> callback);

 protected:
  // Calls `apply` between will-change and did-change when the key is observed.
  template <class F>
  void changeValueForKey(const QString& key, F&& apply) {
    if (!m_extras.load(std::memory_order_acquire)) {
      apply();
      return;
    }
    willChangeValueForKey(key);
    apply();
    didChangeValueForKey(key);
  }
  // Assigns a field and announces the change when the value differs.
  template <class T, class U>
  void setAndNotify(T& field, U&& value, const QString& key) {
    changeValueForKey(key, [&] { field = std::forward<U>(value); });
  }

 private:
  friend struct ObjectExtras;
  friend class Observation;
  ObjectExtras* extras() const;
  void deallocate();

  mutable std::atomic<uint32_t> m_refs{0};
  mutable std::atomic<WeakControl*> m_weak{nullptr};
  mutable std::atomic<ObjectExtras*> m_extras{nullptr};
};

struct WeakControl {
  std::atomic<uint32_t> refs{1};
  std::atomic<Object*> object{nullptr};
  std::atomic_flag busy = ATOMIC_FLAG_INIT;
  void lockBusy() noexcept { while (busy.test_and_set(std::memory_order_acquire)) {} }
  void unlockBusy() noexcept { busy.clear(std::memory_order_release); }
  void releaseControl() noexcept {
    if (refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
};

template <class T>
void Ref<T>::retainPtr() const noexcept {
  if (m_ptr) static_cast<const Object*>(m_ptr)->retain();
}
template <class T>
void Ref<T>::releasePtr() const noexcept {
  if (m_ptr) static_cast<const Object*>(m_ptr)->release();
}

template <class T>
WeakRef<T>::WeakRef(T* p) : m_raw(p) {
  if (p) {
    m_control = static_cast<const Object*>(p)->weakControl();
    m_control->refs.fetch_add(1, std::memory_order_relaxed);
  }
}
template <class T>
WeakRef<T>::WeakRef(const WeakRef& o) noexcept : m_control(o.m_control), m_raw(o.m_raw) {
  if (m_control) m_control->refs.fetch_add(1, std::memory_order_relaxed);
}
template <class T>
WeakRef<T>::~WeakRef() {
  if (m_control) m_control->releaseControl();
}
template <class T>
Ref<T> WeakRef<T>::lock() const {
  if (!m_control) return nullptr;
  m_control->lockBusy();
  Object* obj = m_control->object.load(std::memory_order_acquire);
  bool alive = obj && obj->tryRetain();
  m_control->unlockBusy();
  return alive ? Ref<T>::adopt(m_raw) : Ref<T>();
}

// Dynamic cast between runtime references.
template <class T, class U>
Ref<T> dynamicCast(const Ref<U>& r) {
  return Ref<T>(dynamic_cast<T*>(r.get()));
}

}  // namespace vg
