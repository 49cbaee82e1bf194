// Opening a file for reading only when it is a regular file: never waits on a pipe or
// device, and never follows a final symbolic link unless asked.
#pragma once
#include <sys/stat.h>

#include <QByteArray>

namespace vg {

enum class FinalLink { Refuse, Follow };

// A descriptor for reading, with `status` filled in; -1 with errno set for anything that
// is not a regular file (EISDIR for a folder, ELOOP for a refused link, EINVAL otherwise).
int openRegularFileForReading(const QByteArray& name, struct stat* status, FinalLink link = FinalLink::Refuse);

}  // namespace vg
