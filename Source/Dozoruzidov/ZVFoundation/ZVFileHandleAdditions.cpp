/*
 * Creates temporary files with mkstemps, which picks the unique name and opens the file in one
 * step, and hands the descriptor to a FileHandle.
 */
#include "Dozoruzidov/ZVFoundation/ZVFileHandleAdditions.h"

#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/FileManager.h"

namespace vg {

Ref<FileHandle> temporaryFileHandleWithNameExtensionGeneratedFileName(const QString& prefix, const QString& extension,
                                                                     QString* generatedFileName) {
  QString name = prefix + QStringLiteral("XXXXXX");
  if (!extension.isEmpty()) name += u'.' + extension;
  QString templatePath = FileManager::temporaryDirectory() + u'/' + name;
  QByteArray path = QFile::encodeName(templatePath);
  // Counted in encoded bytes, since mkstemps looks for the X characters just before a suffix of
  // that many bytes: ".txt" gives 4.
  int suffixLength = extension.isEmpty() ? 0 : int(QFile::encodeName(u'.' + extension).size());
  int descriptor = ::mkstemps(path.data(), suffixLength);
  if (descriptor < 0) {
    // Saved before logging, which may change errno.
    int error = errno;
    ZVLogError("unable to create temporary file %s: %s", templatePath, std::strerror(error));
    return nullptr;
  }
  QString created = QFile::decodeName(path);
  ZVLogDebug("created temp file %s", created);
  if (generatedFileName) *generatedFileName = created;
  return make<FileHandle>(descriptor);
}

// Without prefix or extension the name is just the six generated characters.
Ref<FileHandle> temporaryFileHandle() { return temporaryFileHandleWithNameExtensionGeneratedFileName({}, {}, nullptr); }

bool writeString(FileHandle& handle, const QString& text) { return handle.writeData(text.toUtf8()); }

}  // namespace vg
