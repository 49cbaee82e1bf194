// The system's notification centre: registrations recorded by observer category, so that
// an object removes exactly the registrations one of its methods made, and posting on the
// main thread, where interface and model observers live.
#pragma once
#include <QHash>
#include <mutex>
#include <unordered_map>

#include "Platform/Foundation/NotificationCenter.h"

namespace vg {

class OperationQueue;

// The category of a registering method: the class name in a method name such as
// "-[Class(Category) selector:]", or the class of a C++ member function name such as
// "void vg::Class::method()"; with a suffix, "<class name>:<suffix>". A null suffix is none.
QString ZVNotificationCategory(const char* functionName, const QString& suffix = QString());

class ZVNotificationCenter : public Object {
  VG_OBJECT(ZVNotificationCenter, Object)
 public:
  ZVNotificationCenter() = default;
  // The shared centre, made on first use.
  static ZVNotificationCenter& defaultCenter();

  // Registers the observer (held weakly; never called once dead) with the default centre for
  // the name and sender (none: any), and records the name under the category. The name and the
  // category are required.
  void addObserverSelectorNameCategoryObject(Object* observer, NotificationHandler selector, const QString& name,
                                             const QString& category, Object* object);
  // The same with a member function of the observer as the selector.
  template <class T>
  void addObserverSelectorNameCategoryObject(T* observer, void (T::*selector)(const Notification&),
                                             const QString& name, const QString& category, Object* object) {
    addObserverSelectorNameCategoryObject(
        observer, [observer, selector](const Notification& n) { (observer->*selector)(n); }, name, category, object);
  }
  // Registers a block (on `queue`, none: the posting thread) and records the name under the
  // category for the answered token, which the caller later removes as the observer.
  Ref<Object> addObserverForNameObjectQueueCategoryUsingBlock(const QString& name, Object* object, OperationQueue* queue,
                                                             const QString& category, NotificationHandler block);

  // Removes the registrations recorded under the category (a null category: all of them).
  void removeObserverCategory(Object* observer, const QString& category);
  // Forgets every category of the observer and removes it from the default centre.
  void removeObserver(Object* observer);

  // Posting: on the main thread unless told otherwise. On the main thread the observers run
  // before the call returns; from another thread the post is queued there without waiting.
  void postNotification(const Ref<Notification>& notification);
  void postNotificationOnMainThread(const Ref<Notification>& notification, bool onMainThread);
  void postNotificationNameObject(const QString& name, Object* object);
  void postNotificationNameObjectUserInfo(const QString& name, Object* object, DictionaryPtr userInfo);
  void postNotificationNameObjectOnMainThread(const QString& name, Object* object, bool onMainThread);
  void postNotificationNameObjectUserInfoOnMainThread(const QString& name, Object* object, DictionaryPtr userInfo,
                                                      bool onMainThread);
  void postNotificationOnMainThread(const Ref<Notification>& notification);

  // The categories recorded for a live observer, for tests.
  QStringList categoriesForObserver(Object* observer) const;
  QStringList notificationNamesForObserverInCategory(Object* observer, const QString& category) const;

 private:
  struct ObserverRecord {
    WeakRef<Object> observer;
    QHash<QString, QStringList> categories;  // category -> names, each once, in registration order
  };
  // The live record of the observer; a record left by a dead object at the same address is dropped.
  ObserverRecord* recordForObserver(Object* observer, bool create);
  void addObserverNameCategory(Object* observer, const QString& name, const QString& category);

  mutable std::mutex m_mutex;
  std::unordered_map<const void*, ObserverRecord> m_observers;
  size_t m_purgeAt = 64;
};

}  // namespace vg
