// The desktop's secret service (libsecret) in a module loaded on first use: libsecret
// and GIO cost every launch more than the keychain is worth before it is asked.
#pragma once
#include <QByteArray>

#include "Platform/Foundation/Security/SecItem.h"

namespace vg {

// Generic passwords of this program's schema, named by service and account; answers are
// the keychain's status codes.
class SecretService {
 public:
  virtual ~SecretService() = default;
  virtual OSStatus store(const QByteArray& service, const QByteArray& account, const QByteArray& label,
                         const QByteArray& value) = 0;
  // errSecItemNotFound when there is none.
  virtual OSStatus lookup(const QByteArray& service, const QByteArray& account, QByteArray* value) = 0;
  virtual OSStatus clear(const QByteArray& service, const QByteArray& account) = 0;
};

}  // namespace vg

// The module's one entry point.
extern "C" vg::SecretService* vgSecretService();
