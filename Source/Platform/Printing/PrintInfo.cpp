/*
 * Keeps one process-wide print information, built with its defaults on first use.
 */
#include "Platform/Printing/PrintInfo.h"

namespace vg {

PrintInfo& PrintInfo::sharedPrintInfo() {
  static PrintInfo shared;
  return shared;
}

}  // namespace vg
