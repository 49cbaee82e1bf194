/*
 * Builds one shared log on first use and hands it out.
 */
#include "Platform/UI/UILog.h"

namespace vg {

const UnifiedLog& interfaceLog() {
  static const UnifiedLog log(QStringLiteral("com.zevrant.vignora"), QStringLiteral("Interface"));
  return log;
}

}  // namespace vg
