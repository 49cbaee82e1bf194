/*
 * Grants named rights and runs shell scripts only when the process has administrator rights; it
 * does not raise them. Both operations ask processHasAdministratorRights first and hand back the
 * same message on refusal.
 */
#include "Platform/Foundation/Security/Authorization.h"

#include <unistd.h>

#include <QProcess>

namespace vg {

namespace {
// An empty optional leaves the answer to the effective user id; true or false replaces it. Only
// the answer changes: a script still runs with the process's real rights.
std::optional<bool>& simulatedRights() {
  static std::optional<bool> rights;
  return rights;
}
}  // namespace

bool processHasAdministratorRights() {
  if (simulatedRights()) return *simulatedRights();
  return ::geteuid() == 0;
}

void setSimulatedAdministratorRights(std::optional<bool> rights) { simulatedRights() = rights; }

QString administratorRightsNeededMessage() {
  return QStringLiteral(
      "This needs administrator rights, and Vignora does not run with them. An administrator can do it "
      "instead, or run Vignora as the administrator for it.");
}

OSStatus Authorization::copyRights(const QString& right, const QString& value, uint32_t flags, QString* reason) {
  (void)value;
  (void)flags;
  if (right.isEmpty()) return errSecParam;
  if (!processHasAdministratorRights()) {
    if (reason) *reason = administratorRightsNeededMessage();
    return errAuthorizationDenied;
  }
  // A right is listed once however often it is asked for.
  if (!m_granted.contains(right)) m_granted << right;
  return errAuthorizationSuccess;
}

std::optional<QString> runShellScriptWithAdministratorPrivileges(const QString& script, QString* error) {
  if (!processHasAdministratorRights()) {
    if (error) *error = administratorRightsNeededMessage();
    return std::nullopt;
  }
  // The script is one argument of the shell: no quoting stands between it and the shell.
  QProcess shell;
  shell.setProgram(QStringLiteral("/bin/sh"));
  shell.setArguments({QStringLiteral("-c"), script});
  shell.start();
  // The -1 lifts the time limit, so the calling thread is blocked for as long as the script runs.
  if (!shell.waitForStarted() || !shell.waitForFinished(-1)) {
    if (error) *error = shell.errorString();
    return std::nullopt;
  }
  const QString output = QString::fromLocal8Bit(shell.readAllStandardOutput());
  // A script that fails gives no output back, even if it printed some; its error text goes into
  // the message instead.
  if (shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0) {
    if (error)
      *error = QStringLiteral("the script ended with status %1: %2")
                   .arg(shell.exitCode())
                   .arg(QString::fromLocal8Bit(shell.readAllStandardError()).trimmed());
    return std::nullopt;
  }
  return output;
}

}  // namespace vg
