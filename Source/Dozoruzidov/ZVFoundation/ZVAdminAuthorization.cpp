/*
 * Checks and requests the administrator right through one Authorization object, created on the
 * first request and kept until deauthenticate() or destruction. The silent check and the
 * interactive request share a single helper and differ only in the flags they pass. Running a
 * script goes through a separate platform call that doesn't use the held object.
 */
#include "Dozoruzidov/ZVFoundation/ZVAdminAuthorization.h"

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/Security/Authorization.h"

namespace vg {

VG_DEFINE_CLASS(ZVAdminAuthorization)

ZVAdminAuthorization::ZVAdminAuthorization() = default;
ZVAdminAuthorization::~ZVAdminAuthorization() { deauthenticate(); }

ZVAdminAuthorization* ZVAdminAuthorization::sharedInstance() {
  static Ref<ZVAdminAuthorization> shared = make<ZVAdminAuthorization>();
  return shared.get();
}

bool ZVAdminAuthorization::copyAdministratorRight(uint32_t flags) {
  if (!_authorizationRef) _authorizationRef = Authorization::create();
  QString reason;
  OSStatus status = _authorizationRef->copyRights(QString::fromLatin1(kAuthorizationRightAdministrator),
                                                  QStringLiteral("/bin/sh"), flags, &reason);
  // Logged only for interactive requests, so that polling isAuthenticated() doesn't fill the log.
  if (status != errAuthorizationSuccess && (flags & kAuthorizationFlagInteractionAllowed))
    ZVLogInfo("administrator right not granted: %@", reason);
  return status == errAuthorizationSuccess;
}

bool ZVAdminAuthorization::isAuthenticated() { return copyAdministratorRight(kAuthorizationFlagExtendRights); }

bool ZVAdminAuthorization::fetchPassword() {
  return copyAdministratorRight(kAuthorizationFlagInteractionAllowed | kAuthorizationFlagExtendRights);
}

bool ZVAdminAuthorization::authenticate() {
  if (!isAuthenticated()) fetchPassword();
  // The result of fetchPassword() is not used; a fresh silent check decides the answer.
  return isAuthenticated();
}

void ZVAdminAuthorization::deauthenticate() { _authorizationRef.reset(); }

bool ZVAdminAuthorization::executeAuthorizedShellScript(const QString& script) {
  QString error;
  if (!runShellScriptWithAdministratorPrivileges(script, &error)) {
    ZVLogError("AppleScript failed to execute: %@", error);
    return false;
  }
  return true;
}

}  // namespace vg
