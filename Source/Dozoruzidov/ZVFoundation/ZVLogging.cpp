/*
 * Holds the logging threshold and the debug filter, sets both from the user defaults and writes
 * messages to the unified log. ZVDetermineReleaseLoggingLevel is the start-up entry: it resets the
 * threshold, applies the defaults and then writes a banner once. Debug messages can be narrowed by
 * function name through shouldLogDebug. The end of the file has separate helpers for the machine
 * model, testing defaults and runtime class queries.
 */
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"

#include <QFile>
#include <QSysInfo>
#include <array>
#include <cstring>
#include <mutex>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Class.h"
#include "Platform/Foundation/UnifiedLog.h"
#include "Platform/Foundation/UserDefaults.h"

namespace vg {

namespace {

// The DEBUG filter. Set at start-up before other threads run; read under the lock.
struct DebugFilter {
  std::mutex mutex;
  // No value and an empty string both let every debug message through, but ZVLogDebugFilter()
  // reports them differently.
  std::optional<QString> text = QString();
  std::vector<QByteArray> components;  // UTF-8, split at ","
  // Lets shouldLogDebug return without taking the mutex when there is no filter.
  std::atomic<bool> active{false};     // text is present and not empty
};
DebugFilter& debugFilter() {
  static DebugFilter* filter = new DebugFilter;  // lives for the process
  return *filter;
}

std::atomic<bool> gBannerWritten{false};

const UnifiedLog& logHandle() {
  static const UnifiedLog* log = new UnifiedLog(QStringLiteral("com.zevrant.logger"), QStringLiteral("ZVLOG"));
  return *log;
}

}  // namespace

namespace detail {

std::atomic<uint32_t> gLogThreshold{ZVLogLevelWarn};

// True when the function name contains one of the components, case-sensitively. With the filter
// "Table,,Key" the empty middle part is skipped, as strstr would find it in every name. A filter
// of just "," therefore matches nothing and silences all debug messages.
bool shouldLogDebug(const char* functionName) {
  DebugFilter& filter = debugFilter();
  if (!filter.active.load(std::memory_order_acquire)) return true;
  std::lock_guard lock(filter.mutex);
  // Checked again because the filter may have been cleared between the atomic read and taking the
  // lock.
  if (!filter.text || filter.text->isEmpty()) return true;
  const char* name = functionName ? functionName : "";
  for (const QByteArray& component : filter.components)
    if (!component.isEmpty() && std::strstr(name, component.constData())) return true;
  return false;
}

void resetLoggingState() {
  gLogThreshold.store(ZVLogLevelWarn);
  QString empty;
  ZVLogSetDebugFilter(&empty);
  gBannerWritten.store(false);
}

}  // namespace detail

void ZVRecordLogMessage(uint32_t level, const QString& message) {
  const UnifiedLog& log = logHandle();
  if (!log.isEnabled(LogType::Default)) return;
  // Each level is written with the same log type, so the severity shows only in the text prefix.
  log.write(LogType::Default, ZVLoggingLevelName(level) + QStringLiteral(": ") + message);
}

QString ZVLoggingLevelName(uint32_t level) {
  static const std::array<QString, 6> names = {QStringLiteral("TRACE"), QStringLiteral("DEBUG"), QStringLiteral("INFO"),
                                               QStringLiteral("WARN"),  QStringLiteral("ERROR"), QStringLiteral("FATAL")};
  // A level beyond FATAL is named DEBUG instead of reading past the array.
  return level < names.size() ? names[level] : names[ZVLogLevelDebug];
}

void ZVLogSetDebugFilter(const QString* filter) {
  DebugFilter& state = debugFilter();
  std::lock_guard lock(state.mutex);
  state.components.clear();
  if (filter) {
    state.text = *filter;
    for (const QString& part : filter->split(u',', Qt::KeepEmptyParts)) state.components.push_back(part.toUtf8());
  } else {
    state.text.reset();
  }
  // Stored last, with release order, to pair with the acquire load in shouldLogDebug.
  state.active.store(state.text && !state.text->isEmpty(), std::memory_order_release);
}

std::optional<QString> ZVLogDebugFilter() {
  DebugFilter& state = debugFilter();
  std::lock_guard lock(state.mutex);
  return state.text;
}

uint32_t ZVLogThreshold() { return detail::gLogThreshold.load(std::memory_order_relaxed); }
void ZVLogSetThreshold(uint32_t level) { detail::gLogThreshold.store(level, std::memory_order_relaxed); }

// Returns whether the defaults enable logging, not whether a level was recognised. Any level other
// than TRACE or DEBUG, including ERROR or a missing one, leaves the threshold at INFO. The filter
// is read only for DEBUG, and a missing one is passed on as null, which removes the filter.
bool ZVLogEstablishDefaultLogging() {
  UserDefaults& defaults = UserDefaults::standardUserDefaults();
  if (!defaults.boolForKey(QStringLiteral("ZVLoggingEnabled"))) return false;
  ZVLogSetThreshold(ZVLogLevelInfo);
  QString level = defaults.stringForKey(QStringLiteral("ZVLoggingLevel")).value_or(QString()).toUpper();
  if (level == u"TRACE") {
    ZVLogSetThreshold(ZVLogLevelTrace);
    return true;
  }
  if (level != u"DEBUG") return true;
  ZVLogSetThreshold(ZVLogLevelDebug);
  std::optional<QString> filter = defaults.stringForKey(QStringLiteral("ZVDebugFilter"));
  ZVLogSetDebugFilter(filter ? &*filter : nullptr);
  return true;
}

QString ZVLogGenerateBanner(bool loggingEnabled) {
  QString os = QStringLiteral("%1 (kernel %2)").arg(QSysInfo::prettyProductName(), QSysInfo::kernelVersion());
  QString level = loggingEnabled ? ZVLoggingLevelName(ZVLogThreshold()).trimmed() : QStringLiteral("WARN");
  return stringWithFormat("%@ %@ (%@) [OS: %@] logging at level %@",
                          Bundle::objectForInfoDictionaryKey(QStringLiteral("CFBundleIdentifier")),
                          Bundle::objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString")),
                          Bundle::objectForInfoDictionaryKey(QStringLiteral("CFBundleVersion")), os, level);
}

void ZVDetermineReleaseLoggingLevel() {
  // Set first because the call below leaves the threshold alone when logging is not enabled.
  ZVLogSetThreshold(ZVLogLevelWarn);
  bool enabled = ZVLogEstablishDefaultLogging();
  // The atomic exchange lets only the first caller write the banner, even if this runs again or on
  // two threads at once.
  if (!gBannerWritten.exchange(true)) ZVRecordLog(ZVLogLevelInfo, "%@", ZVLogGenerateBanner(enabled));
  if (ZVLogThreshold() == ZVLogLevelDebug) {
    std::optional<QString> filter = ZVLogDebugFilter();
    ZVRecordLog(ZVLogLevelInfo, "%s line: %d | %@", "void ZVDetermineReleaseLoggingLevel(void)", __LINE__,
                stringWithFormat("Debug filter: %@", filter ? Value(*filter) : Value()));
  }
}

QString ZVQueryModelID() {
  // Read once per process; a failed open is remembered as an empty string too and is not retried.
  static const QString model = [] {
    QFile file(QStringLiteral("/sys/class/dmi/id/product_name"));
    if (!file.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(file.read(256)).trimmed();
  }();
  return model;
}

bool ZVAppIsTesting() { return UserDefaults::standardUserDefaults().boolForKey(QStringLiteral("testing")); }

std::optional<QString> ZVTestingDirectory() {
  return UserDefaults::standardUserDefaults().stringForKey(QStringLiteral("testDir"));
}

QSet<const Class*> ZVSubclassesOfClasses(const Class& base) {
  QSet<const Class*> result;
  for (const Class* cls : Class::allClasses())
    if (cls != &base && cls->isSubclassOf(base)) result.insert(cls);
  return result;
}

// Cuts the type encoding out of the property's attribute string, between its first character and
// the first comma: "Ti,N" gives "i". A missing comma gives -1 and an empty type gives 1, so both
// fail the comma test and return empty, as does an unknown property.
QByteArray ZVRuntimeTypeForMethodFromClass(const QString& name, const Class& cls) {
  const PropertyInfo* property = cls.property(name);
  if (!property) return {};
  QByteArray attributes = property->attributes();
  qsizetype comma = attributes.indexOf(',');
  if (attributes.size() < 4 || comma < 2) return {};
  return attributes.mid(1, comma - 1);
}

}  // namespace vg
