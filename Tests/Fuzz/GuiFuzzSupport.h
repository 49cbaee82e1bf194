// Start-up shared by the fuzzers that need a Qt application with images and fonts;
// included by one source of each such fuzzer.
#pragma once
#include <QByteArray>
#include <QDir>
#include <QGuiApplication>
#include <QString>
#include <functional>

// Caches that system libraries keep for the life of the process (as in the tests'
// suppressions): fontconfig is started by Pango on a thread of its own.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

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
