// The interface layer's own log.
#pragma once
#include "Platform/Foundation/UnifiedLog.h"

namespace vg {

const UnifiedLog& interfaceLog();

}  // namespace vg
