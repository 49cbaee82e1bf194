// Temporary files opened as file handles, and writing text through a handle.
#pragma once
#include "Platform/Foundation/FileHandle.h"

namespace vg {

// A handle open for reading and writing on a new file named prefix, six unique
// characters and "." extension (no dot without an extension) in the temporary folder,
// readable by the owner only. `generatedFileName` receives its path. None when the
// file cannot be made.
Ref<FileHandle> temporaryFileHandleWithNameExtensionGeneratedFileName(const QString& prefix, const QString& extension,
                                                                     QString* generatedFileName);
Ref<FileHandle> temporaryFileHandle();
// Writes the text's UTF-8 bytes at the handle's position.
bool writeString(FileHandle& handle, const QString& text);

}  // namespace vg
