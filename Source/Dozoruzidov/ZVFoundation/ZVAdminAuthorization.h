// The administrator's right for the process and shell scripts run with it. The program
// never raises its own rights: the right is held only when it already runs as the
// administrator, and otherwise the calls answer NO and log why.
#pragma once
#include <memory>

#include "Platform/Foundation/Object.h"

namespace vg {

class Authorization;

class ZVAdminAuthorization : public Object {
  VG_OBJECT(ZVAdminAuthorization, Object)
 public:
  ZVAdminAuthorization();
  ~ZVAdminAuthorization() override;
  static ZVAdminAuthorization* sharedInstance();

  // Whether the right is held, never asking the user.
  bool isAuthenticated();
  // Asks for the right, with the user allowed to be asked.
  bool fetchPassword();
  bool authenticate();
  void deauthenticate();
  // Runs the script with /bin/sh with the administrator's rights; NO when it cannot
  // run so or fails.
  bool executeAuthorizedShellScript(const QString& script);

 private:
  bool copyAdministratorRight(uint32_t flags);
  std::unique_ptr<Authorization> _authorizationRef;
};

}  // namespace vg
