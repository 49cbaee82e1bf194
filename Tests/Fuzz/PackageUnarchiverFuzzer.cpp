// Feeds arbitrary bytes to the package archiver's synchronous unpacking, as an archive
// file unpacked into a fresh folder. Anything written beside that folder is a crash.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdlib>

#include "Dozoruzidov/ZVFoundation/ZVTarchive.h"
#include "Platform/Foundation/FileManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const QString root = [] {
    QString r = QDir::tempPath() + QStringLiteral("/vg-fuzz-package-%1").arg(QCoreApplication::applicationPid());
    vg::FileManager::removeItem(r);
    QDir().mkpath(r + QStringLiteral("/work"));
    return r;
  }();
  const QString work = root + QStringLiteral("/work");
  const QString archive = root + QStringLiteral("/input.zip");
  const QString out = work + QStringLiteral("/out");
  {
    QFile file(archive);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  QDir().mkpath(out);
  vg::ZVTarchive::unarchivePathToPathProgressDelegate(archive, out, nullptr);
  // Only the destination may have been written to.
  const QStringList beside = QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  const QStringList atRoot = QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  if (beside != QStringList{QStringLiteral("out")} || atRoot.size() != 2) std::abort();
  vg::FileManager::removeItem(out);
  return 0;
}
