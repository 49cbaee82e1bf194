// The image sources of graphs read only the application's own resources: a path in a
// graph file is taken relative to the resource folder, never absolute, never through
// the home folder and never leading out of the folder.
#pragma once
#include <QString>

#include "Platform/Foundation/Runtime.h"

namespace vg {

class FilterImage;

// The file or folder below the resource folder for a relative path; empty when the
// path is absolute, begins with "~", climbs out with "..", or does not exist.
QString ZGKResourceFilePath(const QString& relativePath);
// The image in the file, its orientation applied; none when it cannot be read.
Ref<FilterImage> ZGKImageWithContentsOfFile(const QString& path);
// Whether the file name's extension is that of an image format we read.
bool ZGKIsImageFileName(const QString& fileName);

}  // namespace vg
