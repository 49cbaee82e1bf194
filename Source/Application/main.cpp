#include <QCoreApplication>

#include "Application/ApplicationStartup.h"
#include "Application/ZKADocumentController.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  auto documents = vg::startApplication(QCoreApplication::arguments());
  documents->applicationShouldTerminate();
  return 0;
}
