/*
 * Tells local paths from network ones by asking the desktop for the type of the file system and
 * looking that type up in a fixed list.
 */
#include "Dozoruzidov/ZVAppKit/Additions/ZVWorkspaceAdditions.h"

#include <QSet>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/UI/Application/Workspace.h"

namespace vg {

namespace {
// The whole type must match, ignoring case: "NFS4" is found as "nfs4", while a "fuse." type that
// is not listed counts as local.
bool isNetworkFileSystemType(const QString& type) {
  static const QSet<QString> network = {
      QStringLiteral("nfs"),   QStringLiteral("nfs4"),      QStringLiteral("cifs"),       QStringLiteral("smb3"),
      QStringLiteral("smbfs"), QStringLiteral("afs"),       QStringLiteral("ncpfs"),      QStringLiteral("9p"),
      QStringLiteral("ceph"),  QStringLiteral("glusterfs"), QStringLiteral("lustre"),     QStringLiteral("davfs"),
      QStringLiteral("fuse.sshfs"), QStringLiteral("fuse.davfs2"), QStringLiteral("fuse.glusterfs"), QStringLiteral("fuse.rclone")};
  return network.contains(type.toLower());
}
}  // namespace

bool isPathLocal(const QString& path) {
  Workspace::FileSystemInfo info;
  if (Workspace::getFileSystemInfoForPath(path, &info)) {
    auto yesNo = [](bool flag) { return flag ? QStringLiteral("YES") : QStringLiteral("NO"); };
    ZVLogDebug("path: %@ is removable: %@, writeable: %@, unmountable: %@", path, yesNo(info.removable), yesNo(info.writable),
               yesNo(info.unmountable));
    ZVLogDebug("\tdescription: %@ fsType: %@", info.description, info.type);
  } else {
    ZVLogError("unable to retrieve filesystem info for path: %@", path);
  }
  // The type decides, not the success of the query: a failed query that leaves info empty ends in
  // the local default below.
  if (!info.type.isEmpty()) return !isNetworkFileSystemType(info.type);
  ZVLogInfo("Error getting filesystem type, assuming the save is local");
  return true;
}

}  // namespace vg
