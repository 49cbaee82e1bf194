/*
 * Applies a size or an angle to the editor's element and then asks the editor to redraw. Refused
 * calls return before either happens, and a null editor is accepted as a call with no element.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKElementChanges.h"

#include <cmath>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditor.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Assembly.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Element.h"

namespace vg::ZCKElementChanges {

void resize(ZCKElementEditor* editor, Size size, bool withSubElements) {
  Element* e = editor ? editor->element() : nullptr;
  if (!e || e->locked() || !std::isfinite(size.width) || !std::isfinite(size.height)) return;
  // An element without the sub-element interface is resized by the plain call, and withSubElements
  // then has no effect.
  if (auto* sub = dynamic_cast<GeometricOperationsWithSubElements*>(e))
    sub->resizeToSizeWithSubElements(size, withSubElements);
  else
    e->resizeToSize(size);
  editor->setNeedsDisplay();
}

void rotate(ZCKElementEditor* editor, double degrees) {
  Element* e = editor ? editor->element() : nullptr;
  if (!e || e->locked() || !std::isfinite(degrees)) return;
  // Offering the interface is not enough here: sub-elements turn along only for an assembly, and
  // other elements take the plain rotation.
  if (auto* sub = dynamic_cast<GeometricOperationsWithSubElements*>(e); sub && e->isAssembly())
    sub->rotateByDegreesWithSubElements(degrees, true);
  else
    e->rotateByDegrees(degrees);
  editor->setNeedsDisplay();
}

}  // namespace vg::ZCKElementChanges
