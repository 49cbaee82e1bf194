/*
 * Keeps a table of observer, category and names beside the default notification centre, so that
 * one category of an observer's registrations can be undone alone. Registering goes to the default
 * centre first and is then recorded; removing takes the names out of the table and then
 * unregisters them. The mutex guards the table and is not held during calls to the default centre.
 * The posting methods funnel into the two postNotificationOnMainThread overloads, which deliver at
 * once or queue the post to the main thread.
 */
#include "Dozoruzidov/ZVFoundation/ZVNotificationCenter.h"

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/RunLoop.h"

namespace vg {

VG_DEFINE_CLASS(ZVNotificationCenter)

namespace {

// "-[Class(Category) selector]" -> "Class".
QString classOfMethodName(const QString& name) {
  // The nearer of the two stops wins: in "-[Foo(Bar) baz:]" the bracket at 5 comes before the
  // space at 10, which leaves "Foo".
  qsizetype end = name.size();
  for (QChar stop : {QChar(u'('), QChar(u' ')}) {
    qsizetype at = name.indexOf(stop, 2);
    if (at >= 0) end = std::min(end, at);
  }
  // With neither stop, as in "-[Foo]", only the closing bracket has to go.
  if (end == name.size() && name.endsWith(u']')) --end;
  return name.mid(2, end - 2);
}

// "const T& ns::Class::method(args) const" -> "Class"; a free function gives its own name.
QString classOfFunctionName(const QString& name) {
  // Cutting at the first bracket keeps spaces and "::" in the argument types out of the search.
  qsizetype open = name.indexOf(u'(');
  QString head = open >= 0 ? name.left(open) : name;
  // The qualified name is the last word outside template brackets.
  int depth = 0;
  qsizetype start = 0;
  // In "const QMap<int, Foo>& vg::Bar::run" the space after the comma lies at depth 1 and is
  // passed over; the one after "&" is the last at depth 0, so the word starts at "vg".
  for (qsizetype i = 0; i < head.size(); ++i) {
    QChar c = head[i];
    if (c == u'<') ++depth;
    else if (c == u'>' && depth > 0) --depth;
    else if (c == u' ' && depth == 0) start = i + 1;
  }
  QString qualified = head.mid(start);
  QStringList parts;
  depth = 0;
  qsizetype from = 0;
  // Splits at "::" outside template brackets: "vg::Bar<a::B>::run" gives "vg", "Bar<a::B>" and
  // "run", and the part before the last is the class.
  for (qsizetype i = 0; i < qualified.size(); ++i) {
    QChar c = qualified[i];
    if (c == u'<') ++depth;
    else if (c == u'>' && depth > 0) --depth;
    else if (depth == 0 && c == u':' && i + 1 < qualified.size() && qualified[i + 1] == u':') {
      parts.append(qualified.mid(from, i - from));
      from = i + 2;
      ++i;
    }
  }
  parts.append(qualified.mid(from));
  return parts.size() >= 2 ? parts[parts.size() - 2] : parts.last();
}

}  // namespace

QString ZVNotificationCategory(const char* functionName, const QString& suffix) {
  // A null function name gives an empty category when there is no suffix, and the registering
  // methods refuse that.
  QString name = functionName ? QString::fromUtf8(functionName) : QString();
  QString className = (name.startsWith(QLatin1String("-[")) || name.startsWith(QLatin1String("+[")))
                          ? classOfMethodName(name)
                          : classOfFunctionName(name);
  // Only a null suffix is left out; an empty one still adds the colon, making "Foo:" a different
  // category from "Foo".
  if (suffix.isNull()) return className;
  return className + u':' + suffix;
}

ZVNotificationCenter& ZVNotificationCenter::defaultCenter() {
  static ZVNotificationCenter* center = [] {
    auto* c = new ZVNotificationCenter;
    c->retain();  // lives for the process
    return c;
  }();
  return *center;
}

// The caller must hold m_mutex and use the pointer only while holding it, since another thread may
// erase the record afterwards. Null comes back only when create is false and there is no record.
ZVNotificationCenter::ObserverRecord* ZVNotificationCenter::recordForObserver(Object* observer, bool create) {
  auto it = m_observers.find(observer);
  if (it != m_observers.end()) {
    // A dead object's record must not pass to a new object at the same address. The dying
    // observer itself (removing in its destructor) still finds its record for removal.
    if (create && !it->second.observer.lock()) it->second = ObserverRecord{WeakRef<Object>(observer), {}};
    return &it->second;
  }
  if (!create) return nullptr;
  // The limit doubles with the survivors so that sweeps stay rare: if 50 of 64 records are alive,
  // the next sweep waits for 100; if 10 are, it waits for 64 again.
  if (m_observers.size() >= m_purgeAt) {  // records of observers that died without removing themselves
    std::erase_if(m_observers, [](const auto& entry) { return !entry.second.observer.lock(); });
    m_purgeAt = std::max<size_t>(64, m_observers.size() * 2);
  }
  return &m_observers.emplace(observer, ObserverRecord{WeakRef<Object>(observer), {}}).first->second;
}

void ZVNotificationCenter::addObserverNameCategory(Object* observer, const QString& name, const QString& category) {
  std::lock_guard lock(m_mutex);
  QStringList& names = recordForObserver(observer, true)->categories[category];
  // One entry per name is enough even when the observer registers it for several senders, because
  // removal by category unregisters the name for every sender.
  if (!names.contains(name)) names.append(name);
}

void ZVNotificationCenter::addObserverSelectorNameCategoryObject(Object* observer, NotificationHandler selector,
                                                                 const QString& name, const QString& category,
                                                                 Object* object) {
  if (!observer || !selector || name.isEmpty() || category.isEmpty()) {
    ZVLogError("observer, selector, name and category are required (name \"%@\", category \"%@\")", name, category);
    return;
  }
  NotificationCenter::defaultCenter().addObserver(observer, std::move(selector), name, object);
  addObserverNameCategory(observer, name, category);
}

Ref<Object> ZVNotificationCenter::addObserverForNameObjectQueueCategoryUsingBlock(const QString& name, Object* object,
                                                                                 OperationQueue* queue,
                                                                                 const QString& category,
                                                                                 NotificationHandler block) {
  if (!block || name.isEmpty() || category.isEmpty()) {
    ZVLogError("block, name and category are required (name \"%@\", category \"%@\")", name, category);
    return nullptr;
  }
  Ref<Object> token = NotificationCenter::defaultCenter().addObserverForName(name, object, queue, std::move(block));
  // The record is keyed by the token and holds it weakly, so it does not keep the token alive.
  addObserverNameCategory(token.get(), name, category);
  return token;
}

void ZVNotificationCenter::removeObserverCategory(Object* observer, const QString& category) {
  if (category.isNull()) return removeObserver(observer);
  if (!observer) return;
  QStringList names;
  {
    std::lock_guard lock(m_mutex);
    ObserverRecord* record = recordForObserver(observer, false);
    // Without a record the default centre is left alone, so registrations made there directly stay
    // in force; removeObserver takes those away too.
    if (!record) return;
    // Taking the names out under the lock means that a second removal of the same category finds
    // none to unregister.
    names = record->categories.take(category);
    if (record->categories.isEmpty()) m_observers.erase(observer);
  }
  // By name and for every sender: a name this observer also recorded under another
  // category is unregistered too, while that category still lists it.
  NotificationCenter& center = NotificationCenter::defaultCenter();
  for (const QString& name : names) center.removeObserver(observer, name, nullptr);
}

void ZVNotificationCenter::removeObserver(Object* observer) {
  if (!observer) return;
  {
    std::lock_guard lock(m_mutex);
    // Erases by address without asking the weak reference, so it also works from the observer's
    // own destructor.
    m_observers.erase(observer);
  }
  NotificationCenter::defaultCenter().removeObserver(observer);
}

QStringList ZVNotificationCenter::categoriesForObserver(Object* observer) const {
  std::lock_guard lock(m_mutex);
  auto it = m_observers.find(observer);
  // A record whose observer has died counts as none, since the address may now belong to another
  // object.
  if (it == m_observers.end() || !it->second.observer.lock()) return {};
  QStringList categories = it->second.categories.keys();
  // QHash gives its keys in no fixed order; sorting makes the answer repeatable.
  categories.sort();
  return categories;
}

QStringList ZVNotificationCenter::notificationNamesForObserverInCategory(Object* observer,
                                                                        const QString& category) const {
  std::lock_guard lock(m_mutex);
  auto it = m_observers.find(observer);
  if (it == m_observers.end() || !it->second.observer.lock()) return {};
  return it->second.categories.value(category);
}

void ZVNotificationCenter::postNotificationOnMainThread(const Ref<Notification>& notification) {
  if (!notification) return;
  if (RunLoop::isMainThread()) {
    NotificationCenter::defaultCenter().postNotification(*notification);
    return;
  }
  // The queued block owns references to the centre and the notification, so both outlive the
  // caller's. When it runs on the main thread, it calls this method again and takes the direct
  // branch above.
  Ref<ZVNotificationCenter> self(this);
  RunLoop::performOnMainThread([self, notification] { self->postNotificationOnMainThread(notification); }, false);
}

void ZVNotificationCenter::postNotificationOnMainThread(const Ref<Notification>& notification, bool onMainThread) {
  if (!notification) return;
  // False posts from the calling thread, whichever that is.
  if (onMainThread) postNotificationOnMainThread(notification);
  else NotificationCenter::defaultCenter().postNotification(*notification);
}

void ZVNotificationCenter::postNotification(const Ref<Notification>& notification) {
  postNotificationOnMainThread(notification);
}

void ZVNotificationCenter::postNotificationNameObject(const QString& name, Object* object) {
  postNotificationOnMainThread(Notification::create(name, object));
}

void ZVNotificationCenter::postNotificationNameObjectUserInfo(const QString& name, Object* object,
                                                              DictionaryPtr userInfo) {
  postNotificationOnMainThread(Notification::create(name, object, std::move(userInfo)));
}

void ZVNotificationCenter::postNotificationNameObjectOnMainThread(const QString& name, Object* object,
                                                                  bool onMainThread) {
  postNotificationOnMainThread(Notification::create(name, object), onMainThread);
}

void ZVNotificationCenter::postNotificationNameObjectUserInfoOnMainThread(const QString& name, Object* object,
                                                                          DictionaryPtr userInfo, bool onMainThread) {
  postNotificationOnMainThread(Notification::create(name, object, std::move(userInfo)), onMainThread);
}

}  // namespace vg
