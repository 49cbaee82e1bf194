// Administrator rights without elevation. A right is granted only when this process
// already runs as the administrator (root); nothing here asks for a password or starts
// a program with more rights than this one. Actions that need the rights say so instead.
#pragma once
#include <QString>
#include <memory>
#include <optional>

#include "Platform/Foundation/Security/SecItem.h"

namespace vg {

enum : uint32_t {
  kAuthorizationFlagDefaults = 0,
  kAuthorizationFlagInteractionAllowed = 1u << 0,
  kAuthorizationFlagExtendRights = 1u << 1,
  kAuthorizationFlagDestroyRights = 1u << 3,
};

constexpr OSStatus errAuthorizationSuccess = 0;
constexpr OSStatus errAuthorizationDenied = -60005;
constexpr OSStatus errAuthorizationCanceled = -60006;

inline const char* const kAuthorizationRightAdministrator = "system.privilege.admin";

// The rights a process holds; made empty.
class Authorization {
 public:
  static std::unique_ptr<Authorization> create() { return std::unique_ptr<Authorization>(new Authorization); }
  // Asks for a right: granted when the process has the administrator's rights. With
  // interaction allowed the user would be asked for a password elsewhere; here the
  // answer is the same, with the reason in `reason`.
  OSStatus copyRights(const QString& right, const QString& value, uint32_t flags, QString* reason = nullptr);
  bool holdsRight(const QString& right) const { return m_granted.contains(right); }

 private:
  Authorization() = default;
  QStringList m_granted;
};

// Whether this process runs with the administrator's rights (effective user root).
bool processHasAdministratorRights();
// Tests stand in for the answer (nullopt: the real one again).
void setSimulatedAdministratorRights(std::optional<bool> rights);
// Why an action that needs the administrator's rights cannot be done by this process.
QString administratorRightsNeededMessage();

// Runs the script with /bin/sh when the process has the administrator's rights; its
// standard output, or none with the reason (not allowed, or the script failed with
// its exit status and error output) in `error`.
std::optional<QString> runShellScriptWithAdministratorPrivileges(const QString& script, QString* error);

}  // namespace vg
