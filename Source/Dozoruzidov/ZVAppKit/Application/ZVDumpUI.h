// A developer's routine: renders every interface of the program to image files, for
// reviewing the interface without clicking through it. Runs only when the user default
// "dump" is set, and then ends the process.
#pragma once
#include <QString>

namespace vg {

// With "dump" set: writes "<interface>_<class>_<n>.tiff" for each window and view the
// interfaces make, into "dumpPath" (else ~/Documents/DumpUI), then the program's name,
// then the first language of "AppleLanguages"; logs the folder and ends the process.
// Without it, returns at once.
void ZVDumpUI();
// The dump itself, into `folder`, each file name starting with `prefix`; the files written.
QStringList ZVDumpInterfaces(const QString& folder, const QString& prefix);

}  // namespace vg
