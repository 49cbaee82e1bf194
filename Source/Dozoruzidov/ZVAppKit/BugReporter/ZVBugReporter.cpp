/*
 * Collects a user's description, contact details, recent log lines and a new crash report into one
 * multipart form body, shows that body for review, and then either posts it to a configured
 * service or saves it as a file. The body and its boundary are built once before the review and
 * kept in members, so that what was shown is what goes out. Each stage runs as a sheet on the
 * reporter's window, and one sheet has to end before the next can begin. The path of the last
 * crash report dealt with is kept in the user defaults and moves on after a successful save or
 * upload, when the user ignores a crash, or when the newest report does not match this version.
 */
#include "Dozoruzidov/ZVAppKit/BugReporter/ZVBugReporter.h"

#include <unistd.h>

#include <algorithm>
#include <utility>
#include <vector>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTextBoundaryFinder>

#include "Dozoruzidov/ZVAppKit/BugReporter/ZVCrashReportWriter.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UnifiedLog.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/PlainTextView.h"
#include "Platform/UI/Controls/ProgressIndicator.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/InterfaceFiles/InterfaceBuilder.h"
#include "Platform/UI/Panels/Alert.h"
#include "Platform/UI/Windows/ModalSession.h"
#include "Platform/UI/Windows/Panel.h"

namespace vg {

VG_DEFINE_CLASS(ZVBugReporter)

namespace {

// The two read limits count bytes of a file; the console limit counts characters of the joined
// text, which may take more bytes once it is UTF-8.
constexpr qint64 CrashReportReadLimit = 1024 * 1024;
constexpr qint64 LogFileReadLimit = 1024 * 1024;
constexpr qsizetype ConsoleLogLimit = 256 * 1024;

// The message of the last report, kept for a retry.
std::optional<QString>& currentMessage() {
  // An optional, so that a missing message stays distinct from an empty one: the report says "No
  // message" for the first and leaves the second empty.
  static std::optional<QString> message;
  return message;
}

QString localized(const char* text) { return Bundle::localizedString(QString::fromUtf8(text)); }

QString infoValue(const char* key) { return Bundle::objectForInfoDictionaryKey(QString::fromLatin1(key)); }

QString storedString(const QString& key) {
  return UserDefaults::standardUserDefaults().stringForKey(key).value_or(QString());
}

// A file that cannot be opened reads as empty, so callers see no difference between a missing and
// an empty report.
QByteArray readHead(const QString& path, qint64 limit) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.read(limit);
}

// The last `limit` bytes of the file, from the start of a line.
QByteArray readTail(const QString& path, qint64 limit) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const qint64 size = file.size();
  if (size > limit) {
    // With a file of 1,500,000 bytes and a limit of 1,048,576, reading starts at byte 451,424.
    // That is probably inside a line, perhaps inside a UTF-8 sequence, so everything up to the
    // next line break is dropped.
    file.seek(size - limit);
    file.readLine();  // a partial line
  }
  // Still bounded by the limit, because the log may grow between the size query and this read.
  return file.read(limit);
}

QString operatingSystemVersionString() {
  return QStringLiteral("%1 (%2 %3)").arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion());
}

// The words of a text, as the platform's word enumeration finds them.
QStringList wordsOf(const QString& text) {
  // Cuts the text at each word boundary and keeps the pieces that hold a letter or digit, which
  // drops spaces and lone punctuation. Dots between digits do not split a word, so "1.4.2" stays
  // whole and can be compared with a version string.
  QStringList words;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
  qsizetype start = 0;
  while (finder.toNextBoundary() >= 0) {
    const qsizetype end = finder.position();
    const QString piece = text.mid(start, end - start);
    if (std::any_of(piece.begin(), piece.end(), [](QChar c) { return c.isLetterOrNumber(); })) words << piece;
    start = end;
  }
  return words;
}

// A boundary that none of the parts holds.
QByteArray boundaryAvoiding(const std::vector<std::pair<QByteArray, QByteArray>>& parts) {
  for (;;) {
    // Two random 64-bit numbers make a clash unlikely, but a value holding the boundary would end
    // its part early, so each candidate is checked against every value and drawn again if found.
    const QByteArray boundary = ZVBugReporterBoundary + QByteArray::number(QRandomGenerator::system()->generate64(), 36) +
                                QByteArray::number(QRandomGenerator::system()->generate64(), 36);
    if (std::none_of(parts.begin(), parts.end(), [&](const auto& part) { return part.second.contains(boundary); }))
      return boundary;
  }
}

}  // namespace

// The buttons built below refer to these actions by the same strings, so a name changed here must
// change there too.
void ZVBugReporter::describe(ClassBuilder<ZVBugReporter>& b) {
  b.action("send:", &ZVBugReporter::send);
  b.action("cancel:", &ZVBugReporter::cancel);
  b.action("progressSheetCancel:", &ZVBugReporter::progressSheetCancel);
  b.action("confirmReview:", &ZVBugReporter::confirmReview);
  b.action("cancelReview:", &ZVBugReporter::cancelReview);
}

// The window: the report's text over the contact details, the system-information
// checkbox and the buttons; the sheets that review and that send a report.
VG_REGISTER_INTERFACE("ZVBugReporter", [](NibContext& c) {
  // Another kind of owner gives null here; the windows are still built, but their buttons get no
  // target and no outlets are set.
  auto* owner = dynamic_cast<ZVBugReporter*>(c.owner());
  Ref<Window> window = Window::create(makeRect(0, 0, 560, 470), WindowStyleTitled | WindowStyleClosable | WindowStyleResizable);
  c.add(window);
  window->setTitle(localized("Report a Problem"));
  View* content = window->contentView();
  Ref<TextField> intro = TextField::wrappingLabelWithString(
      localized("Please describe the problem. The report also carries this program's log of the last day and, "
                "when there is one, the report of its last crash; it never carries your documents. You will see "
                "the whole report before it is sent."),
      524);
  // The origin is at the bottom left, so a flexible lower margin keeps this text at the top edge
  // while the editor below it takes up the change in height.
  intro->setFrame(makeRect(18, 410, 524, 48));
  intro->setAutoresizingMask(ViewWidthSizable | ViewMinYMargin);
  content->addSubview(intro.get());
  Ref<PlainTextView> text = PlainTextView::create(makeRect(18, 160, 524, 240));
  text->setAutoresizingMask(ViewWidthSizable | ViewHeightSizable);
  content->addSubview(text.get());
  auto labelled = [&](const char* label, double y) {
    Ref<TextField> title = TextField::labelWithString(localized(label));
    title->setFrame(makeRect(18, y + 2, 110, 18));
    title->setAlignmentRight();
    title->setAutoresizingMask(ViewMaxYMargin);
    content->addSubview(title.get());
    Ref<TextField> field = TextField::create(makeRect(136, y, 406, 22));
    field->setAutoresizingMask(ViewWidthSizable | ViewMaxYMargin);
    content->addSubview(field.get());
    return field;
  };
  Ref<TextField> name = labelled("Name:", 124);
  Ref<TextField> email = labelled("E-mail:", 96);
  Ref<Button> systemInfo = Button::create(makeRect(136, 66, 406, 22), ButtonType::Switch,
                                          localized("Include system information"));
  systemInfo->setAutoresizingMask(ViewWidthSizable | ViewMaxYMargin);
  content->addSubview(systemInfo.get());
  Ref<Button> cancel = Button::create(makeRect(336, 16, 100, 30), ButtonType::MomentaryPush, localized("Cancel"));
  cancel->setAction(QStringLiteral("cancel:"));
  cancel->setKeyEquivalent(QStringLiteral("\x1b"));
  cancel->setAutoresizingMask(ViewMinXMargin | ViewMaxYMargin);
  content->addSubview(cancel.get());
  Ref<Button> send = Button::create(makeRect(442, 16, 100, 30), ButtonType::MomentaryPush, localized("Send…"));
  send->setAction(QStringLiteral("send:"));
  send->setKeyEquivalent(QStringLiteral("\r"));
  send->setAutoresizingMask(ViewMinXMargin | ViewMaxYMargin);
  content->addSubview(send.get());

  // While uploading: a busy bar and a button that stops it.
  Ref<PanelWindow> progress = PanelWindow::create(makeRect(0, 0, 360, 110), WindowStyleTitled);
  // Added as a further top-level object beside the main window, so loadWindow has to tell the
  // windows apart.
  c.add(progress);
  Ref<TextField> sending = TextField::labelWithString(localized("Sending the bug report…"));
  sending->setFrame(makeRect(20, 74, 320, 18));
  progress->contentView()->addSubview(sending.get());
  Ref<ProgressIndicator> indicator = ProgressIndicator::create(makeRect(20, 50, 320, 16));
  indicator->setIndeterminate(true);
  progress->contentView()->addSubview(indicator.get());
  Ref<Button> stop = Button::create(makeRect(240, 10, 100, 30), ButtonType::MomentaryPush, localized("Cancel"));
  stop->setAction(QStringLiteral("progressSheetCancel:"));
  stop->setKeyEquivalent(QStringLiteral("\x1b"));
  progress->contentView()->addSubview(stop.get());

  // The review: the report exactly as it will be sent.
  Ref<PanelWindow> review = PanelWindow::create(makeRect(0, 0, 620, 440), WindowStyleTitled | WindowStyleResizable);
  c.add(review);
  Ref<TextField> reviewTitle = TextField::labelWithString(localized("The whole report, exactly as it will go:"));
  reviewTitle->setFrame(makeRect(18, 410, 584, 18));
  reviewTitle->setAutoresizingMask(ViewWidthSizable | ViewMinYMargin);
  review->contentView()->addSubview(reviewTitle.get());
  Ref<PlainTextView> reviewText = PlainTextView::create(makeRect(18, 56, 584, 346));
  // Read-only, because the bytes that are sent come from m_reviewedBody and not from this view; an
  // edit here would have no effect on the report.
  reviewText->setEditable(false);
  reviewText->setUsesFixedPitchFont(true);
  reviewText->setAutoresizingMask(ViewWidthSizable | ViewHeightSizable);
  review->contentView()->addSubview(reviewText.get());
  Ref<Button> reviewCancel = Button::create(makeRect(396, 14, 100, 30), ButtonType::MomentaryPush, localized("Cancel"));
  reviewCancel->setAction(QStringLiteral("cancelReview:"));
  reviewCancel->setKeyEquivalent(QStringLiteral("\x1b"));
  reviewCancel->setAutoresizingMask(ViewMinXMargin | ViewMaxYMargin);
  review->contentView()->addSubview(reviewCancel.get());
  Ref<Button> reviewSend = Button::create(makeRect(502, 14, 100, 30), ButtonType::MomentaryPush, localized("Send"));
  reviewSend->setAction(QStringLiteral("confirmReview:"));
  reviewSend->setKeyEquivalent(QStringLiteral("\r"));
  reviewSend->setAutoresizingMask(ViewMinXMargin | ViewMaxYMargin);
  review->contentView()->addSubview(reviewSend.get());

  // Targets and outlets are set while the interface is being instantiated, so they are in place by
  // the time loadWindow looks through the resulting objects.
  if (owner) {
    for (Button* button : {cancel.get(), send.get(), stop.get(), reviewCancel.get(), reviewSend.get()}) button->setTarget(owner);
    owner->setOutlets(text.get(), name.get(), email.get(), systemInfo.get());
    owner->setProgressOutlets(progress.get(), indicator.get());
    owner->setReviewOutlets(review.get(), reviewText.get(), reviewSend.get());
  }
});

ZVBugReporter::~ZVBugReporter() {
  // Stops a request still under way. Its callback also holds the reporter only weakly, so a late
  // answer finds nothing to call.
  if (m_connectionResponse) m_connectionResponse->cancel();
}

ZVBugReporter& ZVBugReporter::sharedBugReporter() {
  // Never destroyed: its windows must not outlive the application object at exit.
  static Ref<ZVBugReporter>* shared = new Ref<ZVBugReporter>(make<ZVBugReporter>());
  return **shared;
}

// The controls are held weakly, so the methods that use them test for null and carry on without a
// control that is gone.
void ZVBugReporter::setOutlets(PlainTextView* text, TextField* name, TextField* email, Button* systemInfo) {
  m_bugReportTextView = WeakRef<PlainTextView>(text);
  m_contactNameTextField = WeakRef<TextField>(name);
  m_contactEmailAddressTextField = WeakRef<TextField>(email);
  m_sendSystemInfo = WeakRef<Button>(systemInfo);
}

// The sheet itself is held strongly, since it is kept between uploads and reused; the indicator
// inside it is held weakly.
void ZVBugReporter::setProgressOutlets(Window* sheet, ProgressIndicator* indicator) {
  m_progressSheet = Ref<Window>(sheet);
  m_progressIndicator = WeakRef<ProgressIndicator>(indicator);
}

void ZVBugReporter::setReviewOutlets(Window* sheet, PlainTextView* text, Button* send) {
  m_reviewSheet = Ref<Window>(sheet);
  m_reviewTextView = WeakRef<PlainTextView>(text);
  m_reviewSendButton = WeakRef<Button>(send);
}

void ZVBugReporter::loadWindow() {
  // Instantiating with this object as owner runs the interface function, which sets both sheet
  // members. The first window that is neither of those sheets is therefore the main one, whatever
  // the order of the objects.
  for (const Ref<Object>& object : InterfaceBuilderRegistry::shared().instantiate(windowNibName(), this))
    if (auto* window = dynamic_cast<Window*>(object.get()); window && window != m_progressSheet.get() && window != m_reviewSheet.get()) {
      setWindow(window);
      break;
    }
}

// Crash reports.

QStringList ZVBugReporter::availableCrashReports() {
  const QString executable = infoValue("CFBundleExecutable");
  const QDir folder(ZVCrashReportWriter::crashReportsFolder());
  QStringList reports;
  for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
    const QString name = entry.fileName();
    if (name.contains(executable) && name.endsWith(ZVCrashReportWriter::CrashReportSuffix)) reports << entry.absoluteFilePath();
  }
  // All entries lie in one folder, so sorting by path sorts by file name. The last entry counts as
  // the newest, which holds as long as the names sort by time.
  std::sort(reports.begin(), reports.end());
  return reports;
}

QString ZVBugReporter::newCrashReportPath() {
  const QStringList reports = availableCrashReports();
  return reports.isEmpty() ? QString() : reports.last();
}

// Answers whether the newest crash report sorts after the last one dealt with and comes from the
// running version. It is not a plain query: a report that does not match is recorded in the
// defaults as dealt with, so a second call gives up at the comparison.
bool ZVBugReporter::hasNewCrashReport() {
  const QString newest = newCrashReportPath();
  if (newest.isEmpty()) return false;
  const QString last = storedString(ZVBugReporterLastCrashReportKey);
  // Paths are compared as text, by the same order that picked the newest. With nothing stored, any
  // report counts as new.
  if (!last.isEmpty() && !(newest > last)) return false;
  const QString report = QString::fromUtf8(readHead(newest, CrashReportReadLimit));
  const QString version = infoValue("CFBundleShortVersionString");
  bool matched = false;
  static const QRegularExpression bundleInfo(QStringLiteral("bundleInfo"), QRegularExpression::CaseInsensitiveOption);
  for (auto it = bundleInfo.globalMatch(report); it.hasNext() && !matched;) {
    const QRegularExpressionMatch match = it.next();
    // Widens the match to its whole line. On the first line lastIndexOf gives -1, and adding 1
    // makes the start 0; a last line without a line break ends at the end of the text.
    const qsizetype lineStart = report.lastIndexOf(u'\n', match.capturedStart()) + 1;
    qsizetype lineEnd = report.indexOf(u'\n', match.capturedEnd());
    if (lineEnd < 0) lineEnd = report.size();
    QString line = report.mid(lineStart, lineEnd - lineStart);
    // Only the part before the first comma is searched. A line "bundleInfo: 1.4.2, build 77"
    // leaves the words "bundleInfo" and "1.4.2", which match version 1.4.2 but not 1.4, because
    // whole words are compared.
    if (const qsizetype comma = line.indexOf(u','); comma >= 0) line.truncate(comma);
    matched = wordsOf(line).contains(version);
  }
  if (!matched) {
    // A report of another version, or one that cannot be read, is never offered again.
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    defaults.setObjectForKey(Value(newest), ZVBugReporterLastCrashReportKey);
    defaults.synchronize();
  }
  return matched;
}

// Records the newest report as dealt with, so hasNewCrashReport answers false until a report whose
// path sorts later appears.
void ZVBugReporter::ignoreLatestCrash() {
  const QString newest = newCrashReportPath();
  if (newest.isEmpty()) return;
  UserDefaults& defaults = UserDefaults::standardUserDefaults();
  defaults.setObjectForKey(Value(newest), ZVBugReporterLastCrashReportKey);
  defaults.synchronize();
}

// Gives the newest report whether or not it is new or of this version; reportBodyForMessage asks
// hasNewCrashReport first.
QString ZVBugReporter::latestCrashReport() {
  const QString newest = newCrashReportPath();
  return newest.isEmpty() ? QString() : QString::fromUtf8(readHead(newest, CrashReportReadLimit));
}

QString ZVBugReporter::consoleLog() {
  const QString file = UnifiedLog::logFile();
  if (file.isEmpty()) return {};
  const QDateTime since = QDateTime::currentDateTimeUtc().addDays(-1);
  QStringList lines;
  // The ".1" file comes first, so its lines stand before those of the current file. If it does not
  // exist, readTail gives nothing and the loop goes on.
  for (const QString& path : {file + QStringLiteral(".1"), file}) {
    const QString text = QString::fromUtf8(readTail(path, LogFileReadLimit));
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
      // Only the program's own log, and only of the last day.
      if (!line.contains(QStringLiteral(" [ZVLOG] "))) continue;
      // The text before the first space must be an ISO date and time. A line without one cannot be
      // placed within the last day and is left out.
      const QDateTime when = QDateTime::fromString(line.section(u' ', 0, 0), Qt::ISODateWithMs);
      if (!when.isValid() || when < since) continue;
      lines << line;
    }
  }
  QString log = lines.join(u'\n');
  if (log.size() > ConsoleLogLimit) {
    // Keeps the end of the log, thus its latest lines, and drops the line cut at the front. If the
    // remainder has no line break, indexOf gives -1 and the whole remainder stays.
    log = log.right(ConsoleLogLimit);
    log = log.mid(log.indexOf(u'\n') + 1);
  }
  return log;
}

bool ZVBugReporter::appendString(const QString& text, const QString& path) {
  QFile file(path);
  if (file.exists()) {
    // Opened for reading and writing so that the existing content is not truncated; the seek then
    // puts the new text after it.
    if (!file.open(QIODevice::ReadWrite)) return false;
    file.seek(file.size());
    return file.write(text.toUtf8()) >= 0;
  }
  if (!file.open(QIODevice::WriteOnly)) return false;
  return file.write(text.toUtf8()) == text.toUtf8().size();
}

// Builds the address reports are posted to from the one in the defaults. An empty result means
// that no service is set up, and confirmReview then saves a file instead of posting.
QUrl ZVBugReporter::serviceURL() {
  const QString address = storedString(ZVBugReporterServiceURLKey).trimmed();
  if (address.isEmpty()) return {};
  QUrl url(address);
  QString path = url.path();
  while (path.endsWith(u'/')) path.chop(1);
  // Trailing slashes go first, so the joined path has no double slash: "/help//" becomes
  // "/help/support/createcase/", and an empty path becomes "/support/createcase/".
  url.setPath(path + QStringLiteral("/support/createcase/"));
  return url;
}

QString ZVBugReporter::savedReportsFolder() { return ZVCrashReportWriter::crashReportsFolder(); }

// The window.

void ZVBugReporter::presentReporterWithPrompt(const QString& prompt) {
  // Called for its effect: it loads the interface, without which there would be no text view to
  // take the prompt.
  window();
  if (PlainTextView* text = bugReportTextView()) text->setString(prompt);
  showWindow(nullptr);
}

void ZVBugReporter::showWindow(Object* sender) {
  m_receivedData.reset();
  Window* w = window();
  if (!w) return;
  w->setLevel(WindowLevel::Floating);
  w->center();
  const QString name = storedString(ZVBugReporterLastContactNameKey);
  const QString email = storedString(ZVBugReporterLastEmailAddressKey);
  // A stored value replaces the field's text only when there is one, so text already in the field
  // survives when nothing is stored. The checkbox below, in contrast, is switched on again at each
  // showing.
  if (!name.isEmpty() && contactNameTextField()) contactNameTextField()->setStringValue(name);
  if (!email.isEmpty() && contactEmailAddressTextField()) contactEmailAddressTextField()->setStringValue(email);
  if (Button* info = sendSystemInfo()) info->setState(ControlStateValue::On);
  WindowController::showWindow(sender);
  w->makeKeyAndOrderFront();
}

void ZVBugReporter::send(Object*) {
  UserDefaults& defaults = UserDefaults::standardUserDefaults();
  const QString name = contactNameTextField() ? contactNameTextField()->displayedText() : QString();
  const QString email = contactEmailAddressTextField() ? contactEmailAddressTextField()->displayedText() : QString();
  // The contact details are stored before the review, so they are remembered even if the user then
  // cancels.
  defaults.setObjectForKey(Value(name), ZVBugReporterLastContactNameKey);
  defaults.setObjectForKey(Value(email), ZVBugReporterLastEmailAddressKey);
  defaults.synchronize();
  sendReportWithMessage(bugReportTextView() ? std::optional<QString>(bugReportTextView()->string()) : std::nullopt);
}

void ZVBugReporter::cancel(Object*) {
  if (isWindowLoaded()) window()->orderOut();
}

// Builds the complete multipart body from the message, the window's fields, the log and any new
// crash report. Both out parameters may be null. The crash report's path is written only when one
// is included, so the caller must clear its string beforehand; the boundary has to be kept,
// because the request header must name the same one.
QByteArray ZVBugReporter::reportBodyForMessage(const std::optional<QString>& message, QString* includedCrashReport,
                                               QByteArray* usedBoundary) {
  QByteArray text;
  text += (message ? *message : QStringLiteral("No message")).toUtf8();
  text += "\r\n\r\n";
  text += QStringLiteral("App Name: %1\r\n").arg(infoValue("CFBundleExecutable")).toUtf8();
  text += QStringLiteral("App Version: %1 (%2)\r\n\r\n").arg(infoValue("CFBundleShortVersionString"), infoValue("CFBundleVersion")).toUtf8();
  if (Button* info = sendSystemInfo(); info && info->state() == ControlStateValue::On) {
    // sysconf gives -1 for a value it cannot determine; memory is then reported as 0 and the
    // processor count as 1.
    const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
    const long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
    text += "\r\nSystem Info:\r\n";
    text += QStringLiteral("Computer Model: %1\r\n").arg(ZVQueryModelID()).toUtf8();
    text += QStringLiteral("Operating System: %1\r\n").arg(operatingSystemVersionString()).toUtf8();
    // Multiplied as doubles, so a large memory size cannot overflow long. 4,194,304 pages of 4096
    // bytes give 16384 Mb.
    text += QStringLiteral("RAM: %1 Mb\r\n").arg(qint64(pages > 0 && pageSize > 0 ? double(pages) * double(pageSize) / 1048576.0 : 0)).toUtf8();
    text += QStringLiteral("Processor Count: %1\r\n").arg(processors > 0 ? processors : 1).toUtf8();
  }
  text += "\r\n--------- Console Log ----------\r\n";
  text += consoleLog().toUtf8();
  if (hasNewCrashReport()) {
    text += "\r\n-------- Crash Report ---------\r\n";
    text += latestCrashReport().toUtf8();
    // The caller keeps this path so that, after a successful save or upload, exactly the included
    // report is marked, even if a newer one has appeared meanwhile.
    if (includedCrashReport) *includedCrashReport = newCrashReportPath();
  }
  // A field left empty is sent empty; the stored value and the stand-in only fill a missing one.
  auto contact = [&](TextField* f, const QString& key, const char* fallback) {
    if (f) return f->displayedText();
    const QString stored = storedString(key);
    return stored.isEmpty() ? QString::fromLatin1(fallback) : stored;
  };
  const std::vector<std::pair<QByteArray, QByteArray>> parts{
      {"message", text},
      {"name", contact(contactNameTextField(), ZVBugReporterLastContactNameKey, "No Name").toUtf8()},
      {"email", contact(contactEmailAddressTextField(), ZVBugReporterLastEmailAddressKey, "No Email").toUtf8()},
      {"application", infoValue("CFBundleExecutable").toUtf8()},
      {"appversion", infoValue("CFBundleVersion").toUtf8()},
      {"osversion", operatingSystemVersionString().toUtf8()},
      {"platform", "linux"},
  };
  // Chosen once all values are final, since it has to be absent from each of them.
  const QByteArray boundary = boundaryAvoiding(parts);
  QByteArray body;
  for (const auto& [name, value] : parts) {
    // The line break before the dashes belongs to the delimiter and not to the preceding value, so
    // values go in unchanged. The closing delimiter after the loop differs by its two trailing
    // dashes.
    body += QByteArrayLiteral("\r\n--") + boundary + QByteArrayLiteral("\r\n");
    body += QByteArrayLiteral("Content-Disposition: form-data; name=\"") + name + QByteArrayLiteral("\"\r\n\r\n");
    body += value;
  }
  body += QByteArrayLiteral("\r\n--") + boundary + QByteArrayLiteral("--\r\n");
  if (usedBoundary) *usedBoundary = boundary;
  return body;
}

// Sends nothing yet: it remembers the message for a retry, builds the report and opens the review.
// The body leaves only through confirmReview.
void ZVBugReporter::sendReportWithMessage(const std::optional<QString>& message) {
  currentMessage() = message;
  window();
  m_includedCrashReport.clear();
  // Body and boundary are replaced together, as postReviewedReport puts this boundary in the
  // header of the request that carries this body.
  m_reviewedBody = reportBodyForMessage(message, &m_includedCrashReport, &m_reviewedBoundary);
  Window* review = reviewSheet();
  if (!review) return;
  const bool hasService = !serviceURL().isEmpty();
  if (PlainTextView* text = reviewTextView()) text->setString(QString::fromUtf8(m_reviewedBody));
  if (Button* send = reviewSendButton()) send->setTitle(hasService ? localized("Send") : localized("Save Report"));
  review->setTitle(hasService ? localized("Review the Report") : localized("No bug-report service is set up: the report will be saved as a file"));
  // A window takes one sheet at a time here; if another is still attached, the review is filled in
  // but not begun.
  if (!attachedSheet(window())) beginSheet(window(), review);
}

// Drops the body but marks no crash report, so the same crash is offered again with the next
// report.
void ZVBugReporter::cancelReview(Object*) {
  if (m_reviewSheet && sheetParent(m_reviewSheet.get())) endSheet(window(), m_reviewSheet.get(), ModalResponseCancel);
  m_reviewedBody.clear();
}

void ZVBugReporter::confirmReview(Object*) {
  // The review must end before the next step, because postReviewedReport shows its progress sheet
  // only when the window has none attached.
  if (m_reviewSheet && sheetParent(m_reviewSheet.get())) endSheet(window(), m_reviewSheet.get(), ModalResponseOK);
  if (serviceURL().isEmpty()) saveReviewedReport();
  else postReviewedReport();
}

// Called after a report was saved or uploaded, not when it was merely built. Clearing the path at
// the end makes a second call do nothing.
void ZVBugReporter::markIncludedCrashReportDealtWith() {
  if (m_includedCrashReport.isEmpty()) return;
  UserDefaults& defaults = UserDefaults::standardUserDefaults();
  defaults.setObjectForKey(Value(m_includedCrashReport), ZVBugReporterLastCrashReportKey);
  defaults.synchronize();
  m_includedCrashReport.clear();
}

void ZVBugReporter::saveReviewedReport() {
  const QString folder = savedReportsFolder();
  QDir().mkpath(folder);
  const QString path = QStringLiteral("%1/Vignora Bug Report %2.txt")
                           .arg(folder, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss")));
  QFile file(path);
  auto alert = make<Alert>();
  // NewOnly makes opening fail if the file exists, so a second save within the same second cannot
  // overwrite the first. Success also needs the full length written and flushed, since marking the
  // crash report as dealt with relies on it.
  if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && file.write(m_reviewedBody) == m_reviewedBody.size() && file.flush()) {
    file.close();
    // The report holds contact details and log lines, so only the owner may read or write the
    // file.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_lastSavedReportPath = path;
    markIncludedCrashReportDealtWith();
    ZVLogInfo("bug report saved to %@", path);
    alert->setAlertStyle(AlertStyle::Informational);
    alert->setMessageText(localized("The bug report was saved."));
    alert->setInformativeText(localized("No bug-report service is set up, so the report was saved as “%1”. Attach this file to "
                                        "a message to the makers of Vignora.").arg(path));
    alert->addButtonWithTitle(localized("OK"));
    // Passes the first button's code whatever the alert answered, so the reporter's window closes
    // once the report is saved. The failure alert below has no completion and leaves the window
    // open.
    showAlertSheet(alert, [this](ModalResponse) { sheetDidEnd(AlertFirstButtonReturn); });
    return;
  }
  ZVLogError("unable to save bug report to %@: %@", path, file.errorString());
  alert->setMessageText(localized("The bug report could not be saved."));
  alert->setInformativeText(file.errorString());
  alert->addButtonWithTitle(localized("OK"));
  showAlertSheet(alert, {});
}

void ZVBugReporter::postReviewedReport() {
  URLRequest request;
  request.url = serviceURL();
  request.method = "POST";
  request.headers.push_back({"Content-Type", "multipart/form-data; boundary=" + m_reviewedBoundary});
  request.body = m_reviewedBody;
  request.timeoutSeconds = m_requestTimeout;
  WeakRef<ZVBugReporter> weak(this);
  Ref<Error> error;
  // The answer arrives in a single call, which is passed on as response, data and finish in that
  // order. The weak reference lets the reporter go away while the request runs.
  m_connectionResponse = URLConnection::start(request, [weak](const QByteArray& data, int, Error* failure) {
    auto self = weak.lock();
    if (!self) return;
    if (failure) return self->connectionDidFailWithError(failure);
    self->connectionDidReceiveResponse();
    self->connectionDidReceiveData(data);
    self->connectionDidFinishLoading();
  }, &error);
  // Without a connection there is no callback to wait for, so the failure is shown here. No
  // progress sheet has been begun yet, and the error object may be missing.
  if (!m_connectionResponse) {
    ZVLogError("Failed to create connection for url: %@", request.url.toString());
    showFailureSheet(localized("Please check your internet connection before retrying.") +
                     (error ? QStringLiteral("\n\n%1 %2").arg(localized("Reason:"), error->localizedDescription()) : QString()));
    return;
  }
  if (m_progressSheet && !attachedSheet(window())) beginSheet(window(), m_progressSheet.get());
  if (ProgressIndicator* indicator = progressIndicator()) indicator->startAnimation();
  m_receivedData = QByteArray();
}

void ZVBugReporter::connectionDidReceiveResponse() { m_receivedData = QByteArray(); }

void ZVBugReporter::connectionDidReceiveData(const QByteArray& data) {
  // Data is kept only while the optional is set; after a cancel or failure has reset it, further
  // data is ignored.
  if (m_receivedData) m_receivedData->append(data);
}

void ZVBugReporter::connectionDidFailWithError(Error* error) {
  m_receivedData.reset();
  m_connectionResponse = nullptr;
  // Ended before the failure alert begins, as both are sheets on the same window.
  endProgressSheet();
  ZVLogError("bug report failed: %@", error ? error->localizedDescription() : QString());
  showFailureSheet(QStringLiteral("%1\n\n%2 %3").arg(localized("Please check your internet connection before retrying."),
                                                      localized("Reason:"), error ? error->localizedDescription() : QString()));
}

void ZVBugReporter::connectionDidFinishLoading() {
  m_receivedData.reset();
  m_connectionResponse = nullptr;
  endProgressSheet();
  // Only this path of an upload marks the crash report; after a failure or a cancel it stays new
  // and goes into the next attempt.
  markIncludedCrashReportDealtWith();
  auto alert = make<Alert>();
  alert->setAlertStyle(AlertStyle::Informational);
  alert->setMessageText(localized("Your bug report has been sent."));
  alert->setInformativeText(localized("Thanks for letting us know!"));
  alert->addButtonWithTitle(localized("OK"));
  showAlertSheet(alert, [this](ModalResponse code) { sheetDidEnd(code); });
}

void ZVBugReporter::showFailureSheet(const QString& message) {
  auto alert = make<Alert>();
  alert->setMessageText(localized("The bug report failed to be sent."));
  alert->setInformativeText(message + QStringLiteral("\n\n") + localized("Your report is kept: choose Retry to send it again."));
  // The order of the buttons matters: failedSheetDidEnd takes the first button's code as Retry.
  alert->addButtonWithTitle(localized("Retry"));
  alert->addButtonWithTitle(localized("Cancel"));
  showAlertSheet(alert, [this](ModalResponse code) { failedSheetDidEnd(code); });
}

void ZVBugReporter::showAlertSheet(const Ref<Alert>& alert, ModalCompletion completion) {
  m_lastAlert = alert;
  WeakRef<ZVBugReporter> weak(this);
  alert->beginSheetModalForWindow(window(), [weak, completion](ModalResponse code) {
    // The completions passed in capture a plain this, so they are skipped when the reporter no
    // longer exists.
    if (weak.lock() && completion) completion(code);
  });
}

void ZVBugReporter::sheetDidEnd(ModalResponse code) {
  if (code == AlertFirstButtonReturn && isWindowLoaded()) window()->orderOut();
}

void ZVBugReporter::failedSheetDidEnd(ModalResponse code) {
  if (code != AlertFirstButtonReturn) return;  // Cancel keeps the window open
  WeakRef<ZVBugReporter> weak(this);
  // The retry runs from the run loop after this callback has returned, which gives the alert's
  // sheet time to leave the window; the review could not begin while it was attached.
  RunLoop::performAfterDelay(0.5, [weak] {
    if (auto self = weak.lock()) self->sendRequestTimerFired();
  });
}

// A retry does not resend the old bytes. It builds a new report from the remembered message, with
// the fields and log as they are now, and the user reviews it again.
void ZVBugReporter::sendRequestTimerFired() { sendReportWithMessage(currentMessage()); }

void ZVBugReporter::endProgressSheet() {
  if (ProgressIndicator* indicator = progressIndicator()) indicator->stopAnimation();
  if (!m_progressSheet) return;
  // The sheet may be running as a modal window or be attached to the reporter's window, and each
  // is ended in its own way. If it is neither, ordering it out is all that is left to do.
  if (isModalWindow(m_progressSheet.get())) stopModal();
  else if (sheetParent(m_progressSheet.get())) endSheet(window(), m_progressSheet.get());
  m_progressSheet->orderOut();
}

// Stops the upload without an alert and leaves the reporter's window and its text in place, so the
// user can send again.
void ZVBugReporter::progressSheetCancel(Object*) {
  if (m_connectionResponse) m_connectionResponse->cancel();
  m_connectionResponse = nullptr;
  m_receivedData.reset();
  endProgressSheet();
}

}  // namespace vg
