// User defaults: the argument domain (launch arguments "-Key value"), the persistent
// domain (a property-list file) and the registration domain, searched in that order.
#pragma once
#include <QStringList>
#include <mutex>
#include <optional>

#include "Platform/Foundation/Error.h"

namespace vg {

inline const QString UserDefaultsDidChangeNotification = QStringLiteral("NSUserDefaultsDidChangeNotification");

class UserDefaults : public Object {
  VG_OBJECT(UserDefaults, Object)
 public:
  // Defaults over the property-list file at `persistentDomainPath` (read now; a missing
  // or unreadable file gives an empty domain) and the launch arguments (the first is the
  // program's name).
  UserDefaults(QString persistentDomainPath, const QStringList& arguments);

  // The shared instance, made on first use from the application's arguments.
  static UserDefaults& standardUserDefaults();
  // Starts the shared instance over: a fresh argument domain from `arguments`, the
  // persistent domain read again from its file, an empty registration domain.
  static void resetStandardUserDefaults(const QStringList& arguments);
  // $VG_DEFAULTS_DIR, else the "Vignora" folder of the user's configuration folder,
  // joined with "com.zevrant.vignora.plist".
  static QString defaultPersistentDomainPath();
  // The argument domain of a launch: each "-Key" followed by a value. A value that is
  // XML property-list text is read as one; any other stays a string.
  static DictionaryPtr argumentDomainFromArguments(const QStringList& arguments);

  // The value from the first domain that has the key; nil when none has.
  Value objectForKey(const QString& key) const;
  // Stores a property-list value in the persistent domain (nil removes) and posts
  // UserDefaultsDidChangeNotification; false, with nothing changed, for other values.
  bool setObjectForKey(const Value& value, const QString& key);
  void removeObjectForKey(const QString& key);
  // Adds the entries to the registration domain.
  void registerDefaults(const Dictionary& defaults);
  // Writes the persistent domain to its file (atomically) when it changed.
  bool synchronize(Ref<Error>* error = nullptr);

  // Numbers, and strings as the platform's string scanners read them ("YES" is true).
  bool boolForKey(const QString& key) const { return objectForKey(key).toBool(); }
  int64_t integerForKey(const QString& key) const { return objectForKey(key).toInt64(); }
  double doubleForKey(const QString& key) const { return objectForKey(key).toDouble(); }
  float floatForKey(const QString& key) const { return objectForKey(key).toFloat(); }
  // A string, or a number's text; none for other values.
  std::optional<QString> stringForKey(const QString& key) const;
  ArrayPtr arrayForKey(const QString& key) const { return objectForKey(key).array(); }
  DictionaryPtr dictionaryForKey(const QString& key) const { return objectForKey(key).dictionary(); }
  std::optional<QByteArray> dataForKey(const QString& key) const;

  // Every key the defaults answer, with its value.
  DictionaryPtr dictionaryRepresentation() const;
  QString persistentDomainPath() const { return m_path; }

  // Key-value coding reads and writes defaults.
  Value valueForKey(const QString& key) const override { return objectForKey(key); }
  void setValueForKey(const Value& value, const QString& key) override { setObjectForKey(value, key); }

 private:
  void loadPersistentDomain();

  mutable std::mutex m_mutex;
  QString m_path;
  Dictionary m_arguments;
  Dictionary m_persistent;
  Dictionary m_registration;
  bool m_dirty = false;
};

}  // namespace vg
