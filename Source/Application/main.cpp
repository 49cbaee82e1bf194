#include <QCoreApplication>

#include "Application/ApplicationStartup.h"
#include "Application/Window/ZKAAppDelegate.h"
#include "Application/ZKADocumentController.h"
#include "Application/SingleInstance/ZKASingleInstance.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"

int main(int argc, char** argv) {
  if (!vg::Application::start(argc, argv)) return 2;
  int status = 0;
  {
    const QStringList arguments = QCoreApplication::arguments();
    const QStringList files = vg::ZKAAppDelegate::filesInArguments(arguments);
    // The program already running for this user takes the files.
    if (vg::ZKASingleInstance::handOffToRunningInstance(files)) {
      vg::Application::shutdown();
      return 0;
    }
    vg::Ref<vg::ZKADocumentController> documents = vg::startApplication(arguments);
    vg::Ref<vg::ZKAAppDelegate> delegate = vg::ZKAAppDelegate::createWithDocumentController(documents);
    vg::Application::shared().setDelegate(delegate.get());
    vg::Application::shared().setDocumentController(documents.get());
    delegate->installMainMenu();
    vg::ZKASingleInstance instance;
    QString reason;
    vg::WeakRef<vg::ZKAAppDelegate> weak(delegate.get());
    if (!instance.listen([weak](const QStringList& later) {
          if (auto d = weak.lock()) d->openFilesFromAnotherLaunch(later);
        }, &reason))
      ZVLogWarn("other launches start programs of their own: %@", reason);
    delegate->applicationDidFinishLaunching(files);
    status = vg::Application::shared().run();
    documents->applicationShouldTerminate();
  }
  vg::Application::shutdown();
  return status;
}
