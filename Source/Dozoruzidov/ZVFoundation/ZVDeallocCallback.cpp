#include "Dozoruzidov/ZVFoundation/ZVDeallocCallback.h"

#include <mutex>

namespace vg {

VG_DEFINE_CLASS(ZVDeallocCallback)

namespace {
// Makes the test and the attachment one step, so an object never gets two callbacks
// under one key (replacing one would report a death that did not happen).
std::mutex& attachLock() {
  static std::mutex* m = new std::mutex;
  return *m;
}
const char referrerAssociationKey = 0;
}  // namespace

ZVDeallocCallback::~ZVDeallocCallback() {
  if (!m_object) return;
  if (Ref<ZVDeallocTracker> t = m_tracker.lock()) t->objectDied(m_object);
}

void ZVDeallocCallback::setTrackerForObjectAssociation(ZVDeallocTracker* tracker, Object* object,
                                                      const void* association) {
  if (!object) return;
  std::lock_guard lock(attachLock());
  if (object->associatedObject(association)) return;
  Ref<ZVDeallocCallback> callback = make<ZVDeallocCallback>();
  callback->setObject(object);
  callback->setTracker(tracker);
  object->setAssociatedObject(association, callback);
}

const void* ZVDeallocCallback::referrerTrackerAssociation() { return &referrerAssociationKey; }

void ZVDeallocCallback::setReferrerTrackerForObject(ZVDeallocTracker* tracker, Object* object) {
  setTrackerForObjectAssociation(tracker, object, referrerTrackerAssociation());
}

}  // namespace vg
