#include "Platform/Foundation/Coder.h"

namespace vg {
VG_DEFINE_CLASS(Coder)
}  // namespace vg
