/*
 * Starts the desktop program, or hands its files to one that already runs. The file arguments are
 * first offered to a running instance, and a launch whose offer is taken or met with "busy" ends
 * there. Otherwise it creates the document controller and then the delegate that uses it, installs
 * the menu, listens for later launches, opens its own files and enters the event loop.
 */
#include <QCoreApplication>
#include <cstdio>

#include "Application/ApplicationStartup.h"
#include "Application/Window/ZKAAppDelegate.h"
#include "Application/ZKADocumentController.h"
#include "Application/SingleInstance/ZKASingleInstance.h"
#include "Dozoruzidov/ZVAppKit/BugReporter/ZVCrashReportWriter.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/UnifiedLog.h"

#include <QDir>

// The exit status is 2 when the application cannot start, 0 after a hand-off, and otherwise
// whatever the event loop returned.
int main(int argc, char** argv) {
  if (!vg::Application::start(argc, argv)) return 2;
  int status = 0;
  {
    const QStringList arguments = QCoreApplication::arguments();
    const QStringList files = vg::ZKAAppDelegate::filesInArguments(arguments);
    // The program already running for this user takes the files; a launch that reached
    // it never runs a second program on them.
    using HandOff = vg::ZKASingleInstance::HandOff;
    QString refusedBy;
    const HandOff handOff = vg::ZKASingleInstance::handOffToRunningInstance(files, 3000, 10000, &refusedBy);
    if (handOff == HandOff::Taken || handOff == HandOff::Busy) {
      if (handOff == HandOff::Busy) std::fputs("Vignora is busy; your files will open when it is ready\n", stderr);
      vg::Application::shutdown();
      return 0;
    }
    // Whatever listens there did not take them: this launch runs a program of its own.
    if (handOff == HandOff::Failed)
      std::fprintf(stderr, "Vignora: %s did not take the files; starting a program of its own\n",
                   qPrintable(refusedBy));
    vg::Application::setDesktopEntry(QStringLiteral("vignora"),
                                     vg::Bundle::resourcePath() + QStringLiteral("/Linux/icons/hicolor"));
    // The program's own log, kept beside its crash reports for the bug reporter.
    const QString state = vg::ZVCrashReportWriter::crashReportsFolder();
    // When the folder cannot be made, no log file is set and the launch goes on.
    if (QDir().mkpath(state)) vg::UnifiedLog::setLogFile(state + QStringLiteral("/vignora.log"));
    vg::Ref<vg::ZKADocumentController> documents = vg::startApplication(arguments);
    vg::Ref<vg::ZKAAppDelegate> delegate = vg::ZKAAppDelegate::createWithDocumentController(documents);
    vg::Application::shared().setDelegate(delegate.get());
    vg::Application::shared().setDocumentController(documents.get());
    delegate->installMainMenu();
    delegate->applicationWillFinishLaunching();
    vg::ZKASingleInstance instance;
    QString reason;
    // The listener holds the delegate weakly, so files that arrive after the delegate is gone are
    // dropped.
    vg::WeakRef<vg::ZKAAppDelegate> weak(delegate.get());
    const bool listening = instance.listen([weak](const QStringList& later) {
      if (auto d = weak.lock()) d->openFilesFromAnotherLaunch(later);
    }, &reason);
    if (!listening) ZVLogWarn("other launches start programs of their own: %@", reason);
    else if (instance.listeningPath() != vg::ZKASingleInstance::socketPath())
      std::fprintf(stderr, "Vignora: %s\n", qPrintable(reason));
    delegate->applicationDidFinishLaunching(files);
    status = vg::Application::shared().run();
    // The loop has ended, so the answer can no longer keep the program open; the call matters for
    // its clean-up.
    documents->applicationShouldTerminate();
  }
  // The block above has ended, so main's references to the delegate and the documents, and the
  // listening instance, are gone before the shutdown.
  vg::Application::shutdown();
  return status;
}
