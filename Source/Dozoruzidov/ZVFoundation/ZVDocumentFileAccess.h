// Access to the files of a document that came from anywhere: nothing is followed
// through a symbolic link, nothing but a real folder is entered and nothing but a
// regular file is read, each read bounded by a size fitting the file's kind.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "Platform/Foundation/Error.h"

namespace vg {

// Read caps by kind of document file.
inline constexpr qint64 ZVDocumentPropertyListMaximumBytes = qint64(16) << 20;
inline constexpr qint64 ZVDocumentScriptMaximumBytes = qint64(256) << 20;
inline constexpr qint64 ZVDocumentIndexMaximumBytes = qint64(256) << 20;       // stored (compressed) bytes
inline constexpr qint64 ZVDocumentIndexMaximumTextBytes = qint64(512) << 20;   // after decompression
inline constexpr qint64 ZVDocumentPictureMaximumBytes = qint64(1) << 30;

// What the item itself is, links not followed.
enum class ZVItemKind { Missing, Folder, RegularFile, Other };
ZVItemKind itemKindAtPath(const QString& path);
inline bool isRealFolder(const QString& path) { return itemKindAtPath(path) == ZVItemKind::Folder; }
inline bool isRegularFileItem(const QString& path) { return itemKindAtPath(path) == ZVItemKind::RegularFile; }

// Whether `path` lies below `root` through real folders only (`root` itself is trusted)
// and is itself of the kind asked.
bool isItemBelowRealFolders(const QString& root, const QString& path, ZVItemKind kind);

// The bytes of a regular file, opened without following a link and without waiting
// on a pipe; none, with the error, for any other kind of item or past `maximumBytes`
// (EFBIG).
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maximumBytes, Ref<Error>* error = nullptr);
// The text of a gzip file (or of a plain file when it is not compressed), read as above
// and decompressed up to `maximumTextBytes`.
std::optional<QByteArray> readRegularFileDecompressed(const QString& path, qint64 maximumBytes,
                                                      qint64 maximumTextBytes, Ref<Error>* error = nullptr);
// Copies a regular file, read as above, to a new file (never through a link at the
// destination); none is left behind on failure. With `followSourceLink`, a source that
// is a link to a regular file is read (a file the user chose, outside any document).
bool copyRegularFile(const QString& source, const QString& destination, qint64 maximumBytes,
                     Ref<Error>* error = nullptr, bool followSourceLink = false);
// Where a save may find the files it puts into a package without writing their bytes.
struct PackageFileSources {
  // The package the save replaces and deletes once the new one is in its place: a file
  // of it at the same place, of one name and holding the same bytes, is taken over.
  QString replacedPackage{};
  // The package is packed into an archive and deleted before the save ends: it may give
  // the document's own files a second name.
  bool temporary = false;
};
// Puts a copy of the regular file `source` at `relativePath` in the package being
// written at `packagePath`, taking the bytes from `sources` where it may.
bool putFileInPackage(const QString& source, const QString& packagePath, const QString& relativePath,
                      const PackageFileSources& sources, Ref<Error>* error = nullptr);
// Whether the path names a regular file, following links.
bool isRegularFileFollowingLinks(const QString& path);

// Relative paths of the items below the folder that are neither regular files nor
// folders (links, pipes, devices, sockets); links are not entered.
QStringList specialItemsBelowFolder(const QString& folder);

}  // namespace vg
