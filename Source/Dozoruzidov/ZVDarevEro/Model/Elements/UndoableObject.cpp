/*
 * Registers the root undoable class and answers its shared, empty key set.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Elements/UndoableObject.h"

namespace vg {

VG_DEFINE_CLASS(UndoableObject)

const KeySet& UndoableObject::otherUndoableProperties() {
  static const KeySet keys;
  return keys;
}

}  // namespace vg
