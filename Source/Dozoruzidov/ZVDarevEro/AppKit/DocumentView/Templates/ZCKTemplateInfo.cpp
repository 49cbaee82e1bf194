/*
 * Ties a template in the chooser to its package on the disk: where user templates live, whether a
 * path is a template and whether its comic can be read. Renaming and deleting act on the disk and
 * report success or failure; the category lists are left to the caller.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Templates/ZCKTemplateInfo.h"

#include <QDir>
#include <QFileInfo>

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Application/ZCKAppDelegate.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/ZCKBaseDocument.h"
#include "Dozoruzidov/ZVFoundation/ZVStringAdditions.h"
#include "Platform/Foundation/FileManager.h"

namespace vg {

VG_DEFINE_CLASS(ZCKTemplateInfo)

Ref<ZCKTemplateInfo> ZCKTemplateInfo::create(const QString& name, const QString& path, RasterImage* thumbnail) {
  auto info = make<ZCKTemplateInfo>();
  info->m_name = name;
  info->m_path = path;
  info->m_thumbnail = Ref<RasterImage>(thumbnail);
  return info;
}

QString ZCKTemplateInfo::templatesPathForDomain(unsigned domain) {
  const QString folder = ZCKAppDelegate::applicationFolderForDomain(domain);
  // A domain without a folder stays empty, so that callers can test for it instead of getting a
  // path at the root.
  return folder.isEmpty() ? QString() : folder + QStringLiteral("/User Templates");
}

bool ZCKTemplateInfo::isTemplateType(const QString& path) {
  const QString type = UTType(path);
  return type == ZCKTemplateUTIType || type == ZCK2TemplateUTIType || type == ZCK1TemplateUTIType;
}

bool ZCKTemplateInfo::isReadableTemplate(const QString& path) {
  // A template is a folder, so a plain file is refused before the comic is read.
  if (!QFileInfo(path).isDir()) return false;
  return Comic::comicWithContentsOfFile(path, nullptr) != nullptr;
}

bool ZCKTemplateInfo::isUserTemplate() const {
  const QString folder = templatesPathForDomain(ZCKUserDomainMask);
  return !folder.isEmpty() && m_path.startsWith(folder);
}

bool ZCKTemplateInfo::renameTemplateTo(const QString& name) {
  if (name.isEmpty() || name == m_name) return true;
  // The name becomes a file name in the folder: nothing that leads elsewhere.
  if (name == QLatin1String(".") || name == QLatin1String("..") || name.contains(u'/') || name.contains(QChar(0)))
    return false;
  // The extension is added after the whole name: "Trip.v2" becomes "Trip.v2.xgtemplate", and a
  // later load, which strips the last extension, shows "Trip.v2" again.
  const QString target = templatesPathForDomain(ZCKUserDomainMask) + u'/' + name + u'.' + ZCKTemplateTypeExtensionName;
  // A move onto another template would replace it.
  if (QFileInfo(target).exists() || QFileInfo(target).isSymLink()) return false;
  // Name and path change after the move has succeeded, so a failed rename still points at the
  // existing file.
  if (!FileManager::moveItem(m_path, target)) return false;
  m_name = name;
  m_path = target;
  return true;
}

bool ZCKTemplateInfo::deleteData() { return FileManager::removeItem(m_path); }

}  // namespace vg
