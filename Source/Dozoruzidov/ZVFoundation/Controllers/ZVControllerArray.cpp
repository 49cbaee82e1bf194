/*
 * Keeps observers of key paths attached to the current elements of an ordered list. Registering an
 * observer creates a proxy that is added to the elements in scope, and inserting, removing or
 * replacing an element goes through change, which moves those registrations before the list itself
 * is altered. Paths that begin with '@' take a second route: the array announces them itself and
 * also watches the remainder of the path on the elements. Setting a region of interest takes the
 * proxies off under the old region and registers the observers again under the new one.
 */
#include "Dozoruzidov/ZVFoundation/Controllers/ZVControllerArray.h"

#include "Platform/Foundation/UnifiedLog.h"

namespace vg {

VG_DEFINE_CLASS_NAMED(ZVObservationProxy, "_ZVObservationProxy")
VG_DEFINE_CLASS_NAMED(ZVControllerArray, "_ZVControllerArray")

void ZVStringKVCSplitOnDot(const QString& string, QString* first, std::optional<QString>* rest) {
  // Only the first dot counts: "a.b.c" gives "a" and "b.c". A trailing dot, as in "a.", gives an
  // empty rest, which is not the same as no rest, so callers here test for both.
  qsizetype dot = string.indexOf(u'.');
  if (dot < 0) {
    if (first) *first = string;
    if (rest) rest->reset();
    return;
  }
  if (first) *first = string.left(dot);
  if (rest) *rest = string.mid(dot + 1);
}

// ZVObservationProxy

bool ZVObservationProxy::isEqual(const Object* other) const {
  auto* p = dynamic_cast<const ZVObservationProxy*>(other);
  if (!p || &p->objectClass() != &objectClass()) return false;
  // The observer is compared by identity, but two distinct objects that are equal also match. This
  // is looser than matches, which wants the same object.
  return p->m_observer.get() == m_observer.get() && p->m_keyPath == m_keyPath &&
         (p->m_object.get() == m_object.get() || (p->m_object && m_object && p->m_object->isEqual(m_object.get())));
}

// Built from the three fields that isEqual compares. Options and context take part in neither, so
// proxies differing only in those are equal and hash alike.
size_t ZVObservationProxy::hash() const {
  return qHash(m_keyPath) + (m_object ? m_object->hash() : 0) + (m_observer ? m_observer->hash() : 0);
}

QString ZVObservationProxy::description() const {
  return QStringLiteral("observation proxy for %1 on key path %2")
      .arg(m_observer ? m_observer->description() : QStringLiteral("(nil)"), m_keyPath);
}

void ZVObservationProxy::observeValueForKeyPath(const QString&, Object*, const Change& change, void*) {
  Ref<ZVObservationProxy> self(this);  // an observer may unregister this proxy
  Ref<Object> object = m_object;
  // Passes on the proxy's own key path, not the reported one: an element reports "price" while the
  // observer of "@sum.price" must hear "@sum.price". The object goes first so that it can bring
  // its state up to date before the observer reads it.
  if (m_notifyObject && object) object->observeValueForKeyPath(m_keyPath, object.get(), change, m_context);
  if (Ref<Object> observer = m_observer) observer->observeValueForKeyPath(m_keyPath, object.get(), change, m_context);
}

// ZVControllerArray

namespace {

bool isOperatorPath(const QString& keyPath) { return keyPath.startsWith(u'@'); }

// "@sum.price" gives "price", the part to watch on the elements; "@count" gives no rest, so
// nothing is watched there.
std::optional<QString> restOf(const QString& keyPath) {
  std::optional<QString> rest;
  ZVStringKVCSplitOnDot(keyPath, nullptr, &rest);
  return rest;
}

void observe(const Value& element, ZVObservationProxy& proxy, const QString& keyPath) {
  if (Object* o = element.object()) o->addObserver(&proxy, keyPath, proxy.options(), proxy.context());
}

void unobserve(const Value& element, ZVObservationProxy& proxy, const QString& keyPath) {
  if (Object* o = element.object()) o->removeObserver(&proxy, keyPath);
}

// The limit is exclusive. Insertion passes size + 1 so that appending is allowed: with 3 elements,
// index 3 is accepted and index 4 is logged and refused.
bool outOfRange(const char* operation, size_t index, size_t limit) {
  if (index < limit) return false;
  runtimeLog().write(LogType::Error, QStringLiteral("_ZVControllerArray %1: index %2 beyond bounds [0 .. %3)")
                                         .arg(QString::fromLatin1(operation))
                                         .arg(index)
                                         .arg(limit));
  return true;
}

}  // namespace

// Region indexes past the end are skipped, so callers can index m_array with the results
// unchecked. An empty region yields no indexes, whereas an unset region yields all of them.
std::vector<size_t> ZVControllerArray::observedIndexes() const {
  if (m_roi) {
    std::vector<size_t> in;
    for (size_t i : *m_roi)
      if (i < m_array.size()) in.push_back(i);
    return in;
  }
  std::vector<size_t> all(m_array.size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = i;
  return all;
}

void ZVControllerArray::registerObserver(Object* observer, const QString& keyPath, unsigned options, void* context) {
  if (!observer || keyPath.isEmpty()) return;
  auto proxy = make<ZVObservationProxy>(keyPath, Ref<Object>(observer), Ref<Object>(this));
  proxy->setOptions(options);
  proxy->setContext(context);
  m_observationProxies.push_back(proxy);
  if (isOperatorPath(keyPath)) {
    // The observer itself is registered on the array under the full path, which is how the
    // announcements made in change reach it. The proxy covers the remainder on every element,
    // whatever the region, since an operator works on the whole array.
    Object::registerObserver(observer, keyPath, options, context);
    if (auto rest = restOf(keyPath); rest && !rest->isEmpty())
      for (const Value& e : m_array) observe(e, *proxy, *rest);
    return;
  }
  for (size_t i : observedIndexes()) observe(m_array[i], *proxy, keyPath);
}

// Mirrors registerObserver and works out the elements afresh, so it must run while m_array and
// m_roi still describe the elements the proxy was put on.
void ZVControllerArray::detachProxy(ZVObservationProxy& proxy) {
  const QString& keyPath = proxy.keyPath();
  if (isOperatorPath(keyPath)) {
    Object::unregisterObserver(proxy.observer(), keyPath, nullptr);
    if (auto rest = restOf(keyPath); rest && !rest->isEmpty())
      for (const Value& e : m_array) unobserve(e, proxy, *rest);
    return;
  }
  for (size_t i : observedIndexes()) unobserve(m_array[i], proxy, keyPath);
}

// Takes off one match per call, the earliest; an observer registered twice for a path needs two
// calls.
void ZVControllerArray::unregisterObserver(Object* observer, const QString& keyPath, void*) {
  for (auto it = m_observationProxies.begin(); it != m_observationProxies.end(); ++it) {
    if (!(*it)->matches(keyPath, observer, this)) continue;
    Ref<ZVObservationProxy> proxy = *it;
    m_observationProxies.erase(it);
    detachProxy(*proxy);
    return;
  }
}

template <class Store>
void ZVControllerArray::change(size_t index, const Value* removed, const Value* added, Store store) {
  // Announcements run observers' code, which may release this array or alter its proxy list, hence
  // the extra reference and the copied list.
  Ref<ZVControllerArray> self(this);
  auto proxies = m_observationProxies;
  for (auto& p : proxies) {
    if (isOperatorPath(p->keyPath())) {
      // Announced before store, while the operator still gives its old result; the matching call
      // at the end follows once the new contents are in place.
      willChangeValueForKey(p->keyPath());
      if (auto rest = restOf(p->keyPath()); rest && !rest->isEmpty()) {
        if (removed) unobserve(*removed, *p, *rest);
        if (added) observe(*added, *p, *rest);
      }
    } else if (!m_roi || (removed && m_roi->contains(index))) {
      // A new element is observed only while no region of interest is set.
      if (removed) unobserve(*removed, *p, p->keyPath());
      // With a region set, this is reached with an added element only for a replacement inside the
      // region, because an insertion has no removed element.
      if (added) observe(*added, *p, p->keyPath());
    }
  }
  store();
  for (auto& p : proxies)
    if (isOperatorPath(p->keyPath())) didChangeValueForKey(p->keyPath());
}

void ZVControllerArray::insertObject(const Value& object, size_t index) {
  if (outOfRange("insertObject", index, m_array.size() + 1)) return;
  change(index, nullptr, &object, [&] {
    m_array.insert(m_array.begin() + std::ptrdiff_t(index), object);
    // The region follows its elements, not their positions: inserting at 1 turns {1, 2} into {2,
    // 3}.
    if (m_roi) m_roi->shift(index, 1);
  });
}

void ZVControllerArray::removeObjectAtIndex(size_t index) {
  if (outOfRange("removeObjectAtIndex", index, m_array.size())) return;
  // This copy keeps the element usable after the erase, when a reference into m_array would no
  // longer be valid.
  Value old = m_array[index];
  change(index, &old, nullptr, [&] {
    m_array.erase(m_array.begin() + std::ptrdiff_t(index));
    if (m_roi) {
      // Removing index 1 from the region {1, 2} leaves {2}, and the shift from 2 onwards then
      // makes it {1}.
      m_roi->remove(index);
      m_roi->shift(index + 1, -1);
    }
  });
}

void ZVControllerArray::replaceObjectAtIndex(size_t index, const Value& object) {
  if (outOfRange("replaceObjectAtIndex", index, m_array.size())) return;
  Value old = m_array[index];
  change(index, &old, &object, [&] { m_array[index] = object; });
}

void ZVControllerArray::setROI(const std::optional<IndexSet>& roi) {
  if (roi == m_roi) return;
  if (roi && !roi->isEmpty() && outOfRange("setROI", roi->last(), m_array.size())) return;
  // Unregistering and registering both edit m_observationProxies, so the loops run over a copy,
  // which also keeps the observers alive in between.
  auto proxies = m_observationProxies;
  for (auto& p : proxies) unregisterObserver(p->observer(), p->keyPath(), nullptr);
  // Must come after the unregistering, which uses the old region to find the elements, and before
  // the registering, which uses the new one.
  m_roi = roi;
  for (auto& p : proxies) registerObserver(p->observer(), p->keyPath(), p->options(), p->context());
}

Value ZVControllerArray::valueForKey(const QString& key) const {
  auto elements = std::make_shared<ValueArray>(m_array);
  if (key.startsWith(u'@')) return Value(elements).valueForKeyPath(key);
  auto out = std::make_shared<ValueArray>();
  out->reserve(m_array.size());
  for (const Value& e : m_array) {
    Value v = e.valueForKey(key);
    // A null placeholder stands in for nil, so the result has one entry per element and positions
    // still match.
    out->push_back(v.isNil() ? Value::null() : v);
  }
  return Value(out);
}

QString ZVControllerArray::description() const { return Value(std::make_shared<ValueArray>(m_array)).description(); }

}  // namespace vg
