#include "Dozoruzidov/ZVFoundation/Controllers/ControllerTestModel.h"

namespace vg::test {

VG_DEFINE_CLASS(Person)

}  // namespace vg::test
