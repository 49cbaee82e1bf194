// Shared by the fuzz targets: the application object some readers need, and a scratch
// folder of the run for readers that take files.
#pragma once
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <cerrno>
#include <csignal>

#include "Dozoruzidov/ZVGraphics2DKit/Archiving/ZVXMLGraphicsKitAdditions.h"
#include "Platform/Foundation/FileManager.h"

namespace vg::fuzz {

inline void ensureApplication() {
  static int argc = 1;
  static char name[] = "fuzzer";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
  (void)app;
}

// The application object and the graphics kit's archived classes, once.
inline void ensureGraphicsKitArchiving() {
  static const bool installed = [] {
    ensureApplication();
    ZVInstallGraphicsKitArchiving();
    return true;
  }();
  (void)installed;
}

// A folder of this run, removed when the fuzzer ends; folders of earlier runs that
// ended without removing theirs go when the next one starts.
class Scratch {
 public:
  explicit Scratch(const QString& kind)
      : m_root(QDir::tempPath() + QStringLiteral("/vg-fuzz-%1-%2").arg(kind).arg(QCoreApplication::applicationPid())) {
    const QString prefix = QStringLiteral("vg-fuzz-%1-").arg(kind);
    for (const QString& name : QDir::temp().entryList({prefix + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot)) {
      bool ok = false;
      const qint64 pid = name.mid(prefix.size()).toLongLong(&ok);
      if (ok && pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH) FileManager::removeItem(QDir::temp().filePath(name));
    }
    FileManager::removeItem(m_root);
    QDir().mkpath(m_root);
  }
  ~Scratch() { FileManager::removeItem(m_root); }
  QString file(const QString& name) const { return m_root + u'/' + name; }
  // Writes the bytes under the name; false when the file cannot be written.
  bool write(const QString& name, const QByteArray& bytes) const {
    QFile out(file(name));
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
  }

 private:
  QString m_root;
};

inline QByteArray bytesOf(const uint8_t* data, size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

}  // namespace vg::fuzz
