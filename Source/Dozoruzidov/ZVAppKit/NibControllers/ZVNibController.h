// A responder that owns the top-level objects of an interface file while it is open
// and tells them, and the views inside them, when it closes.
#pragma once
#include <vector>

#include "Platform/UI/Responder/Responder.h"

namespace vg {

// Objects that let go of what they hold when their interface file's owner closes.
class ZVPrepareToClose {
 public:
  virtual ~ZVPrepareToClose() = default;
  virtual void prepareToClose() = 0;
};

class ZVNibController : public Responder {
  VG_OBJECT(ZVNibController, Responder)

 public:
  ZVNibController() = default;
  // The interface file's registered name; none in the base.
  virtual QString nibName() const { return QString(); }
  // Builds the interface file with the controller as owner; false when none is registered.
  bool loadNib();
  const std::vector<Ref<Object>>& topLevelObjects() const { return m_topLevelObjects; }
  virtual void close();
  // prepareToClose on each object, then on its subviews, depth first.
  static void disconnectObjects(const std::vector<Ref<Object>>& objects);

 private:
  std::vector<Ref<Object>> m_topLevelObjects;
};

}  // namespace vg
