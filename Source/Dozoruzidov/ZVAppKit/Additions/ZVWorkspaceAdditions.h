// Questions about where a path lies, asked of the desktop's file-system information.
#pragma once
#include <QString>

namespace vg {

// Whether the path lies on a volume of this machine: false for network file systems
// (NFS, SMB, SSHFS and the like); true when the file system's type cannot be told.
bool isPathLocal(const QString& path);

}  // namespace vg
