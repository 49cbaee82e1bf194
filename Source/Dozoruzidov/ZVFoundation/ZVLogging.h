// The process-wide levelled log: a cheap gate asked before a message is built,
// and a writer to the unified log.
#pragma once
#include <QString>
#include <cstdint>

#include "Platform/Foundation/StringFormat.h"

namespace vg {

enum ZVLogLevel : uint32_t {
  ZVLogLevelTrace = 0,
  ZVLogLevelDebug = 1,
  ZVLogLevelInfo = 2,
  ZVLogLevelWarn = 3,
  ZVLogLevelError = 4,
  ZVLogLevelFatal = 5,
};

namespace detail {
extern std::atomic<uint32_t> gLogThreshold;
bool shouldLogDebug(const char* functionName);
}  // namespace detail

// Whether a site at `level` in `functionName` should build and record its message.
inline bool ZVShouldLog(uint32_t level, const char* functionName) {
  if (level < detail::gLogThreshold.load(std::memory_order_relaxed)) return false;
  if (level != ZVLogLevelDebug) return true;
  return detail::shouldLogDebug(functionName);
}

// Writes one entry "<LEVEL>: <message>" to the unified log; the gate is the caller's.
void ZVRecordLogMessage(uint32_t level, const QString& message);
template <class... Args>
void ZVRecordLog(uint32_t level, const char* format, const Args&... args) {
  ZVRecordLogMessage(level, stringWithFormat(format, args...));
}

QString ZVLoggingLevelName(uint32_t level);
void ZVLogSetDebugFilter(const QString* filter);
bool ZVLogEstablishDefaultLogging();
QString ZVLogGenerateBanner(bool loggingEnabled);
void ZVDetermineReleaseLoggingLevel();
uint32_t ZVLogThreshold();
void ZVLogSetThreshold(uint32_t level);

}  // namespace vg

// The full name of the enclosing function, as the compiler spells it.
#define VG_FUNCTION_NAME __PRETTY_FUNCTION__

// One log site: asks the gate, then formats and records "%s line: %d | %@".
#define ZVLOG(level, ...)                                                                                   \
  do {                                                                                                      \
    if (::vg::ZVShouldLog((level), VG_FUNCTION_NAME))                                                       \
      ::vg::ZVRecordLog((level), "%s line: %d | %@", VG_FUNCTION_NAME, __LINE__, ::vg::stringWithFormat(__VA_ARGS__)); \
  } while (0)
#define ZVLogTrace(...) ZVLOG(::vg::ZVLogLevelTrace, __VA_ARGS__)
#define ZVLogDebug(...) ZVLOG(::vg::ZVLogLevelDebug, __VA_ARGS__)
#define ZVLogInfo(...) ZVLOG(::vg::ZVLogLevelInfo, __VA_ARGS__)
#define ZVLogWarn(...) ZVLOG(::vg::ZVLogLevelWarn, __VA_ARGS__)
#define ZVLogError(...) ZVLOG(::vg::ZVLogLevelError, __VA_ARGS__)
#define ZVLogFatal(...) ZVLOG(::vg::ZVLogLevelFatal, __VA_ARGS__)
