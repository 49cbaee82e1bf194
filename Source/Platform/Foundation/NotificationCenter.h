// The process-wide notification centre: observers register for a name and an
// optional sender, and a post calls them synchronously on the posting thread.
#pragma once
#include <mutex>

#include "Platform/Foundation/Runtime.h"

namespace vg {

class OperationQueue;

class Notification : public Object {
  VG_OBJECT(Notification, Object)
 public:
  Notification() = default;
  Notification(QString name, Ref<Object> object, DictionaryPtr userInfo)
      : m_name(std::move(name)), m_object(std::move(object)), m_userInfo(std::move(userInfo)) {}
  static Ref<Notification> create(const QString& name, Object* object = nullptr, DictionaryPtr userInfo = nullptr) {
    return make<Notification>(name, Ref<Object>(object), std::move(userInfo));
  }
  const QString& name() const { return m_name; }
  Object* object() const { return m_object.get(); }
  // None when the poster gave no user info.
  const DictionaryPtr& userInfo() const { return m_userInfo; }
  QString description() const override;

 private:
  QString m_name;
  Ref<Object> m_object;
  DictionaryPtr m_userInfo;
};

using NotificationHandler = std::function<void(const Notification&)>;

class NotificationCenter : public Object {
  VG_OBJECT(NotificationCenter, Object)
 public:
  static NotificationCenter& defaultCenter();

  // Registers `handler` for `observer` (held weakly). An empty name matches every name,
  // a missing sender every sender. The handler is not called once the observer has died.
  void addObserver(Object* observer, NotificationHandler handler, const QString& name, Object* sender = nullptr);
  // Registers a block; the answer is the token to remove it with (the centre keeps it alive).
  Ref<Object> addObserverForName(const QString& name, Object* sender, NotificationHandler block);
  // The same, the block running on `queue` (none: the posting thread); the post waits for it.
  Ref<Object> addObserverForName(const QString& name, Object* sender, OperationQueue* queue, NotificationHandler block);
  // Removes every registration of the observer (or token).
  void removeObserver(Object* observer);
  // Removes the observer's registrations for a name (empty: any) and sender (none: any).
  void removeObserver(Object* observer, const QString& name, Object* sender);

  void postNotification(const Notification& notification);
  void postNotificationName(const QString& name, Object* sender = nullptr, DictionaryPtr userInfo = nullptr);
  // Number of live registrations, for tests.
  size_t registrationCount() const;

 private:
  struct Registration {
    uint64_t serial;
    WeakRef<Object> observer;
    const void* observerId;
    Ref<Object> token;  // keeps block tokens alive
    QString name;
    const void* senderId;
    std::shared_ptr<NotificationHandler> handler;
  };
  mutable std::mutex m_mutex;
  std::vector<Registration> m_registrations;
  uint64_t m_serial = 0;
};

}  // namespace vg
