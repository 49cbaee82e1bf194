// The array controller of the element selection. A value written through
// "selection.<key path>" skips locked elements for the key paths that would move or
// resize them, so a locked element still takes colours and other style values but
// keeps its size and its place.
#pragma once
#include "Dozoruzidov/ZVFoundation/Controllers/ZVArrayController.h"

namespace vg {

class ZCKArrayController : public ZVArrayController {
  VG_OBJECT(ZCKArrayController, ZVArrayController)
 public:
  // A key path beginning with "selection." goes to setValueForUnlockedPropertiesWithKeyPath;
  // any other is set on this controller.
  void setValueForKeyPath(const Value& value, const QString& keyPath);
  // Strips "selection." and sets the value on each selected object, except a locked
  // element for a key path it locks.
  void setValueForUnlockedPropertiesWithKeyPath(const Value& value, const QString& keyPath);
  // Writes from bindings to the selection proxy come here.
  void setValueForSelectedObjects(const Value& value, const QString& key) override;

  static void describe(ClassBuilder<ZCKArrayController>&) {}
};

}  // namespace vg
