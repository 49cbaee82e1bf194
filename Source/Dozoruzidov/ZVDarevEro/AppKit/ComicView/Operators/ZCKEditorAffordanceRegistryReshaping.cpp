/*
 * Puts the AppKit handle classes for resizing, rotating, reshaping and smart shapes into the
 * static slots of the element editor interface. Editors read a slot at the moment they build a
 * handle, so this has to run before the first editor receives its platform interface. A slot still
 * empty at that moment gives no handle and no error.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorAppKitReshapeContourAffordance.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorAppKitReshapeLetteringAffordance.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorAppKitReshapeLetteringPathAffordance.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorAppKitReshapeLineAffordance.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorAppKitResizeAffordance.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorAppKitRotationAffordance.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorAppKitSmartShapeAffordance.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditorAppKitInterface.h"

namespace vg {

// Resize, rotation, contour, line, lettering and smart-shape handles.
void registerResizeAndReshapeAffordanceClasses() {
  // The setters store a plain pointer and overwrite the previous one, so calling this function
  // again changes nothing.
  ZCKElementEditorInterface::setResizeAffordanceClass(&ZCKEditorAppKitResizeAffordance::staticClass());
  ZCKElementEditorInterface::setRotationAffordanceClass(&ZCKEditorAppKitRotationAffordance::staticClass());
  ZCKElementEditorInterface::setReshapeContourAffordanceClass(&ZCKEditorAppKitReshapeContourAffordance::staticClass());
  // The two lettering slots are independent: newReshapeLetteringAffordance reads this one and
  // never falls back to the path slot set next.
  ZCKElementEditorInterface::setReshapeLetteringAffordanceClass(&ZCKEditorAppKitReshapeLetteringAffordance::staticClass());
  ZCKElementEditorInterface::setReshapeLetteringPathAffordanceClass(
      &ZCKEditorAppKitReshapeLetteringPathAffordance::staticClass());
  ZCKElementEditorInterface::setReshapeLineAffordanceClass(&ZCKEditorAppKitReshapeLineAffordance::staticClass());
  ZCKElementEditorInterface::setSmartShapeAffordanceClass(&ZCKEditorAppKitSmartShapeAffordance::staticClass());
}

}  // namespace vg
