// The keychain against a real secret service: a keyring of the test's own in a D-Bus
// session of its own (scripts/with-session-keyring.sh starts gnome-keyring there), and
// against a session with no secret service at all.
#include <QProcess>
#include <QStandardPaths>
#include <QUuid>

#include "Dozoruzidov/ZVFoundation/LoggingTestSupport.h"
#include "Dozoruzidov/ZVFoundation/ZVKeychain.h"
#include "Platform/Foundation/KeyedArchiver.h"
#include "Platform/Foundation/Security/SecItem.h"

namespace vg {
namespace {

class KeychainTest : public test::CapturedLogTest {
 protected:
  // GTEST_SKIP returns from SetUp at once, and googletest then leaves the test body out, so
  // without the variable no test here reaches the keychain. The check stands in the fixture so
  // that each test of it is covered.
  void SetUp() override {
    if (!qEnvironmentVariableIsSet("VG_SESSION_KEYRING"))
      GTEST_SKIP() << "no session keyring: run under scripts/with-session-keyring.sh, which needs dbus-run-session "
                      "and gnome-keyring-daemon (scripts/install-deps.sh installs them)";
    CapturedLogTest::SetUp();
    // Runs after the base SetUp, which installs the capture and resets the defaults. It also
    // empties the captured entries, so tests that count lines see only their own.
    logAtInfo();
  }
  // A service name no other run has used.
  static QString freshService() {
    // The random part means that no item can exist yet under the name. The test for a missing item
    // depends on this, and an item left by an interrupted run cannot be mistaken for a new one.
    return QStringLiteral("Vignora test ") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  }
  // The item's secret as another program sees it in the keyring; nullopt without secret-tool.
  static std::optional<QByteArray> lookedUpElsewhere(const QString& service) {
    // Nullopt lets the caller leave out its comparison. An empty answer would instead be compared
    // with the archive and fail.
    if (QStandardPaths::findExecutable(QStringLiteral("secret-tool")).isEmpty()) return std::nullopt;
    QProcess tool;
    // The lookup gives the service name for both attributes, so it finds the item only if it was
    // stored with the account equal to the service.
    tool.start(QStringLiteral("secret-tool"), {QStringLiteral("lookup"), QStringLiteral("service"), service,
                                               QStringLiteral("account"), service});
    // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function with a
    // result does not allow.
    EXPECT_TRUE(tool.waitForFinished(10000));
    return tool.readAllStandardOutput();
  }
};

TEST_F(KeychainTest, ASavedDictionaryIsReadBackAndASecondSaveReplacesIt) {
  const QString service = freshService();
  DictionaryPtr first = makeDictionary({{"user", "ann"}, {"token", "s3cr3t \"quoted\" \u00e9"}, {"tries", 3}});
  ASSERT_TRUE(ZVKeychain::saveDictionary(first, service));
  DictionaryPtr read = ZVKeychain::dictionaryForService(service);
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->isEqual(*first));
  // The keyring holds the keyed archive under the service and account names.
  if (std::optional<QByteArray> stored = lookedUpElsewhere(service)) {
    // Compared byte for byte, so the check relies on archiving the same dictionary twice giving
    // the same bytes.
    EXPECT_EQ(*stored, ZVKeychain::_dataFromDict(first));
  }

  DictionaryPtr second = makeDictionary({{"user", "bob"}});
  ASSERT_TRUE(ZVKeychain::saveDictionary(second, service));
  read = ZVKeychain::dictionaryForService(service);
  ASSERT_TRUE(read);
  // The second dictionary has no "token" or "tries", so a save that merged into the old item would
  // fail here.
  EXPECT_TRUE(read->isEqual(*second));
  // One item: deleting it once empties the service.
  EXPECT_TRUE(ZVKeychain::deleteDictionaryForService(service));
  EXPECT_FALSE(ZVKeychain::dictionaryForService(service));
}

TEST_F(KeychainTest, AServiceWithoutAnItemAnswersNilAndDeletingItAnswersNo) {
  const QString service = freshService();
  EXPECT_FALSE(ZVKeychain::dictionaryForService(service));
  EXPECT_FALSE(ZVKeychain::deleteDictionaryForService(service));
  // The lines follow the order of the calls: the read's first, at INFO, then the deletion's. Both
  // carry the same status.
  const QStringList lines = texts();
  ASSERT_EQ(lines.size(), 2) << lines.join(u'\n').toStdString();
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("INFO: ")));
  EXPECT_TRUE(lines[0].endsWith(QStringLiteral("| no Keychain item for service %1: -25300").arg(service)))
      << lines[0].toStdString();
  EXPECT_TRUE(lines[1].endsWith(QStringLiteral("| unable to delete Keychain item for service %1: -25300").arg(service)))
      << lines[1].toStdString();
}

// A plain TEST without a fixture: it works on bytes alone and so runs without a keyring.
TEST(KeychainData, OnlyKeyedArchivesOfADictionaryDecode) {
  DictionaryPtr dictionary = makeDictionary({{"a", 1}, {"nested", makeDictionary({{"b", "c"}})}});
  DictionaryPtr back = ZVKeychain::_dictFromData(ZVKeychain::_dataFromDict(dictionary));
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isEqual(*dictionary));
  // Four kinds of refusal: no data, data that has only the start of a property list, and two sound
  // archives whose root is an array or a string.
  EXPECT_FALSE(ZVKeychain::_dictFromData(QByteArray()));
  EXPECT_FALSE(ZVKeychain::_dictFromData(QByteArray("bplist00 but not really")));
  EXPECT_FALSE(ZVKeychain::_dictFromData(KeyedArchiver::archivedDataWithRootObject(Value(makeArray({1, 2})))));
  EXPECT_FALSE(ZVKeychain::_dictFromData(KeyedArchiver::archivedDataWithRootObject(Value("text"))));
}

class NoSecretServiceTest : public test::CapturedLogTest {
 protected:
  void SetUp() override {
    CapturedLogTest::SetUp();
    logAtInfo();
  }
};

// Run by its own test with the session bus pointing nowhere.
TEST_F(NoSecretServiceTest, KeychainAnswersFailure) {
  if (!qEnvironmentVariableIsSet("VG_NO_SECRET_SERVICE"))
    GTEST_SKIP() << "run with VG_NO_SECRET_SERVICE and a session bus address that leads nowhere";
  // A fixed name is enough here, since the save is expected to store nothing.
  const QString service = QStringLiteral("Vignora test nowhere");
  EXPECT_FALSE(ZVKeychain::saveDictionary(makeDictionary({{"a", 1}}), service));
  // The read answers nil just as it does for a missing item; only the status in the log tells the
  // two apart.
  EXPECT_FALSE(ZVKeychain::dictionaryForService(service));
  const QStringList lines = texts();
  EXPECT_TRUE(lines.filter(QStringLiteral("ERROR: ")).filter(
      QStringLiteral("| unable to save Keychain item for service %1: %2").arg(service).arg(errSecNotAvailable)).size() == 1)
      << lines.join(u'\n').toStdString();
  EXPECT_EQ(lines.filter(QStringLiteral("| no Keychain item for service %1: %2").arg(service).arg(errSecNotAvailable)).size(), 1)
      << lines.join(u'\n').toStdString();
}

}  // namespace
}  // namespace vg
