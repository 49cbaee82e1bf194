// Names and paths of picture files read from documents are untrusted: a name is one
// path component, and a path joined from a name must stay inside its folder.
#pragma once
#include <QString>

#include "Dozoruzidov/ZVFoundation/ZVStringAdditions.h"

namespace vg {

// Not empty, no "/" or NUL, not "." or "..".
bool isSafeImageFileName(const QString& name);
// The same for image identifiers, which also refuse "\".
bool isSafeImageIdentifier(const QString& identifier);
// A built-in picture's name: a path inside the resources whose every part is a safe
// file name (as "Stamps/Bundled/Stamps_01.png").
bool isSafeBuiltInImageName(const QString& name);
// Whether the cleaned absolute path is the folder or lies below it, compared component
// by component ("Images2" is not inside "Images").
bool pathIsInsideFolder(const QString& path, const QString& folder);
// The folder joined with the name when the name is safe and the result, with its links
// resolved, lies inside the folder (with its links resolved); else an empty string.
QString joinInsideFolder(const QString& folder, const QString& name);

}  // namespace vg
