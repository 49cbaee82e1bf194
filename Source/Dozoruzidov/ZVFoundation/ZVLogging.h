// The process-wide levelled log: a cheap gate asked before a message is built,
// a writer to the unified log, start-up configuration from the user defaults, and
// small queries of the running process.
#pragma once
#include <QByteArray>
#include <QSet>
#include <QString>
#include <atomic>
#include <cstdint>
#include <optional>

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
// Back to the state before start-up configuration (WARN, empty filter, no banner); tests only.
void resetLoggingState();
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

// "TRACE" ... "FATAL"; "DEBUG" for levels above FATAL.
QString ZVLoggingLevelName(uint32_t level);
// Copies the filter text and splits it at ","; none clears it, so every DEBUG message passes.
void ZVLogSetDebugFilter(const QString* filter);
// The filter text; none when there is none.
std::optional<QString> ZVLogDebugFilter();
// Reads ZVLoggingEnabled, ZVLoggingLevel and ZVDebugFilter; answers whether logging was enabled.
bool ZVLogEstablishDefaultLogging();
QString ZVLogGenerateBanner(bool loggingEnabled);
// Start-up configuration: WARN, then the user defaults; writes the banner once per process.
void ZVDetermineReleaseLoggingLevel();
uint32_t ZVLogThreshold();
void ZVLogSetThreshold(uint32_t level);

// The computer's model (the firmware's product name); empty when unknown.
QString ZVQueryModelID();
// The user defaults "testing" and "testDir".
bool ZVAppIsTesting();
std::optional<QString> ZVTestingDirectory();
class Class;
// Every registered class that inherits from `base`, without `base` itself.
QSet<const Class*> ZVSubclassesOfClasses(const Class& base);
// The type code of the property `name` of `cls` ("d", "@", "{CGPoint=dd}"); null when
// the class has no such property or its attribute string is malformed.
QByteArray ZVRuntimeTypeForMethodFromClass(const QString& name, const Class& cls);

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
