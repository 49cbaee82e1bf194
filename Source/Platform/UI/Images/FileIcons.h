// The desktop's icon for a file, as the file manager would show it.
#pragma once
#include <QString>

#include "Platform/UI/Images/RasterImage.h"

class QAbstractFileIconProvider;

namespace vg {

// Icons and kinds of files by their names only: the default provider reads each file's
// start, which never returns on a pipe or on files such as /proc/kmsg.
QAbstractFileIconProvider& nameOnlyFileIconProvider();

// The icon of the file or folder at the path (a generic file icon when the path does
// not exist); none without a widget application.
Ref<RasterImage> iconForFile(const QString& path, int size = 16);

}  // namespace vg
