// File-system operations the Parts ask of the platform's file manager.
#pragma once
#include <QStringList>
#include <optional>

#include "Platform/Foundation/Error.h"

namespace vg::FileManager {

bool fileExists(const QString& path, bool* isDirectory = nullptr);
// Creates the folder (and its parents when asked); an existing folder is success.
bool createDirectory(const QString& path, bool withIntermediates, Ref<Error>* error = nullptr);
// Removes a file, a link or a whole folder.
bool removeItem(const QString& path, Ref<Error>* error = nullptr);
// Copies a file or a whole folder to a path that must not exist yet. Files are cloned
// where the file system shares blocks copy-on-write, else copied in the kernel: the copy
// never changes with the original.
bool copyItem(const QString& source, const QString& destination, Ref<Error>* error = nullptr);
// A second name (hard link) for a regular file where the file system allows one, else a
// copy. Only for a destination deleted before the caller is done (a folder about to be
// packed): both names show any change, and a program may rewrite a file in place.
bool linkOrCopyItem(const QString& source, const QString& destination, Ref<Error>* error = nullptr);
// Copies the regular file `source` to the new path `destination` as copyItem does,
// unless `replaced` is a regular file of no other name holding the same bytes: then
// `destination` becomes its second name. Only for a `replaced` that is deleted once the
// new file is in place, so that the file ends with one name.
bool copyFileOrTakeReplaced(const QString& source, const QString& destination, const QString& replaced,
                            Ref<Error>* error = nullptr);
bool moveItem(const QString& source, const QString& destination, Ref<Error>* error = nullptr);
// Names of the folder's direct items, sorted; none (with the error) when it cannot be listed.
std::optional<QStringList> contentsOfDirectory(const QString& path, Ref<Error>* error = nullptr);
// A new, empty, uniquely named folder inside the temporary folder.
QString createTemporaryDirectory(const QString& prefix = QStringLiteral("vignora"), Ref<Error>* error = nullptr);
// The user's temporary folder, without a trailing separator.
QString temporaryDirectory();

// Puts `replacement` in the place of `destination` with one rename, so that readers see
// either the old or the new file. When `destination` exists, its previous content
// becomes `backupItemName` in the same folder, kept when `keepBackup` is set. When the
// replacement fails, `destination` keeps its previous content. Folders are swapped by
// renames, never copied.
bool replaceItem(const QString& destination, const QString& replacement, const QString& backupItemName,
                 bool keepBackup, Ref<Error>* error = nullptr);

// Writes the bytes to a temporary file beside `path`, then renames it into place.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, Ref<Error>* error = nullptr);
std::optional<QByteArray> readFile(const QString& path, Ref<Error>* error = nullptr);

}  // namespace vg::FileManager
