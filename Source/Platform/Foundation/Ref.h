// Shared and weak ownership of runtime objects.
#pragma once
#include <cstddef>
#include <functional>
#include <utility>

namespace vg {

class Object;

// Strong reference with an intrusive, lock-free count.
template <class T>
class Ref {
 public:
  Ref() noexcept = default;
  Ref(std::nullptr_t) noexcept {}
  Ref(T* p) noexcept : m_ptr(p) { retainPtr(); }
  Ref(const Ref& o) noexcept : m_ptr(o.m_ptr) { retainPtr(); }
  Ref(Ref&& o) noexcept : m_ptr(std::exchange(o.m_ptr, nullptr)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) noexcept : m_ptr(o.get()) { retainPtr(); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(Ref<U>&& o) noexcept : m_ptr(o.leak()) {}
  ~Ref() { releasePtr(); }

  Ref& operator=(const Ref& o) noexcept { Ref(o).swap(*this); return *this; }
  Ref& operator=(Ref&& o) noexcept { Ref(std::move(o)).swap(*this); return *this; }
  Ref& operator=(std::nullptr_t) noexcept { Ref().swap(*this); return *this; }

  T* get() const noexcept { return m_ptr; }
  T* operator->() const noexcept { return m_ptr; }
  T& operator*() const noexcept { return *m_ptr; }
  explicit operator bool() const noexcept { return m_ptr != nullptr; }
  void swap(Ref& o) noexcept { std::swap(m_ptr, o.m_ptr); }
  // Gives up ownership without releasing; used by moves between Ref types.
  T* leak() noexcept { return std::exchange(m_ptr, nullptr); }
  // Takes over a pointer whose count was already raised.
  static Ref adopt(T* p) noexcept { Ref r; r.m_ptr = p; return r; }

  template <class U> friend bool operator==(const Ref& a, const Ref<U>& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.m_ptr == nullptr; }

 private:
  void retainPtr() const noexcept;
  void releasePtr() const noexcept;
  T* m_ptr = nullptr;
};

// The shared record behind weak references: cleared when the object dies.
struct WeakControl;

// Weak reference: answers none once the object has been deallocated.
template <class T>
class WeakRef {
 public:
  WeakRef() noexcept = default;
  WeakRef(std::nullptr_t) noexcept {}
  WeakRef(T* p);
  WeakRef(const Ref<T>& r) : WeakRef(r.get()) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  WeakRef(const Ref<U>& r) : WeakRef(static_cast<T*>(r.get())) {}
  WeakRef(const WeakRef& o) noexcept;
  WeakRef(WeakRef&& o) noexcept : m_control(std::exchange(o.m_control, nullptr)), m_raw(o.m_raw) {}
  ~WeakRef();
  WeakRef& operator=(const WeakRef& o) { WeakRef(o).swap(*this); return *this; }
  WeakRef& operator=(WeakRef&& o) noexcept { WeakRef(std::move(o)).swap(*this); return *this; }
  void swap(WeakRef& o) noexcept { std::swap(m_control, o.m_control); std::swap(m_raw, o.m_raw); }

  // A strong reference, or none when the object has died.
  Ref<T> lock() const;
  bool expired() const { return !lock(); }
  // The address the reference was made with, for identity tests only.
  const void* identity() const noexcept { return m_raw; }

 private:
  WeakControl* m_control = nullptr;
  T* m_raw = nullptr;
};

template <class T, class... Args>
Ref<T> make(Args&&... args) {
  return Ref<T>(new T(std::forward<Args>(args)...));
}

}  // namespace vg

template <class T>
struct std::hash<vg::Ref<T>> {
  size_t operator()(const vg::Ref<T>& r) const noexcept { return std::hash<const void*>()(r.get()); }
};
