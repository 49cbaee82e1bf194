#include "Dozoruzidov/ZVFoundation/ZVLogging.h"

namespace vg {
namespace detail {
std::atomic<uint32_t> gLogThreshold{ZVLogLevelWarn};
bool shouldLogDebug(const char*) { return true; }
}  // namespace detail
void ZVRecordLogMessage(uint32_t, const QString&) {}
}  // namespace vg
