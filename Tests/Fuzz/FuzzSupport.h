// Start-up shared by the fuzzers that need a Qt application with images and fonts.
#pragma once
#include <QByteArray>
#include <QDir>
#include <QGuiApplication>
#include <QString>
#include <functional>

namespace vg::fuzz {

// Makes an off-screen application; when the first folder argument (the corpus) is an
// empty folder, `seed` fills it.
inline void startGuiFuzzer(int* argc, char*** argv, const std::function<void(const QString&)>& seed) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication* app = new QGuiApplication(*argc, *argv);
  (void)app;
  for (int i = 1; i < *argc; ++i) {
    const QString arg = QString::fromLocal8Bit((*argv)[i]);
    if (arg.startsWith(u'-')) continue;
    if (QDir corpus(arg); corpus.exists() && corpus.isEmpty()) seed(arg);
    break;
  }
}

}  // namespace vg::fuzz
