/*
 * Builds the drawing layer's log on first use and never destroys it.
 */
#include "Platform/Graphics/GraphicsLog.h"

namespace vg {

const UnifiedLog& graphicsLog() {
  static const UnifiedLog* log = new UnifiedLog(QStringLiteral("com.zevrant.platform"), QStringLiteral("graphics"));
  return *log;
}

}  // namespace vg
