#include <QCoreApplication>

#include "Application/ApplicationStartup.h"
#include "Application/Window/ZKAAppDelegate.h"
#include "Application/ZKADocumentController.h"

int main(int argc, char** argv) {
  if (!vg::Application::start(argc, argv)) return 2;
  int status = 0;
  {
    const QStringList arguments = QCoreApplication::arguments();
    vg::Ref<vg::ZKADocumentController> documents = vg::startApplication(arguments);
    vg::Ref<vg::ZKAAppDelegate> delegate = vg::ZKAAppDelegate::createWithDocumentController(documents);
    vg::Application::shared().setDelegate(delegate.get());
    vg::Application::shared().setDocumentController(documents.get());
    delegate->installMainMenu();
    delegate->applicationDidFinishLaunching(vg::ZKAAppDelegate::filesInArguments(arguments));
    status = vg::Application::shared().run();
    documents->applicationShouldTerminate();
  }
  vg::Application::shutdown();
  return status;
}
