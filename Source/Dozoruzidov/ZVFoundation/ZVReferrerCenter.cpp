/*
 * Keeps a table from a target's address to the referrers recorded for it, each with its keys.
 * Adding a pair also registers this center as dealloc tracker for both objects, so that objectDied
 * can clean the table whichever of them goes first. Removing a target's referrers reads each
 * recorded key and sets it to none only where it still holds the target. m_lock guards the table
 * and is recursive, because those setters run while it is held and may call back into the center.
 */
#include "Dozoruzidov/ZVFoundation/ZVReferrerCenter.h"

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"

namespace vg {

VG_DEFINE_CLASS(ZVReferrerCenter)

ZVReferrerCenter& ZVReferrerCenter::defaultCenter() {
  // Initialised once even when several threads make the first call; as a pointer that is not
  // deleted, it also outlives the static destructors.
  static ZVReferrerCenter* center = [] {
    auto* c = new ZVReferrerCenter;
    c->retain();  // never released
    return c;
  }();
  return *center;
}

void ZVReferrerCenter::addReferrerToObjectWithKey(Object* referrer, Object* target, const std::optional<QString>& key) {
  if (!target) return;
  if (!referrer) {
    ZVLogDebug("attempted to add nil referrer toObject: %@ withKey: '%@' - ignoring", target,
               key ? Value(*key) : Value());
    return;
  }
  {
    std::lock_guard lock(m_lock);
    auto [it, added] = m_referrerDict.try_emplace(target);
    Target& t = it->second;
    if (added) t.cls = &target->objectClass();
    auto r = std::find_if(t.referrers.begin(), t.referrers.end(), [&](const Referrer& x) { return x.identity == referrer; });
    if (r == t.referrers.end()) {
      t.referrers.push_back({referrer, WeakRef<Object>(referrer), &referrer->objectClass(), {}});
      r = std::prev(t.referrers.end());
    } else if (!r->object.lock()) {
      // Left behind by an earlier object at this address.
      *r = {referrer, WeakRef<Object>(referrer), &referrer->objectClass(), {}};
    }
    // A key recorded twice gives two records, and referencesToObject lists both.
    r->records.push_back({key});
  }
  // Runs after the lock is released. Both ends are tracked, since either one dying must take its
  // address out of the table.
  ZVDeallocCallback::setReferrerTrackerForObject(this, referrer);
  ZVDeallocCallback::setReferrerTrackerForObject(this, target);
}

void ZVReferrerCenter::removeReferrerToObject(Object* referrer, Object* target) {
  if (!referrer || !target) return;
  std::lock_guard lock(m_lock);
  // The target is not dying here, so a key that already reads as none was changed by other code
  // and is left alone.
  removeReferrerFromTarget(referrer, target, false);
}

void ZVReferrerCenter::removeReferrer(const Object* referrer) {
  if (!referrer) return;
  removeReferrerIdentity(referrer);
}

void ZVReferrerCenter::removeAllReferrersToObject(Object* target) {
  if (!target) return;
  removeAllReferrersToIdentity(target, false);
}

void ZVReferrerCenter::objectDied(const void* object) {
  // The object's records as a referrer go first, so if it was recorded as its own referrer, the
  // second step no longer reaches the keys of the dying object.
  removeReferrerIdentity(object);
  removeAllReferrersToIdentity(object, true);
}

void ZVReferrerCenter::removeReferrerFromTarget(const void* referrer, const void* target, bool targetDying) {
  std::lock_guard lock(m_lock);
  WeakRef<Object> weakReferrer;
  std::vector<Record> records;
  {
    auto t = m_referrerDict.find(target);
    if (t == m_referrerDict.end()) return;
    auto& list = t->second.referrers;
    auto r = std::find_if(list.begin(), list.end(), [&](const Referrer& x) { return x.identity == referrer; });
    if (r == list.end()) return;
    weakReferrer = r->object;
    records = r->records;
  }
  // The setters run arbitrary code that may change the tables, so nothing found
  // above is used after them. A referrer being deallocated no longer locks.
  if (Ref<Object> object = weakReferrer.lock()) {
    for (const Record& record : records) {
      if (!record.key) continue;
      Value current = object->valueForKey(*record.key);
      // While the target is being deallocated a weak back-reference reads as none.
      bool holdsTarget = current.object() == target || (targetDying && current.isNil());
      if (holdsTarget) object->setValueForKey(Value(), *record.key);
    }
  }
  // Looked up afresh, since a setter may have removed the target or made the table rehash, which
  // invalidates iterators.
  auto t = m_referrerDict.find(target);
  if (t == m_referrerDict.end()) return;
  auto& list = t->second.referrers;
  // The target's entry stays even when no referrer is left; referencesToObject then gives an empty
  // list, not none.
  std::erase_if(list, [&](const Referrer& x) { return x.identity == referrer; });
}

void ZVReferrerCenter::removeReferrerIdentity(const void* referrer) {
  std::lock_guard lock(m_lock);
  for (auto it = m_referrerDict.begin(); it != m_referrerDict.end();) {
    std::erase_if(it->second.referrers, [&](const Referrer& x) { return x.identity == referrer; });
    // A target left without referrers is dropped as well; erase hands back the next iterator, so
    // the removed one is not advanced.
    it = it->second.referrers.empty() ? m_referrerDict.erase(it) : std::next(it);
  }
}

void ZVReferrerCenter::removeAllReferrersToIdentity(const void* target, bool targetDying) {
  std::lock_guard lock(m_lock);
  // The addresses are copied first, because removeReferrerFromTarget erases from the very list
  // this would be walking.
  std::vector<const void*> referrers;
  {
    auto t = m_referrerDict.find(target);
    if (t == m_referrerDict.end()) return;
    for (const Referrer& r : t->second.referrers) referrers.push_back(r.identity);
  }
  for (const void* referrer : referrers) removeReferrerFromTarget(referrer, target, targetDying);
  // Erased by address, not by the earlier iterator, which a setter may have invalidated; this also
  // drops referrers added meanwhile.
  m_referrerDict.erase(target);
}

std::optional<std::vector<ZVReferrerRecords>> ZVReferrerCenter::referencesToObject(const Object* target) const {
  std::lock_guard lock(m_lock);
  auto t = m_referrerDict.find(target);
  if (t == m_referrerDict.end()) return std::nullopt;
  std::vector<ZVReferrerRecords> result;
  for (const Referrer& r : t->second.referrers) {
    ZVReferrerRecords entry{r.identity, {}};
    for (const Record& record : r.records) entry.referrerKeys.push_back(record.key);
    result.push_back(std::move(entry));
  }
  return result;
}

QString ZVReferrerCenter::description() const {
  std::lock_guard lock(m_lock);
  QString text = stringWithFormat("%p\n", static_cast<const void*>(this));
  // Class names were taken at registration: a target may be dying on another thread.
  for (const auto& [target, t] : m_referrerDict) {
    text += stringWithFormat(" %@:%p:\n", t.cls->name(), target);
    for (const Referrer& r : t.referrers)
      for (const Record& record : r.records)
        text += stringWithFormat("    <%@:%p>.%@\n", r.cls->name(), r.identity, record.key ? Value(*record.key) : Value());
  }
  return text;
}

}  // namespace vg
