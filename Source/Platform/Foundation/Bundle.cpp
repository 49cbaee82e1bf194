/*
 * Answers the program's identity from constants and build macros, and finds its resource folder
 * and English strings on disk. The folder and the strings table are each worked out on first use
 * and then kept, so later changes on disk are not seen.
 */
#include "Platform/Foundation/Bundle.h"

#include <QDir>
#include <QFileInfo>

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/Value.h"

#ifndef VG_VERSION
#define VG_VERSION "0.0.0"
#endif
#ifndef VG_BUILD_NUMBER
#define VG_BUILD_NUMBER "0"
#endif
#ifndef VG_SOURCE_RESOURCES_DIR
#define VG_SOURCE_RESOURCES_DIR "Resources"
#endif

namespace vg::Bundle {

QString objectForInfoDictionaryKey(const QString& key) {
  if (key == u"CFBundleIdentifier") return QStringLiteral("com.zevrant.vignora");
  if (key == u"CFBundleName") return QStringLiteral("Vignora");
  if (key == u"CFBundleExecutable") return QStringLiteral("vignora");
  if (key == u"CFBundleShortVersionString") return QStringLiteral(VG_VERSION);
  if (key == u"CFBundleVersion") return QStringLiteral(VG_BUILD_NUMBER);
  return {};
}

QString resourcePath() {
  static const QString path = [] {
    // Resolves symbolic links, so a program started through a link still looks beside the real
    // file. For /opt/v/bin/vignora the candidates are /opt/v/bin/Resources and
    // /opt/v/share/vignora/Resources.
    QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString folder = QFileInfo(program).absolutePath();
    // Beside the program, where an installation puts them (bin/../share/vignora), or the
    // source tree's for a program run from its build folder.
    for (const QString& candidate : {folder + QStringLiteral("/Resources"), folder + QStringLiteral("/../share/vignora/Resources")})
      if (QFileInfo(candidate).isDir()) return QDir::cleanPath(candidate);
    return QDir::cleanPath(QStringLiteral(VG_SOURCE_RESOURCES_DIR));
  }();
  return path;
}

QString localizedString(const QString& key) {
  // The English table, read once; a key it lacks stands for itself.
  static const DictionaryPtr table = [] {
    auto data = FileManager::readFile(resourcePath() + QStringLiteral("/en.lproj/Localizable.plist"));
    DictionaryPtr d = data ? PropertyListSerialization::propertyListWithData(*data).dictionary() : nullptr;
    // A missing or unreadable file gives an empty table, so each key then answers itself.
    return d ? d : makeDictionary();
  }();
  const Value* text = table->find(key);
  return text && text->isString() ? text->string() : key;
}

}  // namespace vg::Bundle
