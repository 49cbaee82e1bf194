// The bug reporter: a window where the user describes a problem and leaves contact
// details, and that sends the description with optional system information, this
// program's log of the last day and its newest crash report to the bug-report service
// set in the user defaults ("ZVBugReporterServiceURL"). Before anything is sent the user
// sees the whole report as it will go. With no service set, the report is saved as a file
// to attach to a message instead. It also decides at launch whether a crash report is
// waiting to be offered. One shared reporter; main thread only.
#pragma once
#include <QUrl>
#include <optional>

#include "Platform/Foundation/Network/URLConnection.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/PlainTextView.h"
#include "Platform/UI/Controls/ProgressIndicator.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Panels/Alert.h"
#include "Platform/UI/Windows/Window.h"
#include "Platform/UI/Controllers/WindowController.h"
#include "Platform/UI/Windows/ModalResponse.h"

namespace vg {

class Alert;
class Button;
class PlainTextView;
class ProgressIndicator;
class TextField;
class Window;

// User defaults (strings).
inline const QString ZVBugReporterLastCrashReportKey = QStringLiteral("ZVBugReporterLastCrashReportKey");
inline const QString ZVBugReporterLastContactNameKey = QStringLiteral("ZVBugReporterLastContactNameKey");
inline const QString ZVBugReporterLastEmailAddressKey = QStringLiteral("ZVBugReporterLastEmailAddressKey");
// The service's address; the report goes to its "/support/createcase/" path.
inline const QString ZVBugReporterServiceURLKey = QStringLiteral("ZVBugReporterServiceURL");
// The start of each report's multipart boundary; a random tail that the report's text
// does not hold completes it, so that no text of the report can end a part.
inline const QByteArray ZVBugReporterBoundary = QByteArrayLiteral("----------0xKhTmLbOuNdArY");

class ZVBugReporter : public WindowController {
  VG_OBJECT(ZVBugReporter, WindowController)

 public:
  ZVBugReporter() = default;
  ~ZVBugReporter() override;
  static ZVBugReporter& sharedBugReporter();
  static void describe(ClassBuilder<ZVBugReporter>& b);

  // Crash reports of this program in the state folder, oldest first.
  static QStringList availableCrashReports();
  static QString newCrashReportPath();
  // Whether the newest report is newer than the last one dealt with and is of this
  // version; a report of another version is marked dealt with.
  static bool hasNewCrashReport();
  // Marks the newest report as dealt with.
  static void ignoreLatestCrash();
  // The newest report's text (at most its first megabyte).
  static QString latestCrashReport();
  // This program's own log lines of the last day (at most the last 256 KB of them).
  static QString consoleLog();
  // Adds the text (UTF-8) to the end of the file, making it when there is none.
  static bool appendString(const QString& text, const QString& path);
  // The address reports are posted to; empty when no service is set.
  static QUrl serviceURL();
  // The folder a report is saved to when no service is set.
  static QString savedReportsFolder();

  QString windowNibName() const { return QStringLiteral("ZVBugReporter"); }
  void loadWindow() override;
  // Shows the window with `prompt` as the report's text.
  void presentReporterWithPrompt(const QString& prompt);
  void showWindow(Object* sender = nullptr);
  // Builds the report and shows it for review; sending it is the review's Send button.
  // Without a message, "No message" is sent.
  void sendReportWithMessage(const std::optional<QString>& message);
  // The request body: the multipart form of the message and the details, with the
  // boundary it uses.
  QByteArray reportBodyForMessage(const std::optional<QString>& message, QString* includedCrashReport = nullptr,
                                  QByteArray* boundary = nullptr);

  void send(Object* sender);
  void cancel(Object* sender);
  void progressSheetCancel(Object* sender);
  // The review sheet's Send (or Save) and Cancel.
  void confirmReview(Object* sender);
  void cancelReview(Object* sender);

  // The upload's answers.
  void connectionDidReceiveResponse();
  void connectionDidReceiveData(const QByteArray& data);
  void connectionDidFailWithError(Error* error);
  void connectionDidFinishLoading();
  void sheetDidEnd(ModalResponse code);
  void failedSheetDidEnd(ModalResponse code);
  void sendRequestTimerFired();
  void endProgressSheet();
  void cleanup() {}

  // Outlets.
  PlainTextView* bugReportTextView() const { return m_bugReportTextView.lock().get(); }
  TextField* contactNameTextField() const { return m_contactNameTextField.lock().get(); }
  TextField* contactEmailAddressTextField() const { return m_contactEmailAddressTextField.lock().get(); }
  Button* sendSystemInfo() const { return m_sendSystemInfo.lock().get(); }
  Window* progressSheet() const { return m_progressSheet.get(); }
  ProgressIndicator* progressIndicator() const { return m_progressIndicator.lock().get(); }
  Window* reviewSheet() const { return m_reviewSheet.get(); }
  PlainTextView* reviewTextView() const { return m_reviewTextView.lock().get(); }
  Button* reviewSendButton() const { return m_reviewSendButton.lock().get(); }
  void setOutlets(PlainTextView* text, TextField* name, TextField* email, Button* systemInfo);
  void setProgressOutlets(Window* sheet, ProgressIndicator* indicator);
  void setReviewOutlets(Window* sheet, PlainTextView* text, Button* send);

  // The time an upload may take before it fails (30 seconds).
  double requestTimeout() const { return m_requestTimeout; }
  void setRequestTimeout(double seconds) { m_requestTimeout = seconds; }
  bool isUploading() const { return m_connectionResponse && m_connectionResponse->isRunning(); }
  // The running upload and the reply bytes it has brought so far.
  URLConnection* connectionResponse() const { return m_connectionResponse.get(); }
  const std::optional<QByteArray>& receivedData() const { return m_receivedData; }
  // The alert shown on the window last (sent, failed, saved); none before.
  Alert* lastAlert() const { return m_lastAlert.get(); }
  // The file the last report was saved to when no service is set.
  const QString& lastSavedReportPath() const { return m_lastSavedReportPath; }

 private:
  void postReviewedReport();
  void saveReviewedReport();
  void showFailureSheet(const QString& message);
  void showAlertSheet(const Ref<Alert>& alert, ModalCompletion completion);
  void markIncludedCrashReportDealtWith();

  WeakRef<PlainTextView> m_bugReportTextView;
  WeakRef<TextField> m_contactNameTextField;
  WeakRef<TextField> m_contactEmailAddressTextField;
  WeakRef<Button> m_sendSystemInfo;
  Ref<Window> m_progressSheet;
  WeakRef<ProgressIndicator> m_progressIndicator;
  Ref<Window> m_reviewSheet;
  WeakRef<PlainTextView> m_reviewTextView;
  WeakRef<Button> m_reviewSendButton;
  std::optional<QByteArray> m_receivedData;
  Ref<URLConnection> m_connectionResponse;
  QByteArray m_reviewedBody;
  QByteArray m_reviewedBoundary;
  QString m_includedCrashReport;
  Ref<Alert> m_lastAlert;
  QString m_lastSavedReportPath;
  double m_requestTimeout = 30;
};

}  // namespace vg
