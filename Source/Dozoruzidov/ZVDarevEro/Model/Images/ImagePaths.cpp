/*
 * Checks run from one file name up to the identifier, the multi-part built-in name and the joined
 * path. They work on text, except that joinInsideFolder also resolves links on disk. A refusal is
 * false or an empty string, which callers must test for.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImagePaths.h"

#include <QDir>
#include <QFileInfo>


namespace vg {

bool isSafeImageFileName(const QString& name) {
  return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") && !name.contains(u'/') &&
         !name.contains(QChar(0));
}

bool isSafeImageIdentifier(const QString& identifier) {
  return isSafeImageFileName(identifier) && !identifier.contains(u'\\');
}

bool isSafeBuiltInImageName(const QString& name) {
  if (name.isEmpty() || name.contains(u'\\')) return false;
  // The split keeps empty parts, so a leading, trailing or doubled slash is refused.
  for (const QString& part : name.split(u'/'))
    if (!isSafeImageFileName(part)) return false;
  return true;
}

bool pathIsInsideFolder(const QString& path, const QString& folder) {
  if (path.isEmpty() || folder.isEmpty()) return false;
  QString p = QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
  QString f = QDir::cleanPath(QDir::isAbsolutePath(folder) ? folder : QDir::current().absoluteFilePath(folder));
  if (p == f) return true;
  // The root "/" already ends in a slash; adding another would make "//", which no cleaned path
  // below it starts with.
  if (!f.endsWith(u'/')) f += u'/';
  return p.startsWith(f);
}

QString joinInsideFolder(const QString& folder, const QString& name) {
  if (folder.isEmpty() || !isSafeImageFileName(name)) return {};
  QString joined = QDir::cleanPath(folder + u'/' + name);
  QFileInfo info(joined);
  // A free name is returned so that a new file can be made there. A dangling link does not count
  // as existing, so it is tested separately and refused below.
  if (!info.exists() && !info.isSymLink()) return joined;
  QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
  QString canonical = info.canonicalFilePath();  // empty for a dangling link
  if (canonicalFolder.isEmpty() || canonical.isEmpty() || !pathIsInsideFolder(canonical, canonicalFolder)) return {};
  return joined;
}

}  // namespace vg
