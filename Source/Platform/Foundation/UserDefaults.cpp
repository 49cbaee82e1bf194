/*
 * Answers settings by key from three dictionaries, where launch arguments override stored values
 * and stored values override registered ones. Setting and removing touch only the stored
 * dictionary in memory and mark it dirty; synchronize later writes it out as an XML property list.
 * One mutex guards all three, and values are deep-copied on the way in and out, so callers never
 * share containers with the store. Change notifications are posted after that mutex is released.
 */
#include "Platform/Foundation/UserDefaults.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/RegularFile.h"
#include "Platform/Foundation/UnifiedLog.h"

namespace vg {

VG_DEFINE_CLASS(UserDefaults)

namespace {

// The persistent domain's file is read only up to this size.
constexpr qint64 MaximumPersistentDomainBytes = qint64(8) << 20;

// A launch argument's value: XML property-list text when it reads as one.
Value argumentValue(const QString& text) {
  QString trimmed = text.trimmed();
  if (trimmed.startsWith(u'<')) {
    QByteArray xml = trimmed.toUtf8();
    // A bare fragment such as <integer>5</integer> needs a plist root before it can be parsed.
    // Text that still fails to parse falls through and stays a string.
    if (!trimmed.startsWith(u"<?xml") && !trimmed.startsWith(u"<plist") && !trimmed.startsWith(u"<!DOCTYPE"))
      xml = "<plist version=\"1.0\">" + xml + "</plist>";
    Value value = PropertyListSerialization::propertyListWithData(xml);
    if (!value.isNil()) return value;
  }
  return Value(text);
}

}  // namespace

UserDefaults::UserDefaults(QString persistentDomainPath, const QStringList& arguments)
    : m_path(std::move(persistentDomainPath)) {
  m_arguments = *argumentDomainFromArguments(arguments);
  loadPersistentDomain();
}

namespace {
std::mutex& standardMutex() {
  static std::mutex* m = new std::mutex;
  return *m;
}
UserDefaults* standardInstance = nullptr;
QStringList applicationArguments() {
  return QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
}
}  // namespace

UserDefaults& UserDefaults::standardUserDefaults() {
  std::lock_guard lock(standardMutex());
  if (!standardInstance) {
    standardInstance = new UserDefaults(defaultPersistentDomainPath(), applicationArguments());
    standardInstance->retain();  // lives for the process
  }
  return *standardInstance;
}

void UserDefaults::resetStandardUserDefaults(const QStringList& arguments) {
  UserDefaults& defaults = standardUserDefaults();
  // Taken only after standardUserDefaults has released its own mutex; it keeps readers from seeing
  // the domains half replaced.
  std::lock_guard lock(defaults.m_mutex);
  defaults.m_path = defaultPersistentDomainPath();
  defaults.m_arguments = *argumentDomainFromArguments(arguments);
  defaults.m_registration.clear();
  defaults.loadPersistentDomain();
}

QString UserDefaults::defaultPersistentDomainPath() {
  QString folder = qEnvironmentVariable("VG_DEFAULTS_DIR");
  if (folder.isEmpty())
    folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Vignora");
  return folder + QStringLiteral("/com.zevrant.vignora.plist");
}

DictionaryPtr UserDefaults::argumentDomainFromArguments(const QStringList& arguments) {
  auto domain = std::make_shared<Dictionary>();
  // The arguments "prog --x -Size 12 -Last" give only Size = 12: "--x" is passed over, and "-Last"
  // has no value after it. The value is consumed with its key, so "-A -B" sets A to "-B" and B is
  // not a key.
  for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
    const QString& arg = arguments[i];
    if (arg.size() < 2 || arg[0] != u'-' || arg[1] == u'-') continue;
    domain->set(arg.mid(1), argumentValue(arguments[i + 1]));
    ++i;
  }
  return domain;
}

void UserDefaults::loadPersistentDomain() {
  m_persistent.clear();
  m_dirty = false;
  // Only a regular file of bounded size is read: a pipe or a device there would stall
  // or flood every launch.
  std::optional<QByteArray> bytes = readRegularFileAtMost(QFile::encodeName(m_path), MaximumPersistentDomainBytes, FinalLink::Follow);
  // A missing file is the normal state before the first save, so it is not logged. errno has to be
  // read before another call can change it.
  if (!bytes && errno == ENOENT) return;
  QString why = bytes ? QString() : regularFileFailureReason(errno, MaximumPersistentDomainBytes);
  if (bytes) {
    Ref<Error> error;
    Value root = PropertyListSerialization::propertyListWithData(*bytes, nullptr, &error);
    if (auto dict = root.dictionary()) {
      m_persistent = *dict;
      return;
    }
    why = error ? error->localizedFailureReason() : QStringLiteral("its root is not a dictionary");
  }
  runtimeLog().write(LogType::Error, QStringLiteral("user defaults: ignoring %1: %2").arg(m_path, why));
}

Value UserDefaults::objectForKey(const QString& key) const {
  std::lock_guard lock(m_mutex);
  // The first domain holding the key wins, whatever its value. The copy keeps a caller from
  // altering stored arrays or dictionaries without marking them dirty.
  for (const Dictionary* domain : {&m_arguments, &m_persistent, &m_registration})
    if (const Value* v = domain->find(key)) return v->deepCopy();
  return {};
}

bool UserDefaults::setObjectForKey(const Value& value, const QString& key) {
  if (value.isNil()) {
    removeObjectForKey(key);
    return true;
  }
  if (!PropertyListSerialization::propertyListIsValid(value)) {
    runtimeLog().write(LogType::Error,
                       QStringLiteral("user defaults: %1 is not a property-list value for the key %2").arg(value.description(), key));
    return false;
  }
  // The lock is taken inside the closure, not around changeValueForKey or the post below. An
  // observer that reads a default calls objectForKey, which locks the same non-recursive mutex.
  changeValueForKey(key, [&] {
    std::lock_guard lock(m_mutex);
    m_persistent.set(key, value.deepCopy());
    m_dirty = true;
  });
  NotificationCenter::defaultCenter().postNotificationName(UserDefaultsDidChangeNotification, this);
  return true;
}

void UserDefaults::removeObjectForKey(const QString& key) {
  {
    std::lock_guard lock(m_mutex);
    // A key found only among the arguments or registered defaults is left alone, and no
    // notification is posted.
    if (!m_persistent.contains(key)) return;
  }
  changeValueForKey(key, [&] {
    std::lock_guard lock(m_mutex);
    // Or-ing keeps an earlier unsaved change marked even if the key has gone since the check
    // above.
    m_dirty |= m_persistent.remove(key);
  });
  NotificationCenter::defaultCenter().postNotificationName(UserDefaultsDidChangeNotification, this);
}

void UserDefaults::registerDefaults(const Dictionary& defaults) {
  std::lock_guard lock(m_mutex);
  // Merges into what is already registered: a repeated key takes the new value. The dirty flag
  // stays as it is, since these entries are never written to the file.
  for (const auto& [key, value] : defaults) m_registration.set(key, value.deepCopy());
}

bool UserDefaults::synchronize(Ref<Error>* error) {
  std::lock_guard lock(m_mutex);
  if (!m_dirty) return true;
  Value domain(std::make_shared<Dictionary>(m_persistent));
  QByteArray bytes = PropertyListSerialization::dataWithPropertyList(domain, PropertyListFormat::XML, error);
  if (bytes.isNull()) return false;
  if (!FileManager::createDirectory(QFileInfo(m_path).absolutePath(), true, error)) return false;
  if (!FileManager::writeFileAtomically(m_path, bytes, error)) return false;
  // Cleared only once the file is written; after any failure above the flag stays set, so a later
  // call tries again.
  m_dirty = false;
  return true;
}

std::optional<QString> UserDefaults::stringForKey(const QString& key) const {
  Value v = objectForKey(key);
  if (v.isString()) return v.string();
  // Doubles are printed with 17 significant digits, so a stored 0.1 reads as
  // "0.10000000000000001".
  if (v.isNumber()) return v.description();
  return std::nullopt;
}

std::optional<QByteArray> UserDefaults::dataForKey(const QString& key) const {
  Value v = objectForKey(key);
  if (v.isData()) return v.dataValue();
  return std::nullopt;
}

DictionaryPtr UserDefaults::dictionaryRepresentation() const {
  std::lock_guard lock(m_mutex);
  auto all = std::make_shared<Dictionary>();
  // Reverse of the lookup order: later domains overwrite earlier ones, so the result agrees with
  // objectForKey.
  for (const Dictionary* domain : {&m_registration, &m_persistent, &m_arguments})
    for (const auto& [key, value] : *domain) all->set(key, value.deepCopy());
  return all;
}

}  // namespace vg
