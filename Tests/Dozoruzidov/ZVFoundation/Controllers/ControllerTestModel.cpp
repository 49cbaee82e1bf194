/*
 * Gives Person the runtime class name by which the controller tests look it up.
 */
#include "Dozoruzidov/ZVFoundation/Controllers/ControllerTestModel.h"

namespace vg::test {

VG_DEFINE_CLASS_NAMED(Person, "ControllerTestPerson")

}  // namespace vg::test
