// Reports the deallocation of an object to a tracker. The callback is attached to
// the tracked object as an associated object, so it dies with it.
#pragma once
#include "Platform/Foundation/Runtime.h"

namespace vg {

// The side told of a tracked object's death. It receives the address of an object
// that is being deallocated: it may compare it but must not use it as an object.
class ZVDeallocTracker : public Object {
 public:
  virtual void objectDied(const void* object) = 0;
};

class ZVDeallocCallback : public Object {
  VG_OBJECT(ZVDeallocCallback, Object)
 public:
  ZVDeallocCallback() = default;
  ~ZVDeallocCallback() override;

  // Attaches a callback for `tracker` to `object` under `association`, unless the
  // object already carries one under that key.
  static void setTrackerForObjectAssociation(ZVDeallocTracker* tracker, Object* object, const void* association);
  // The same under the association key of the back-reference registry.
  static void setReferrerTrackerForObject(ZVDeallocTracker* tracker, Object* object);
  static const void* referrerTrackerAssociation();

  // The tracked object, by identity only (not retained).
  const void* object() const { return m_object; }
  void setObject(const void* object) { m_object = object; }
  // The tracker, held weakly.
  Ref<ZVDeallocTracker> tracker() const { return m_tracker.lock(); }
  void setTracker(ZVDeallocTracker* tracker) { m_tracker = WeakRef<ZVDeallocTracker>(tracker); }

 private:
  const void* m_object = nullptr;
  WeakRef<ZVDeallocTracker> m_tracker;
};

}  // namespace vg
