#include <QCoreApplication>

#include "Application/ApplicationStartup.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  vg::startApplication(QCoreApplication::arguments());
  return 0;
}
