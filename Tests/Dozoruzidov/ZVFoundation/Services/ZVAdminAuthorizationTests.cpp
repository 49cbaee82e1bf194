// The administrator's right: held only by a process that already runs as the
// administrator; scripts reach the shell unchanged then, and are refused with a reason
// otherwise.
#include <QFile>

#include "Dozoruzidov/ZVFoundation/LoggingTestSupport.h"
#include "Dozoruzidov/ZVFoundation/ZVAdminAuthorization.h"
#include "Platform/Foundation/Security/Authorization.h"

namespace vg {
namespace {

class AdminAuthorizationTest : public test::CapturedLogTest {
 protected:
  void SetUp() override {
    CapturedLogTest::SetUp();
    logAtInfo();
  }
  void TearDown() override {
    setSimulatedAdministratorRights(std::nullopt);
    CapturedLogTest::TearDown();
  }
  static QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
  }
  test::TemporaryFolder m_folder;
};

TEST_F(AdminAuthorizationTest, AProcessWithoutTheRightsIsRefusedAndSaysWhy) {
  setSimulatedAdministratorRights(false);
  ZVAdminAuthorization authorization;
  EXPECT_FALSE(authorization.isAuthenticated());
  EXPECT_FALSE(authorization.authenticate());
  EXPECT_FALSE(authorization.fetchPassword());
  const QString marker = m_folder.file(QStringLiteral("ran"));
  EXPECT_FALSE(authorization.executeAuthorizedShellScript(QStringLiteral("touch '%1'").arg(marker)));
  EXPECT_FALSE(QFile::exists(marker));
  const QStringList lines = texts();
  EXPECT_EQ(lines.filter(QStringLiteral("INFO: ")).filter(QStringLiteral("| administrator right not granted: This needs "
                                                                          "administrator rights")).size(), 2)
      << lines.join(u'\n').toStdString();
  EXPECT_EQ(lines.filter(QStringLiteral("ERROR: ")).filter(QStringLiteral("| AppleScript failed to execute: This needs "
                                                                           "administrator rights")).size(), 1)
      << lines.join(u'\n').toStdString();
}

TEST_F(AdminAuthorizationTest, WithTheRightsAScriptReachesTheShellUnchanged) {
  setSimulatedAdministratorRights(true);
  ZVAdminAuthorization* authorization = ZVAdminAuthorization::sharedInstance();
  EXPECT_EQ(authorization, ZVAdminAuthorization::sharedInstance());
  EXPECT_TRUE(authorization->isAuthenticated());
  EXPECT_TRUE(authorization->authenticate());
  const QString out = m_folder.file(QStringLiteral("out \"q\".txt"));
  // Quotes and backslashes of every kind, as the shell would take them from a terminal.
  const QString script = QStringLiteral(R"(printf '%s|%s\n' "say \"hi\" \\ there" 'back\slash "dq"' > 'OUT')")
                             .replace(QStringLiteral("OUT"), out);
  EXPECT_TRUE(authorization->executeAuthorizedShellScript(script));
  EXPECT_EQ(contents(out), QByteArray(R"(say "hi" \ there|back\slash "dq")" "\n"));

  // A failing script answers NO and logs the shell's complaint.
  EXPECT_FALSE(authorization->executeAuthorizedShellScript(QStringLiteral("echo broken >&2; exit 3")));
  EXPECT_EQ(texts().filter(QStringLiteral("| AppleScript failed to execute: the script ended with status 3: broken")).size(), 1)
      << texts().join(u'\n').toStdString();

  // Forgetting the right and losing it: asked again, it is not held.
  authorization->deauthenticate();
  setSimulatedAdministratorRights(false);
  EXPECT_FALSE(authorization->isAuthenticated());
  authorization->deauthenticate();
}

}  // namespace
}  // namespace vg
