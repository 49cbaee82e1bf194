/*
 * Keeps a dictionary in the keychain as keyed-archive bytes and reads it back by service name.
 * Saving, reading and deleting start from the same query, so each reaches the item the others work
 * on. Nothing is held between calls; a keychain status other than success is logged and comes back
 * as false or nil.
 */
#include "Dozoruzidov/ZVFoundation/ZVKeychain.h"

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/KeyedArchiver.h"
#include "Platform/Foundation/Security/SecItem.h"

namespace vg {

DictionaryPtr ZVKeychain::_queryForService(const QString& service) {
  return makeDictionary({{kSecClass, kSecClassGenericPassword}, {kSecAttrService, service}, {kSecAttrAccount, service}});
}

QByteArray ZVKeychain::_dataFromDict(const DictionaryPtr& dictionary) {
  return KeyedArchiver::archivedDataWithRootObject(Value(dictionary));
}

DictionaryPtr ZVKeychain::_dictFromData(const QByteArray& data) {
  // Plain property-list values only: the data comes from outside the program.
  return KeyedUnarchiver::unarchivedObjectOfClasses({QStringLiteral("NSDictionary")}, data).dictionary();
}

bool ZVKeychain::deleteDictionaryForService(const QString& service) {
  OSStatus status = SecItemDelete(*_queryForService(service));
  if (status != errSecSuccess) ZVLogInfo("unable to delete Keychain item for service %@: %d", service, status);
  return status == errSecSuccess;
}

DictionaryPtr ZVKeychain::dictionaryForService(const QString& service) {
  DictionaryPtr query = _queryForService(service);
  query->set(kSecReturnData, true);
  query->set(kSecMatchLimit, kSecMatchLimitOne);
  Value data;
  OSStatus status = SecItemCopyMatching(*query, &data);
  if (status != errSecSuccess) {
    ZVLogInfo("no Keychain item for service %@: %d", service, status);
    return nullptr;
  }
  return _dictFromData(data.dataValue());
}

bool ZVKeychain::saveDictionary(const DictionaryPtr& dictionary, const QString& service) {
  // The old item goes first because the keychain refuses to add a second item with the same class,
  // service and account. The result is ignored: on a first save there is nothing to delete, and
  // the status of the add below decides the outcome.
  deleteDictionaryForService(service);
  DictionaryPtr attributes = _queryForService(service);
  attributes->set(kSecValueData, Value::data(_dataFromDict(dictionary)));
  OSStatus status = SecItemAdd(*attributes);
  if (status != errSecSuccess) ZVLogError("unable to save Keychain item for service %@: %d", service, status);
  return status == errSecSuccess;
}

}  // namespace vg
