// The bug reporter as the user meets it: which crash reports are offered, the report
// shown before it goes, what the service receives, and what happens with no service, a
// service that never answers and one that cannot be reached.
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVAppKit/BugReporter/ZVBugReporter.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UI/Windows/ModalSession.h"
#include "Support/LocalHTTPServer.h"
#include "Dozoruzidov/ZVAppKit/Services/ServicesTestSupport.h"

namespace vg {
namespace {

// The boundary the request names: the fixed start and a tail of its own.
QByteArray boundaryOf(const test::HTTPRequestSeen& request) {
  const QByteArray prefix = "multipart/form-data; boundary=";
  const QByteArray type = request.header("Content-Type");
  // EXPECT is used because ASSERT cannot stand in a function that returns a value. The size check
  // below requires a tail after the fixed start, or a text quoting that start could end a part.
  EXPECT_TRUE(type.startsWith(prefix + ZVBugReporterBoundary)) << type.toStdString();
  EXPECT_GT(type.size(), prefix.size() + ZVBugReporterBoundary.size());
  return type.mid(prefix.size());
}

// The names of the form's fields, in order, as a server splits the body at the boundary.
QByteArrayList partNames(const test::HTTPRequestSeen& request) {
  // In a multipart body the line break before the dashes belongs to the delimiter. The first part
  // is therefore found only if the body has a line break ahead of it too.
  const QByteArray delimiter = "\r\n--" + boundaryOf(request);
  QByteArrayList names;
  const QByteArray header = "\r\nContent-Disposition: form-data; name=\"";
  for (qsizetype at = request.body.indexOf(delimiter); at >= 0; at = request.body.indexOf(delimiter, at + 1)) {
    const qsizetype start = at + delimiter.size();
    // The closing delimiter is followed by "--" and not by a header, so it is passed over here and
    // yields no name.
    if (request.body.mid(start, header.size()) != header) continue;
    const qsizetype nameStart = start + header.size();
    // The name runs up to the next quote: name="email" gives email.
    names << request.body.mid(nameStart, request.body.indexOf('"', nameStart) - nameStart);
  }
  return names;
}

// The reporter is one shared object that outlives each test, so TearDown has to bring it back to
// rest. The helpers walk the same way as a user, through the window's own buttons.
class ZVBugReporterTest : public test::ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    // Opening the log can fail while its folder is missing. The folder is then made, and the next
    // line opens the log again.
    ASSERT_TRUE(UnifiedLog::setLogFile(stateFolder() + QStringLiteral("/vignora.log")) || QDir().mkpath(stateFolder()));
    UnifiedLog::setLogFile(stateFolder() + QStringLiteral("/vignora.log"));
  }
  void TearDown() override {
    ZVBugReporter& reporter = ZVBugReporter::sharedBugReporter();
    // The order matters: a running upload is cancelled first, then a sheet still attached is
    // ended, and only then is the window it hangs on taken off screen.
    reporter.progressSheetCancel(nullptr);
    if (reporter.isWindowLoaded()) {
      if (Window* sheet = attachedSheet(reporter.window())) endSheet(reporter.window(), sheet, ModalResponseCancel);
      reporter.window()->orderOut();
    }
    // One test shortens the timeout on the shared reporter, so it is set back for the others.
    reporter.setRequestTimeout(30);
    ServicesFixture::TearDown();
  }
  // The reporter as the Report a Problem item shows it, filled in as a user would.
  ZVBugReporter& filledReporter(const QString& text) {
    ZVBugReporter& reporter = ZVBugReporter::sharedBugReporter();
    reporter.presentReporterWithPrompt(QStringLiteral("Describe it:\n\n"));
    // Typing replaces the whole text, so the prompt already in the view is put in front of what
    // the user adds.
    reporter.bugReportTextView()->userTyped(reporter.bugReportTextView()->string() + text);
    reporter.contactNameTextField()->userTyped(QStringLiteral("Ann Example"));
    reporter.contactEmailAddressTextField()->userTyped(QStringLiteral("ann@example.com"));
    return reporter;
  }
  // Send… then the review's Send (or Save Report).
  static void sendAfterReview(ZVBugReporter& reporter, QString* reviewed = nullptr) {
    // The first click only brings up the sheet with the report; the second, on the sheet's own
    // button, sends or saves it.
    Button* send = test::buttonTitled(reporter.window()->contentView(), QStringLiteral("Send…"));
    ASSERT_TRUE(send);
    send->performClick();
    ASSERT_EQ(attachedSheet(reporter.window()), reporter.reviewSheet()) << "the report is shown before it goes";
    // The text is copied before the second click, so a test can compare it with what is really
    // sent.
    if (reviewed) *reviewed = reporter.reviewTextView()->string();
    reporter.reviewSendButton()->performClick();
  }
  // Waits for a new alert (not the one shown before) with the message.
  static bool waitForAlert(ZVBugReporter& reporter, const QString& message, Alert* before = nullptr) {
    // The answer arrives through the run loop, so the loop is kept running until the alert
    // appears, for at most 15 seconds. A false result means it never came.
    return RunLoop::runUntil([&] {
      return reporter.lastAlert() && reporter.lastAlert() != before && reporter.lastAlert()->messageText() == message;
    }, 15000);
  }
};

TEST_F(ZVBugReporterTest, ACrashReportIsOfferedOnlyWhenNewerThanTheLastAndOfThisVersion) {
  const QString version = Bundle::objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString"));
  EXPECT_FALSE(ZVBugReporter::hasNewCrashReport()) << "no folder, no report";
  // Of another version: not offered, and marked dealt with.
  const QString other = writeCrashReport(QStringLiteral("2026-01-01-000000Z"), QStringLiteral("9.9.9"));
  EXPECT_FALSE(ZVBugReporter::hasNewCrashReport());
  // Turning a report down has a lasting effect: its path is stored as the last one dealt with, so
  // it is not considered again.
  EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey(ZVBugReporterLastCrashReportKey).value_or(QString()), other);
  // Of this version and newer: offered, and offered again until dealt with.
  const QString ours = writeCrashReport(QStringLiteral("2026-01-02-000000Z"), version);
  // Neither files of other names, hidden ones nor folders count.
  test::writeFile(stateFolder() + QStringLiteral("/notes.txt"), "bundleInfo: vignora " + version.toUtf8());
  // This file and the folder below carry the year 2027, so by name they are newer than the genuine
  // report. They would be chosen if hidden files or folders counted.
  test::writeFile(stateFolder() + QStringLiteral("/.vignora-2027-01-01-000000Z-1.crash"), "bundleInfo: vignora " + version.toUtf8());
  QDir().mkpath(stateFolder() + QStringLiteral("/vignora-2027-folder.crash"));
  EXPECT_EQ(ZVBugReporter::newCrashReportPath(), ours);
  EXPECT_TRUE(ZVBugReporter::hasNewCrashReport());
  // Asked twice on purpose: a yes leaves the stored path alone, so the offer stands until the
  // report is ignored or sent.
  EXPECT_TRUE(ZVBugReporter::hasNewCrashReport());
  EXPECT_TRUE(ZVBugReporter::latestCrashReport().contains(QStringLiteral("Crashed with: SIGSEGV")));
  ZVBugReporter::ignoreLatestCrash();
  EXPECT_FALSE(ZVBugReporter::hasNewCrashReport());
  // One of this version that does not sort after the one dealt with: not offered.
  writeCrashReport(QStringLiteral("2026-01-01-120000Z"), version);
  // The stamp of January 1 at noon sorts after the first report but before the one of January 2
  // just ignored, so it counts as old despite its matching version.
  EXPECT_FALSE(ZVBugReporter::hasNewCrashReport());
  // A malformed report (no identity, binary noise, larger than what is read) is never offered.
  QByteArray noise(3 * 1024 * 1024, '\0');
  // Gives the same noise on each run. As 131 and 251 have no common factor, the bytes take each
  // value from 0 to 250, among them many that are not valid UTF-8.
  for (qsizetype i = 0; i < noise.size(); ++i) noise[i] = char((i * 131) % 251);
  const QString malformed = stateFolder() + QStringLiteral("/vignora-2026-02-01-000000Z-7.crash");
  test::writeFile(malformed, noise);
  EXPECT_FALSE(ZVBugReporter::hasNewCrashReport());
  // An unreadable report is marked as dealt with as well, so it does not come up again at each
  // start.
  EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey(ZVBugReporterLastCrashReportKey).value_or(QString()), malformed);
}

TEST_F(ZVBugReporterTest, TheServiceReceivesTheReviewedReportWithEveryFieldInOrder) {
  test::LocalHTTPServer server;
  ASSERT_TRUE(server.isListening());
  // The reporter takes its service from the defaults, so this entry alone sends the report to the
  // local server. The fixture gives each test fresh defaults, so it does not last.
  UserDefaults::standardUserDefaults().setObjectForKey(Value(server.url().toString()), ZVBugReporterServiceURLKey);
  // The version has to match the program's own, as a report of another version would not be
  // offered or included.
  const QString report = writeCrashReport(QStringLiteral("2026-03-01-000000Z"),
                                          Bundle::objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString")));
  ZVLogSetThreshold(ZVLogLevelWarn);
  // The line goes to the log file opened in SetUp and must come back in the console section of the
  // report.
  ZVLogWarn("a line of the program's own log");
  ZVBugReporter& reporter = filledReporter(QStringLiteral("The page went blank."));
  QString reviewed;
  sendAfterReview(reporter, &reviewed);
  ASSERT_TRUE(waitForAlert(reporter, QStringLiteral("Your bug report has been sent.")));
  ASSERT_EQ(server.requests().size(), 1);
  const test::HTTPRequestSeen& seen = server.requests().front();
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.target, "/support/createcase/");
  const QByteArray boundary = boundaryOf(seen);
  // Exactly what the user was shown.
  EXPECT_EQ(QString::fromUtf8(seen.body), reviewed);
  const QByteArray& body = seen.body;
  EXPECT_EQ(partNames(seen), (QByteArrayList{"message", "name", "email", "application", "appversion", "osversion", "platform"}));
  // The last delimiter carries two more dashes, which mark the end of the form.
  EXPECT_TRUE(body.endsWith("\r\n--" + boundary + "--\r\n"));
  // The user's line breaks stay \n, while the lines the reporter adds end in \r\n. The message
  // names the full version, "0.1.0 (1)", but the field appversion holds only the build number, 1.
  for (const char* text : {"Describe it:\n\nThe page went blank.\r\n\r\nApp Name: vignora\r\nApp Version: 0.1.0 (1)\r\n\r\n",
                           "\r\nSystem Info:\r\nComputer Model: ", "\r\nProcessor Count: ", "\r\n--------- Console Log ----------\r\n",
                           "a line of the program's own log", "\r\n-------- Crash Report ---------\r\nProcess: vignora",
                           "name=\"name\"\r\n\r\nAnn Example\r\n", "name=\"email\"\r\n\r\nann@example.com\r\n",
                           "name=\"application\"\r\n\r\nvignora\r\n", "name=\"appversion\"\r\n\r\n1\r\n",
                           "name=\"platform\"\r\n\r\nlinux\r\n"})
    EXPECT_TRUE(body.contains(text)) << text;
  // The first digit must be 1 to 9, so an amount of memory that was not found and printed as 0
  // does not pass.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("RAM: [1-9][0-9]* Mb\\r\\n")).match(QString::fromUtf8(body)).hasMatch());
  // Sent: the contact details and the crash report are remembered; OK closes the window.
  UserDefaults& defaults = UserDefaults::standardUserDefaults();
  EXPECT_EQ(defaults.stringForKey(ZVBugReporterLastContactNameKey).value_or(QString()), QStringLiteral("Ann Example"));
  EXPECT_EQ(defaults.stringForKey(ZVBugReporterLastEmailAddressKey).value_or(QString()), QStringLiteral("ann@example.com"));
  // The path of the report is stored on success, and that is why the same crash is no longer
  // offered on the next line.
  EXPECT_EQ(defaults.stringForKey(ZVBugReporterLastCrashReportKey).value_or(QString()), report);
  EXPECT_FALSE(ZVBugReporter::hasNewCrashReport());
  // The window closes as a result of the alert's button, through the run loop, so the test waits
  // for it instead of checking at once.
  reporter.lastAlert()->buttons().front()->performClick();
  EXPECT_TRUE(RunLoop::runUntil([&] { return !reporter.window()->isVisible(); }, 5000));
  // The next report starts with the details of the last.
  reporter.presentReporterWithPrompt(QString());
  EXPECT_EQ(reporter.contactNameTextField()->stringValue(), QStringLiteral("Ann Example"));
}

// A crash report (or a message) holding the fixed boundary and a field of its own
// stays text of the message: the server sees the form's fields alone.
TEST_F(ZVBugReporterTest, TextOfTheReportCannotAddFieldsToTheForm) {
  test::LocalHTTPServer server;
  ASSERT_TRUE(server.isListening());
  UserDefaults::standardUserDefaults().setObjectForKey(Value(server.url().toString()), ZVBugReporterServiceURLKey);
  // This is a complete delimiter and field header made with the fixed start of the boundary. The
  // real boundary goes on with a tail, so after the fixed start a server finds a line break where
  // the tail should be, and reads on.
  const QByteArray forged = "\r\n--" + ZVBugReporterBoundary + "\r\nContent-Disposition: form-data; name=\"email\"\r\n\r\nmallory@example.com";
  // The text goes in twice, by way of the crash report here and as the user's own message below.
  writeCrashReport(QStringLiteral("2026-03-02-000000Z"), Bundle::objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString")),
                   forged);
  ZVBugReporter& reporter = filledReporter(QString::fromUtf8(forged));
  // The shared reporter may still hold the last test's alert: wait for a new one.
  Ref<Alert> earlier(reporter.lastAlert());
  sendAfterReview(reporter);
  ASSERT_TRUE(waitForAlert(reporter, QStringLiteral("Your bug report has been sent."), earlier.get()));
  ASSERT_EQ(server.requests().size(), 1);
  const test::HTTPRequestSeen& seen = server.requests().front();
  // The same seven names as for an ordinary report: a second "email" would show that the text had
  // been read as a field.
  EXPECT_EQ(partNames(seen), (QByteArrayList{"message", "name", "email", "application", "appversion", "osversion", "platform"}));
  EXPECT_GE(seen.body.count(forged), 1) << "the forged text is sent as text";
  // The real field still holds the address typed into the form.
  EXPECT_TRUE(seen.body.contains("name=\"email\"\r\n\r\nann@example.com\r\n"));
  reporter.lastAlert()->buttons().front()->performClick();
}

TEST_F(ZVBugReporterTest, TheMessagePartFollowsTheCheckboxAndTheMessageGiven) {
  ZVBugReporter& reporter = filledReporter(QString());
  ASSERT_EQ(reporter.sendSystemInfo()->state(), ControlStateValue::On);
  // The box starts checked, so this one click leaves the system information out.
  reporter.sendSystemInfo()->performClick();
  // The body is built here without sending anything, so no server is needed.
  const QByteArray without = reporter.reportBodyForMessage(QStringLiteral(""));
  EXPECT_FALSE(without.contains("System Info:"));
  EXPECT_TRUE(without.contains("--------- Console Log ----------"));
  // Between the blank line that ends the part's header and the one that starts the application
  // lines stands nothing at all.
  EXPECT_TRUE(without.contains("name=\"message\"\r\n\r\n\r\n\r\nApp Name:")) << "an empty message is sent empty";
  // No message given is not the same as an empty one: only nullopt is replaced by the words "No
  // message".
  EXPECT_TRUE(reporter.reportBodyForMessage(std::nullopt).contains("name=\"message\"\r\n\r\nNo message\r\n\r\n"));
  EXPECT_FALSE(without.contains("Crash Report")) << "no crash report, no section";
}

TEST_F(ZVBugReporterTest, WithNoServiceTheReportIsSavedAsAFileAndTheUserIsTold) {
  ZVBugReporter& reporter = filledReporter(QStringLiteral("Saved, not sent."));
  Button* send = test::buttonTitled(reporter.window()->contentView(), QStringLiteral("Send…"));
  send->performClick();
  // No service address was set in this test's fresh defaults, so the button offers to save, and
  // the user learns this before clicking.
  ASSERT_EQ(reporter.reviewSendButton()->title(), QStringLiteral("Save Report"));
  const QString reviewed = reporter.reviewTextView()->string();
  reporter.reviewSendButton()->performClick();
  ASSERT_TRUE(waitForAlert(reporter, QStringLiteral("The bug report was saved.")));
  // The path is needed three times: it must lie in the reports' folder, be told to the user, and
  // lead to a file with the very text that was shown.
  const QString path = reporter.lastSavedReportPath();
  ASSERT_FALSE(path.isEmpty());
  EXPECT_TRUE(path.startsWith(ZVBugReporter::savedReportsFolder()));
  EXPECT_TRUE(reporter.lastAlert()->informativeText().contains(path));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(file.readAll()), reviewed);
  EXPECT_TRUE(reviewed.contains(QStringLiteral("Saved, not sent.")));
  // Group and others must not be able to read the file, as a report holds contact details and log
  // lines.
  EXPECT_EQ(file.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
}

TEST_F(ZVBugReporterTest, ASendThatGetsNoAnswerOrNoConnectionFailsClearlyAndKeepsTheReport) {
  struct Case {
    test::LocalHTTPServer::Behaviour behaviour;
    const char* reason;
  };
  // One server takes the request and never answers, the other closes the connection. Both must end
  // in the same alert, with the report still there.
  for (const Case& c : {Case{test::LocalHTTPServer::Behaviour::Silent, "timed out"}, Case{test::LocalHTTPServer::Behaviour::Close, ""}}) {
    SCOPED_TRACE(c.reason);
    test::LocalHTTPServer server;
    server.setBehaviour(c.behaviour);
    UserDefaults::standardUserDefaults().setObjectForKey(Value(server.url().toString()), ZVBugReporterServiceURLKey);
    ZVBugReporter& reporter = filledReporter(QStringLiteral("Kept for later."));
    // With the usual 30 seconds the silent server would outlast the 15 seconds that waitForAlert
    // allows.
    reporter.setRequestTimeout(0.5);
    // Both rounds use the same message, so the new alert is told from the old by its address.
    // Holding the old one keeps that address from being used again.
    Ref<Alert> before(reporter.lastAlert());
    sendAfterReview(reporter);
    ASSERT_TRUE(waitForAlert(reporter, QStringLiteral("The bug report failed to be sent."), before.get()));
    EXPECT_TRUE(reporter.lastAlert()->informativeText().contains(QStringLiteral("Please check your internet connection")));
    EXPECT_TRUE(reporter.lastAlert()->informativeText().contains(QString::fromLatin1(c.reason)));
    // After a failure the reporter is ready for another try: no upload is running, the window is
    // still open and the text is untouched.
    EXPECT_FALSE(reporter.isUploading());
    EXPECT_TRUE(reporter.window()->isVisible());
    EXPECT_TRUE(reporter.bugReportTextView()->string().endsWith(QStringLiteral("Kept for later.")));
    // Retry shows the report again, to be sent once more.
    Button* retry = reporter.lastAlert()->buttons().front().get();
    ASSERT_EQ(retry->title(), QStringLiteral("Retry"));
    retry->performClick();
    // Retry leads back to the sheet and not straight to sending, and the sheet comes up through
    // the run loop.
    ASSERT_TRUE(RunLoop::runUntil([&] { return attachedSheet(reporter.window()) == reporter.reviewSheet(); }, 5000));
    EXPECT_TRUE(reporter.reviewTextView()->string().contains(QStringLiteral("Kept for later.")));
    // The sheet is taken down so that the next round starts from the plain window.
    reporter.cancelReview(nullptr);
  }
}

TEST_F(ZVBugReporterTest, TheLogCarriesOnlyTheProgramsOwnLinesOfTheLastDayAndStaysSmall) {
  // SetUp has opened this very file, so the log is detached while the test writes it by hand and
  // attached again afterwards.
  UnifiedLog::setLogFile(QString());
  const QString log = stateFolder() + QStringLiteral("/vignora.log");
  // The lines are written in the log's own form: a UTC time, the subsystem, the category, the
  // level and the text. Two days back is safely outside the last day.
  const QByteArray now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toUtf8();
  const QByteArray old = QDateTime::currentDateTimeUtc().addDays(-2).toString(Qt::ISODateWithMs).toUtf8();
  QByteArray text = old + " [com.zevrant.logger] [ZVLOG] WARN: two days ago\n";
  text += now + " [com.zevrant.runtime] [runtime] not ours\n";
  // Each of these lines is about 260 bytes, so 30000 of them far exceed what a report may carry.
  const QByteArray filler = now + " [com.zevrant.logger] [ZVLOG] WARN: " + QByteArray(200, 'x') + "\n";
  for (int i = 0; i < 30000; ++i) text += filler;  // about 7 MB
  text += now + " [com.zevrant.logger] [ZVLOG] WARN: the last line\n";
  test::writeFile(log, text);
  UnifiedLog::setLogFile(log);
  const QString console = ZVBugReporter::consoleLog();
  // The limit of 262144 leaves room for roughly a thousand lines, and it is the end of the log
  // that is kept, as the next check shows.
  EXPECT_LE(console.size(), 256 * 1024);
  EXPECT_TRUE(console.endsWith(QStringLiteral("the last line")));
  EXPECT_FALSE(console.contains(QStringLiteral("two days ago")));
  EXPECT_FALSE(console.contains(QStringLiteral("not ours")));
  // The first ten characters are the date, so the shortened text begins at the start of a line and
  // not in the middle of one.
  EXPECT_TRUE(console.startsWith(QString::fromUtf8(now.left(10))));
}

TEST_F(ZVBugReporterTest, AppendingWritesANewFileOrAddsToTheEnd) {
  const QString path = m_folder.file(QStringLiteral("notes.txt"));
  // The first call finds no file and creates it; the second must add to it without overwriting.
  // The accents show that the text is written as UTF-8.
  EXPECT_TRUE(ZVBugReporter::appendString(QStringLiteral("één "), path));
  EXPECT_TRUE(ZVBugReporter::appendString(QStringLiteral("two"), path));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(file.readAll()), QStringLiteral("één two"));
  // A missing folder is not created: the call answers false.
  EXPECT_FALSE(ZVBugReporter::appendString(QStringLiteral("x"), m_folder.file(QStringLiteral("no/such/folder/f"))));
}

}  // namespace
}  // namespace vg
