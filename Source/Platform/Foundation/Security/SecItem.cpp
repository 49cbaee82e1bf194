/*
 * Answers keychain-style add, look-up and delete calls by taking the service and account names out
 * of a dictionary and passing them to a secret service loaded from a module. Each operation checks
 * its dictionary before it asks for the service, so a malformed query gives errSecParam even where
 * no service can be had. Adding goes through the look-up first and stores only when that finds
 * nothing.
 */
#include "Platform/Foundation/Security/SecItem.h"

#include "Platform/Foundation/ProgramModule.h"
#include "Platform/Foundation/Security/SecretService.h"

namespace vg {

namespace {

SecretService* secretService() {
  // The initializer runs once, so a null answer is kept as well: after a failed load, later calls
  // do not try again.
  static SecretService* const loaded = [] {
    using Entry = SecretService* (*)();
    auto entry = reinterpret_cast<Entry>(programModuleEntry("libvignora-secret.so", "vgSecretService"));
    return entry ? entry() : nullptr;
  }();
  return loaded;
}

// The service and account a query names; false unless it is a generic-password query
// naming both as strings.
bool itemNames(const Dictionary& query, QByteArray* service, QByteArray* account) {
  if (query.get(kSecClass).string() != kSecClassGenericPassword) return false;
  const Value s = query.get(kSecAttrService);
  const Value a = query.get(kSecAttrAccount);
  // Both names are checked before either output is written, so a false return leaves the outputs
  // untouched.
  if (!s.isString() || !a.isString()) return false;
  *service = s.string().toUtf8();
  *account = a.string().toUtf8();
  return true;
}

}  // namespace

OSStatus SecItemAdd(const Dictionary& attributes) {
  QByteArray service, account;
  const Value data = attributes.get(kSecValueData);
  if (!itemNames(attributes, &service, &account) || !data.isData()) return errSecParam;
  Value existing;
  Dictionary query = {{kSecClass, kSecClassGenericPassword},
                      {kSecAttrService, attributes.get(kSecAttrService)},
                      {kSecAttrAccount, attributes.get(kSecAttrAccount)},
                      {kSecReturnData, true}};
  OSStatus found = SecItemCopyMatching(query, &existing);
  if (found == errSecSuccess) return errSecDuplicateItem;
  // Only errSecItemNotFound shows that the name is free; any other status goes back to the caller
  // and nothing is stored.
  if (found != errSecItemNotFound) return found;

  SecretService* secrets = secretService();
  if (!secrets) return errSecNotAvailable;
  return secrets->store(service, account, QByteArrayLiteral("Vignora: ") + service, data.dataValue());
}

OSStatus SecItemCopyMatching(const Dictionary& query, Value* result) {
  if (result) *result = Value();
  QByteArray service, account;
  if (!itemNames(query, &service, &account)) return errSecParam;
  SecretService* secrets = secretService();
  if (!secrets) return errSecNotAvailable;
  QByteArray bytes;
  const OSStatus status = secrets->lookup(service, account, &bytes);
  // Without kSecReturnData the status alone is the answer, and `result` may then be null.
  if (status == errSecSuccess && result && query.get(kSecReturnData).toBool()) *result = Value::data(bytes);
  return status;
}

OSStatus SecItemDelete(const Dictionary& query) {
  QByteArray service, account;
  if (!itemNames(query, &service, &account)) return errSecParam;
  SecretService* secrets = secretService();
  return secrets ? secrets->clear(service, account) : errSecNotAvailable;
}

}  // namespace vg
