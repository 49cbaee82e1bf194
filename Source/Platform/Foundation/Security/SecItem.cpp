#include "Platform/Foundation/Security/SecItem.h"

// GLib names a structure member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include <memory>

namespace vg {

namespace {

// Items of this program carry its own schema, so a search never meets another
// program's passwords that happen to use the same attribute names.
const SecretSchema* genericPasswordSchema() {
  static const SecretSchema schema = [] {
    SecretSchema s{};
    s.name = "com.zevrant.Vignora.GenericPassword";
    s.flags = SECRET_SCHEMA_NONE;
    s.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return s;
  }();
  return &schema;
}

struct ErrorDeleter {
  void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorDeleter>;

OSStatus statusForError(const GError* error) {
  if (!error) return errSecSuccess;
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return errSecUserCanceled;
  if (error->domain == SECRET_ERROR && error->code == SECRET_ERROR_IS_LOCKED) return errSecAuthFailed;
  if (error->domain == SECRET_ERROR && error->code == SECRET_ERROR_NO_SUCH_OBJECT) return errSecItemNotFound;
  // No session bus, no service on it, or a service that failed: nothing to keep items in.
  return errSecNotAvailable;
}

// The service and account a query names; false unless it is a generic-password query
// naming both as strings.
bool itemNames(const Dictionary& query, QByteArray* service, QByteArray* account) {
  if (query.get(kSecClass).string() != kSecClassGenericPassword) return false;
  const Value s = query.get(kSecAttrService);
  const Value a = query.get(kSecAttrAccount);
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
  if (found != errSecItemNotFound) return found;

  const QByteArray& bytes = data.dataValue();
  SecretValue* value = secret_value_new(bytes.constData(), bytes.size(), "application/octet-stream");
  const QByteArray label = QByteArrayLiteral("Vignora: ") + service;
  GError* raw = nullptr;
  secret_password_store_binary_sync(genericPasswordSchema(), SECRET_COLLECTION_DEFAULT, label.constData(), value,
                                    nullptr, &raw, "service", service.constData(), "account", account.constData(),
                                    nullptr);
  secret_value_unref(value);
  ErrorPtr error(raw);
  return statusForError(error.get());
}

OSStatus SecItemCopyMatching(const Dictionary& query, Value* result) {
  if (result) *result = Value();
  QByteArray service, account;
  if (!itemNames(query, &service, &account)) return errSecParam;
  GError* raw = nullptr;
  SecretValue* value = secret_password_lookup_binary_sync(genericPasswordSchema(), nullptr, &raw, "service",
                                                          service.constData(), "account", account.constData(), nullptr);
  ErrorPtr error(raw);
  if (error) return statusForError(error.get());
  if (!value) return errSecItemNotFound;
  if (result && query.get(kSecReturnData).toBool()) {
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    *result = Value::data(QByteArray(bytes, qsizetype(length)));
  }
  secret_value_unref(value);
  return errSecSuccess;
}

OSStatus SecItemDelete(const Dictionary& query) {
  QByteArray service, account;
  if (!itemNames(query, &service, &account)) return errSecParam;
  GError* raw = nullptr;
  gboolean removed = secret_password_clear_sync(genericPasswordSchema(), nullptr, &raw, "service", service.constData(),
                                                "account", account.constData(), nullptr);
  ErrorPtr error(raw);
  if (error) return statusForError(error.get());
  return removed ? errSecSuccess : errSecItemNotFound;
}

}  // namespace vg
