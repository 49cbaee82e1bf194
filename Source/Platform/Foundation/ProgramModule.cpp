/*
 * Finds a named entry in a shared library loaded on demand, trying the folder placed relative to
 * the program first and then, for a program of the build tree, the build's folder. A file that
 * fails to load or lacks the entry is logged and passed over, so the next folder still gets its
 * chance.
 */
#include "Platform/Foundation/ProgramModule.h"

#include <QFileInfo>
#include <QStringList>
#include <dlfcn.h>

#include "Platform/Foundation/UnifiedLog.h"

namespace vg {

namespace {

const UnifiedLog& moduleLog() {
  static const UnifiedLog* log = new UnifiedLog(QStringLiteral("com.zevrant.platform"), QStringLiteral("modules"));
  return *log;
}

QStringList moduleFolders() {
  const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  QStringList folders{QFileInfo(program).absolutePath() + QStringLiteral("/" VG_MODULE_DIR_FROM_PROGRAM)};
  const QString build = QFileInfo(QStringLiteral(VG_BUILD_DIR)).canonicalFilePath();
  // The added slash keeps a sibling such as /x/build2 from passing as part of /x/build.
  if (!build.isEmpty() && program.startsWith(build + QLatin1Char('/'))) folders << QStringLiteral(VG_BUILD_MODULE_DIR);
  return folders;
}

}  // namespace

void* programModuleEntry(const char* file, const char* entry) {
  const QString name = QString::fromLatin1(file);
  for (const QString& folder : moduleFolders()) {
    const QFileInfo info(folder + QLatin1Char('/') + name);
    if (!info.isFile()) continue;
    // RTLD_NOW resolves the module's functions here, so an unresolved one is logged as a load
    // failure instead of surfacing at its first call.
    void* handle = ::dlopen(QFile::encodeName(info.canonicalFilePath()).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      moduleLog().write(LogType::Error,
                        QStringLiteral("Cannot load %1: %2").arg(info.filePath(), QString::fromLocal8Bit(::dlerror())));
      continue;
    }
    if (void* found = ::dlsym(handle, entry)) return found;
    moduleLog().write(LogType::Error, QStringLiteral("%1 has no %2").arg(info.filePath(), QLatin1String(entry)));
    ::dlclose(handle);
  }
  moduleLog().write(LogType::Error, QStringLiteral("The module %1 is missing").arg(name));
  return nullptr;
}

}  // namespace vg
