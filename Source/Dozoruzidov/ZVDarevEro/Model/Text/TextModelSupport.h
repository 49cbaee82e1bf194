// What the text elements read of the comic and its pages through key-value coding,
// so that a comic or page class that does not answer a key simply reads as none.
#pragma once
#include "Platform/Foundation/Runtime.h"

namespace vg {

class ComicBase;
class ZVCoalescingUndoManager;

// The value of a declared property of the object; none when there is no object or no such property.
inline Value textModelValueForKey(const Object* object, const QString& key) {
  if (!object || !object->objectClass().property(key)) return {};
  return object->valueForKey(key);
}

// The comic's undo manager when an inverse step is to be registered on it: none without
// one, and none while it undoes in a comic that does not support redo.
ZVCoalescingUndoManager* undoManagerForInverseSteps(ComicBase* comic);

}  // namespace vg
