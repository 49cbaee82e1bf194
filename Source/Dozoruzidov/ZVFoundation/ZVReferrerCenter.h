// The back-reference registry: records that a referrer holds a target under a
// key-value coding key and, when the target dies, sets that key of each live
// referrer back to none. Referrers should hold such back-references weakly
// (WeakRef, read with lock()), so that reading one while its target is being
// deallocated answers none.
#pragma once
#include <mutex>
#include <optional>
#include <unordered_map>

#include "Dozoruzidov/ZVFoundation/ZVDeallocCallback.h"

namespace vg {

// The keys one referrer recorded for one target, in recording order; a key may
// appear more than once, and an absent key is recorded as none.
struct ZVReferrerRecords {
  const void* referrerObject = nullptr;
  std::vector<std::optional<QString>> referrerKeys;
};

class ZVReferrerCenter : public ZVDeallocTracker {
  VG_OBJECT(ZVReferrerCenter, ZVDeallocTracker)
 public:
  ZVReferrerCenter() = default;

  // The shared registry; lives for the process.
  static ZVReferrerCenter& defaultCenter();

  void addReferrerToObjectWithKey(Object* referrer, Object* target, const std::optional<QString>& key);
  // Forgets the pair, first setting the referrer's keys that still hold the target to none.
  void removeReferrerToObject(Object* referrer, Object* target);
  // Forgets every record of the referrer without touching its keys.
  void removeReferrer(const Object* referrer);
  // Forgets the target, setting each recorded key that still holds it to none.
  void removeAllReferrersToObject(Object* target);
  // A tracked object died: its records as a referrer go, then those as a target.
  void objectDied(const void* object) override;

  // The target's referrers, or none when the target is not recorded.
  std::optional<std::vector<ZVReferrerRecords>> referencesToObject(const Object* target) const;
  QString description() const override;

 private:
  struct Record {
    std::optional<QString> key;
  };
  struct Referrer {
    const void* identity = nullptr;
    WeakRef<Object> object;
    const Class* cls = nullptr;
    std::vector<Record> records;
  };
  struct Target {
    const Class* cls = nullptr;
    std::vector<Referrer> referrers;  // in order of first registration
  };

  void removeReferrerIdentity(const void* referrer);
  void removeReferrerFromTarget(const void* referrer, const void* target, bool targetDying);
  void removeAllReferrersToIdentity(const void* target, bool targetDying);

  mutable std::recursive_mutex m_lock;
  std::unordered_map<const void*, Target> m_referrerDict;
};

}  // namespace vg
