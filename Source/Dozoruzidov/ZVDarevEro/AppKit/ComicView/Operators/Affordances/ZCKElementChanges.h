// The element changes the handles make through an editor: resizing (with or without
// sub-elements) and turning to an absolute angle. Locked elements and non-finite
// values are refused, so the model never stores NaN or infinity.
#pragma once
#include "Platform/Foundation/Geometry.h"

namespace vg {

class ZCKElementEditor;

namespace ZCKElementChanges {
void resize(ZCKElementEditor* editor, Size size, bool withSubElements);
void rotate(ZCKElementEditor* editor, double degrees);
}  // namespace ZCKElementChanges

}  // namespace vg
