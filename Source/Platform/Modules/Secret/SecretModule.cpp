// The keychain module: generic passwords in the desktop's secret service.
// GLib names a structure member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include <memory>

#include "Platform/Foundation/Security/SecretService.h"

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

class Service final : public SecretService {
 public:
  OSStatus store(const QByteArray& service, const QByteArray& account, const QByteArray& label,
                 const QByteArray& bytes) override {
    SecretValue* value = secret_value_new(bytes.constData(), bytes.size(), "application/octet-stream");
    GError* raw = nullptr;
    secret_password_store_binary_sync(genericPasswordSchema(), SECRET_COLLECTION_DEFAULT, label.constData(), value,
                                      nullptr, &raw, "service", service.constData(), "account", account.constData(),
                                      nullptr);
    secret_value_unref(value);
    ErrorPtr error(raw);
    return statusForError(error.get());
  }

  OSStatus lookup(const QByteArray& service, const QByteArray& account, QByteArray* result) override {
    GError* raw = nullptr;
    SecretValue* value = secret_password_lookup_binary_sync(genericPasswordSchema(), nullptr, &raw, "service",
                                                            service.constData(), "account", account.constData(), nullptr);
    ErrorPtr error(raw);
    if (error) return statusForError(error.get());
    if (!value) return errSecItemNotFound;
    if (result) {
      gsize length = 0;
      const gchar* bytes = secret_value_get(value, &length);
      *result = QByteArray(bytes, qsizetype(length));
    }
    secret_value_unref(value);
    return errSecSuccess;
  }

  OSStatus clear(const QByteArray& service, const QByteArray& account) override {
    GError* raw = nullptr;
    gboolean removed = secret_password_clear_sync(genericPasswordSchema(), nullptr, &raw, "service",
                                                  service.constData(), "account", account.constData(), nullptr);
    ErrorPtr error(raw);
    if (error) return statusForError(error.get());
    return removed ? errSecSuccess : errSecItemNotFound;
  }
};

}  // namespace
}  // namespace vg

extern "C" __attribute__((visibility("default"))) vg::SecretService* vgSecretService() {
  static vg::Service service;
  return &service;
}
