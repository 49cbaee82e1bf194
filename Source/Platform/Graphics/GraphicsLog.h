// The drawing layer's own log (the platform layer never reaches up into the kits).
#pragma once
#include "Platform/Foundation/UnifiedLog.h"

namespace vg {

const UnifiedLog& graphicsLog();

inline void graphicsLogWarning(const QString& text) { graphicsLog().write(LogType::Default, text); }

}  // namespace vg
