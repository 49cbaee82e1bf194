// While a trap is open on a thread, reads and writes of keys that an object does not
// answer are counted by it instead of being logged: bindings and selection proxies turn
// such keys into the "not applicable" marker.
#pragma once
#include <QString>

namespace vg {

class Object;

class UndefinedKeyTrap {
 public:
  UndefinedKeyTrap();
  ~UndefinedKeyTrap();
  UndefinedKeyTrap(const UndefinedKeyTrap&) = delete;
  UndefinedKeyTrap& operator=(const UndefinedKeyTrap&) = delete;

  bool sprung() const { return m_count > 0; }
  int count() const { return m_count; }
  // The first undefined key met, with the object's description.
  const QString& firstKey() const { return m_firstKey; }
  const QString& firstObject() const { return m_firstObject; }

  // Called by the runtime's undefined-key handlers: true when an open trap took the key.
  static bool take(const Object& object, const QString& key);

 private:
  UndefinedKeyTrap* m_outer;
  int m_count = 0;
  QString m_firstKey;
  QString m_firstObject;
};

}  // namespace vg
