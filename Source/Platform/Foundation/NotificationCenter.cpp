/*
 * Keeps a list of registrations under a mutex and delivers each post to those whose name and
 * sender match. A post first copies the matching handlers, with strong references to their
 * observers, and calls them after unlocking, in order of registration. Handlers may therefore
 * register, remove or post themselves.
 */
#include "Platform/Foundation/NotificationCenter.h"

namespace vg {

VG_DEFINE_CLASS(Notification)
VG_DEFINE_CLASS(NotificationCenter)

namespace {
class ObserverToken final : public Object {};
}  // namespace

QString Notification::description() const {
  // The two-argument form of arg fills both places in one pass, so a "%2" inside the name stays as
  // it is.
  return QStringLiteral("<Notification name = %1; object = %2>")
      .arg(m_name, m_object ? m_object->description() : QStringLiteral("(null)"));
}

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter* center = [] {
    auto* c = new NotificationCenter;
    c->retain();  // lives for the process
    return c;
  }();
  return *center;
}

void NotificationCenter::addObserver(Object* observer, NotificationHandler handler, const QString& name, Object* sender) {
  if (!observer || !handler) return;
  std::lock_guard lock(m_mutex);
  m_registrations.push_back({++m_serial, WeakRef<Object>(observer), observer, nullptr, name, sender,
                             std::make_shared<NotificationHandler>(std::move(handler))});
}

Ref<Object> NotificationCenter::addObserverForName(const QString& name, Object* sender, NotificationHandler block) {
  Ref<Object> token = make<ObserverToken>();
  // Without a block the token is still returned but never registered, so removing it later finds
  // nothing.
  if (!block) return token;
  std::lock_guard lock(m_mutex);
  m_registrations.push_back({++m_serial, WeakRef<Object>(token.get()), token.get(), token, name, sender,
                             std::make_shared<NotificationHandler>(std::move(block))});
  return token;
}

void NotificationCenter::removeObserver(Object* observer) { removeObserver(observer, QString(), nullptr); }

void NotificationCenter::removeObserver(Object* observer, const QString& name, Object* sender) {
  // Declared before the lock so that it is destroyed after unlocking: releasing a handler can run
  // destructors that call back into the centre.
  std::vector<Registration> removed;  // released outside the lock
  std::lock_guard lock(m_mutex);
  std::erase_if(m_registrations, [&](Registration& r) {
    bool match = r.observerId == observer && (name.isEmpty() || r.name == name) && (!sender || r.senderId == sender);
    if (match) removed.push_back(std::move(r));
    return match;
  });
}

void NotificationCenter::postNotification(const Notification& notification) {
  struct Call {
    Ref<Object> keepAlive;
    std::shared_ptr<NotificationHandler> handler;
  };
  std::vector<Call> calls;
  {
    std::lock_guard lock(m_mutex);
    const void* sender = notification.object();
    bool pruned = false;
    for (Registration& r : m_registrations) {
      if (!r.name.isEmpty() && r.name != notification.name()) continue;
      if (r.senderId && r.senderId != sender) continue;
      Ref<Object> alive = r.observer.lock();
      if (!alive) { pruned = true; continue; }
      calls.push_back({std::move(alive), r.handler});
    }
    // One dead match triggers a sweep of the whole list. Entries with a token hold their own
    // observer alive, so they leave only through removeObserver.
    if (pruned) std::erase_if(m_registrations, [](const Registration& r) { return !r.token && !r.observer.lock(); });
  }
  // The copied list is final for this post: a handler removed by an earlier one still runs, and
  // one added meanwhile does not.
  for (const Call& c : calls) (*c.handler)(notification);
}

void NotificationCenter::postNotificationName(const QString& name, Object* sender, DictionaryPtr userInfo) {
  Ref<Notification> n = Notification::create(name, sender, std::move(userInfo));
  postNotification(*n);
}

// Entries of dead observers still count until a post that matches one of them sweeps the list.
size_t NotificationCenter::registrationCount() const {
  std::lock_guard lock(m_mutex);
  return m_registrations.size();
}

}  // namespace vg
