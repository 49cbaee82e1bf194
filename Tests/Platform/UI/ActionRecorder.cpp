/*
 * Places ActionRecorder's class definition macro in a single translation unit.
 */
#include "ActionRecorder.h"

namespace vg {
VG_DEFINE_CLASS(ActionRecorder)
}
