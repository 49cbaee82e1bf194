/*
 * Finds free file names, shortens and expands stored paths, and fills an existing folder from
 * another. The two path conversions form a pair: what convertToRelativePath writes against the
 * resource or home folder, convertFromRelativePath resolves against the folders of the current
 * run. Folder copying goes on past a failed item and reports the first failure at the end.
 */
#include "Dozoruzidov/ZVFoundation/ZVFileManagerAdditions.h"

#include <QDir>
#include <pwd.h>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/UnifiedLog.h"

namespace vg {

namespace {

QString appendPathComponent(const QString& folder, const QString& component) {
  if (folder.isEmpty()) return component;
  if (component.isEmpty()) return folder;
  return folder.endsWith(u'/') ? folder + component : folder + u'/' + component;
}

QString withExtension(const QString& path, const QString& extension) {
  return extension.isEmpty() ? path : path + u'.' + extension;
}

// The rest of `path` after `folder` and its separator; none when the path is not inside it.
std::optional<QString> pathInside(const QString& path, QString folder) {
  while (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
  // The root folder is refused as a base, since every absolute path would count as inside it.
  if (folder.isEmpty() || folder == u"/") return std::nullopt;
  if (path == folder) return QString();
  // The slash must follow directly, so "/home/ab" is not inside "/home/a". The index is valid
  // because the path begins with the folder and is not equal to it, hence longer.
  if (path.startsWith(folder) && path[folder.size()] == u'/') return path.mid(folder.size() + 1);
  return std::nullopt;
}

const UnifiedLog& systemLog() {
  // Created at first use and never deleted, so it can still be used while the program's static
  // objects are destroyed.
  static const UnifiedLog* log = new UnifiedLog(QStringLiteral("com.zevrant.vignora"), QStringLiteral("default"));
  return *log;
}

}  // namespace

QString uniqueFileInDirectory(const QString& folder, const QString& name, const QString& extension) {
  QString prefix = name;
  // The name is cleaned before the folder is put in front, whose own slashes must stay.
  prefix.replace(u'/', u'-');
  prefix.remove(QChar(0));
  if (prefix.isEmpty() || prefix == u"." || prefix == u"..") prefix = QStringLiteral("Untitled");
  QString candidate = withExtension(appendPathComponent(folder, prefix), extension);
  // With "a.txt" taken, the next candidates are "a 2.txt" and "a 3.txt"; the number goes before
  // the extension.
  for (int n = 2; FileManager::fileExists(candidate); ++n)
    candidate = withExtension(appendPathComponent(folder, QStringLiteral("%1 %2").arg(prefix).arg(n)), extension);
  ZVLogInfo("Unique file name : %@", candidate);
  return candidate;
}

QString convertToRelativePath(const QString& path) {
  // Tried before the home folder, so a resource folder lying inside the home folder still gives a
  // resource-relative path. The resource folder itself becomes an empty string, which
  // convertFromRelativePath turns back into that folder.
  if (auto rest = pathInside(path, Bundle::resourcePath())) return *rest;
  if (auto rest = pathInside(path, QDir::homePath())) return rest->isEmpty() ? QStringLiteral("~") : QStringLiteral("~/") + *rest;
  return path;
}

QString convertFromRelativePath(const QString& path) {
  if (path.startsWith(u'/')) return path;
  if (path.startsWith(u'~')) {
    qsizetype slash = path.indexOf(u'/');
    // For "~user/x" the slash is at 5, so the user is "user" and the rest "/x". For "~/x" the user
    // is empty, which means the current home folder.
    QString user = path.mid(1, slash < 0 ? -1 : slash - 1);
    QString rest = slash < 0 ? QString() : path.mid(slash);
    QString home;
    if (user.isEmpty()) {
      home = QDir::homePath();
    } else {
      struct passwd* entry = ::getpwnam(user.toLocal8Bit().constData());
      // An unknown user leaves the path unexpanded.
      if (!entry || !entry->pw_dir) return path;
      home = QString::fromLocal8Bit(entry->pw_dir);
    }
    while (home.size() > 1 && home.endsWith(u'/')) home.chop(1);
    return home + rest;
  }
  return appendPathComponent(Bundle::resourcePath(), path);
}

std::optional<QString> pathResolvedResolvingEmbeddedAliases(const QString&, bool) { return std::nullopt; }
bool isAliasPath(const QString&) { return false; }
QString resolveAliasPathResolvingEmbeddedAliases(const QString& path, bool) { return path; }
QString resolveAliasPath(const QString& path) { return path; }

bool copyContentsOfURLToExistingURL(const QString& source, const QString& destination, Ref<Error>* error) {
  auto items = FileManager::contentsOfDirectory(source, error);
  if (!items) return false;
  bool copiedAll = true;
  for (const QString& item : *items) {
    QString from = appendPathComponent(source, item);
    QString to = appendPathComponent(destination, item);
    // An item already present counts as skipped, not as a failure, so it does not change the
    // result.
    if (FileManager::fileExists(to)) {
      systemLog().write(LogType::Default, QStringLiteral("skipping: %1").arg(from));
      continue;
    }
    Ref<Error> copyError;
    if (!FileManager::copyItem(from, to, &copyError)) {
      systemLog().write(LogType::Default, QStringLiteral("contentsError: %1").arg(copyError ? copyError->description() : QString()));
      // Only the first failure reaches the caller; later ones are just logged.
      if (copiedAll) setError(error, copyError);
      copiedAll = false;
    }
  }
  return copiedAll;
}

}  // namespace vg
